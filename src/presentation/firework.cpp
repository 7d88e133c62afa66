#include "presentation/firework.h"

#include <QPainter>

#include "artgen/art_paths.h"

namespace presentation {

const QPixmap& Firework::strip() {
  static const QPixmap picture(art::FireworkStrip());
  return picture;
}

Firework::Firework(QWidget* window) : QWidget(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFixedSize(FrameSize, FrameSize);
  m_timer.setInterval(FrameMs);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    if (++m_frame >= FrameCount) {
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
  burst->move(pos - QPoint(FrameSize / 2, FrameSize / 2));
  burst->show();
  burst->raise();
  burst->m_timer.start();
  return burst;
}

void Firework::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(QPoint(-m_frame * FrameSize, 0), strip());
}

}  // namespace presentation
