// The start screen shown while the program starts: two bevelled frames, the
// credit lines, the version, the logo twice, the program's title written
// letter by letter in ten rotating colours, and four small pictures running
// around the inner rectangle. Composed off screen at the 760x500 design size
// on every 20 ms tick and drawn scaled into the window, centred on black.
// It lasts as long as the program is loading and not longer: once told the
// load is done, it gives way on its first tick after it has been painted.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>

namespace app {

// The x of each letter of the title (at most 10 letters) at the design size:
// 26 pixels apart around x 381, wider after W, M, М, Ж, Ю and Q, narrower
// after I, Í and the hyphen.
std::vector<int> TitleLetterPositions(const QString& title);

class StartScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StartScreen(QWidget* parent = nullptr);
  // Starts or stops the 20 ms animation.
  void setRunning(bool running);
  // Everything the main menu shows has been loaded; finished() follows once
  // the screen has been painted at least once.
  void setLoaded();
  bool loaded() const { return m_loaded; }
  int tick() const { return m_tick; }
  // The off-screen picture of the current tick (design size).
  const QImage& frame() const { return m_frame; }

 signals:
  void clicked();
  void finished();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void compose();

  QTimer m_timer;
  int m_tick = 0;
  bool m_loaded = false;
  bool m_painted = false;
  QImage m_frame;
  std::array<QPixmap, 4> m_runners;
};

}  // namespace app
