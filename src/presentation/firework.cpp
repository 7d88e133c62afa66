#include "presentation/firework.h"

#include <QPainter>

#include <cmath>

namespace presentation {

namespace {

// Sparks flying out from the centre and fading.
QPixmap DrawnStrip() {
  const int n = Firework::FrameCount;
  const int s = Firework::FrameSize;
  QPixmap strip(n * s, s);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  static const QColor colours[] = {{255, 220, 0}, {255, 60, 60}, {80, 200, 255}, {120, 255, 120}, {255, 120, 255}};
  for (int f = 0; f < n; ++f) {
    const double t = double(f + 1) / n;
    const double radius = 6 + 40 * std::sqrt(t);
    const int alpha = int(255 * (1.0 - t * t));
    for (int i = 0; i < 20; ++i) {
      const double angle = i * 2 * 3.14159265 / 20 + (i % 2) * 0.15;
      const double r = radius * (i % 2 ? 0.75 : 1.0);
      QColor c = colours[i % 5];
      c.setAlpha(alpha);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      const QPointF centre(f * s + s / 2.0 + r * std::cos(angle), s / 2.0 + r * std::sin(angle) + 10 * t * t);
      p.drawEllipse(centre, 2.6 * (1.2 - t), 2.6 * (1.2 - t));
    }
  }
  return strip;
}

}  // namespace

const QPixmap& Firework::strip() {
  static const QPixmap picture = [] {
    QPixmap pix(QStringLiteral(":/art/firework.png"));
    return pix.isNull() ? DrawnStrip() : pix;
  }();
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

Firework* Firework::Burst(QWidget* window, QPoint pos) {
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
