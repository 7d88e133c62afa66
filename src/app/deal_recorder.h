// Records each deal as an animated GIF in the data folder's "GIFGame" while
// the settings ask for it: a picture of the window every tenth of a second
// from the deal's start until its result, unchanged pictures skipped, each
// frame shown for the settings' GifDelay. While a file is written a notice
// shows over the window.
//
// A tick pictures only what was repainted inside the window's client area
// since the tick before, and nothing at all while the table rests (the
// picture could not have changed, so the comparison would drop it anyway):
// the file is the one a picture of the whole window at every tick would
// give. The repainted pixels are read from the image the window has just
// painted them into, where the platform keeps one at one pixel per point and
// no other widget of the window lies over them; otherwise the region is
// rendered again. Pictures of the screen (GifSource 2) can change without
// this program painting, so they are taken whole at every tick.
//
// The GUI thread only grabs the window; a worker thread encodes the frames
// and writes the file. A deal still recording when the recorder goes is
// written with the frames it has; the destructor waits for the worker.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <vector>

class QLabel;
class QMainWindow;
class QThread;

namespace app {

class SettingsStore;
class GifWorker;
class RepaintWatcher;

class DealRecorder : public QObject {
  Q_OBJECT
 public:
  // `window` is pictured (its client area, or its frame on the screen with
  // GifSource 2) and carries the notice; files go to `folder`/GIFGame.
  DealRecorder(const SettingsStore& settings, QMainWindow& window, const QString& folder, QObject* parent = nullptr);
  ~DealRecorder() override;

  // A new deal is on the table: its first frame (ends a recording still
  // running).
  void startDeal();
  // The deal ended (its result shows, or the match stopped): the last frame,
  // then the file.
  void finishDeal();

  bool recording() const { return m_recording; }
  int frames() const { return m_frames; }
  // Pictures taken (whole or in part) since the recorder was made, and how
  // many of them were read from the window's painted image.
  int grabs() const { return m_grabs; }
  int paintedReads() const { return m_paintedReads; }

  // One tick of the ten-a-second rhythm; the recorder's own timer calls it.
  // A test or measurement may stop that timer and tick by itself.
  void tick();
  void setOwnTimer(bool on) { m_ownTimer = on; }
  // Picture the whole client area at every tick and compare, as for the
  // screen; for comparing files and measuring.
  void setGrabWhole(bool on) { m_grabWhole = on; }
  // Render repainted parts again instead of reading what the window painted;
  // for comparing files and measuring.
  void setReadPainted(bool on) { m_readPainted = on; }
  // GIF files written so far in this run.
  const std::vector<std::filesystem::path>& savedGifs() const { return m_savedGifs; }

 signals:
  void gifSaved(const QString& path);

 private:
  void addFrame();
  QImage capture() const;
  // The pixels of `area` (client coordinates) as the window last painted
  // them, or a null image when they cannot be read.
  QImage painted(const QRect& area) const;
  QWidget& client() const;
  // Whether only repainted parts are pictured now.
  bool picturesRepaints() const;
  void send(const QImage& image, QPoint offset);

  const SettingsStore& m_settings;
  QMainWindow& m_window;
  QString m_folder;
  QTimer m_timer;
  bool m_recording = false;
  int m_frames = 0;
  QImage m_lastFrame;
  // Watches the client area while a deal is recorded.
  std::unique_ptr<RepaintWatcher> m_repaints;
  QWidget* m_watchedClient = nullptr;
  bool m_ownTimer = true;
  bool m_grabWhole = false;
  bool m_readPainted = true;
  int m_grabs = 0;
  int m_paintedReads = 0;
  QThread* m_thread = nullptr;
  GifWorker* m_worker = nullptr;
  QLabel* m_notice = nullptr;
  int m_pendingSaves = 0;
  std::vector<std::filesystem::path> m_savedGifs;
};

}  // namespace app
