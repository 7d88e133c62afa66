/*
 * Plays a firework burst. burst() creates a child widget on the window, centres it on the point
 * and starts its timer. Each tick moves to the next frame and repaints, and after the last frame
 * the widget stops, hides and schedules its own deletion. Painting shifts the shared strip left so
 * only the current frame shows.
 */
#include "presentation/firework.h"

#include <QPainter>

#include "art/art_paths.h"

namespace presentation {

const QPixmap& Firework::strip() {
  static const QPixmap picture(art::FireworkStrip());
  return picture;
}

Firework::Firework(QWidget* window) : QWidget(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFixedSize(kFrameSize, kFrameSize);
  m_timer.setInterval(kFrameMs);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    // Frame 0 shows on start, and the tick that reaches kFrameCount ends the burst, so frames
    // 0..29 each show once.
    if (++m_frame >= kFrameCount) {
      m_timer.stop();
      deleteLater();
      hide();
      return;
    }
    update();
  });
}

Firework* Firework::burst(QWidget* window, QPoint pos) {
  auto* burst = new Firework(window);
  burst->move(pos - QPoint(kFrameSize / 2, kFrameSize / 2));
  burst->show();
  burst->raise();
  burst->m_timer.start();
  return burst;
}

void Firework::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Example: frame 3 draws the strip at x -300, so strip pixels 300..399 fill the widget.
  p.drawPixmap(QPoint(-m_frame * kFrameSize, 0), strip());
}

}  // namespace presentation
