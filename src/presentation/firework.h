// The firework burst: 30 frames of 100×100 from the program's picture strip,
// shown centred on a point of a window, one frame every 12 ms, then gone. The
// burst floats over the window's children and takes no input.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace presentation {

class Firework : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFrameCount = 30;
  static constexpr int kFrameSize = 100;
  static constexpr int kFrameMs = 12;

  // Starts a burst over `window` centred on `pos` (window coordinates). The
  // widget deletes itself when it ends.
  static Firework* burst(QWidget* window, QPoint pos);

  int frame() const { return m_frame; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit Firework(QWidget* window);
  static const QPixmap& strip();

  QTimer m_timer;
  int m_frame = 0;
};

}  // namespace presentation
