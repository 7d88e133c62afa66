// Collects where a widget and the widgets inside it were repainted, so that
// a recorder of the window can picture only that part, or nothing while the
// window rests.
//
// Everything that changes pixels of a widget tree in Qt passes through a
// paint event; children that move, resize, show or hide are counted too,
// since Qt may move the pixels of an opaque child without repainting it.
// The region is in the coordinates of the root widget and clipped to it.
// Paint events sent while a `Suspend` is in force (rendering a picture for a
// recording, by any recorder) are not counted by any watcher. Lives on the GUI thread; watches through an
// application-wide event filter while it exists.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

class QWidget;

namespace app {

class RepaintWatcher : public QObject {
  Q_OBJECT
 public:
  explicit RepaintWatcher(QWidget& root, QObject* parent = nullptr);
  ~RepaintWatcher() override;

  // The region repainted since the last call, which starts a new one.
  QRegion take();
  bool dirty() const { return !m_region.isEmpty(); }
  // Counts everything as repainted (the next take returns the whole root).
  void markAll();

  // Rendering a picture for a recording is not a repaint of the table.
  class Suspend {
   public:
    Suspend() { ++s_suspended; }
    ~Suspend() { --s_suspended; }
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;
  };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void add(QWidget& widget, const QRegion& region);

  QPointer<QWidget> m_root;
  QRegion m_region;
  static inline int s_suspended = 0;  // GUI thread only
};

}  // namespace app
