#include "app/menu_decor.h"

#include <QDateTime>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace app {

namespace {

// The lights of one plaque in each of the six phases (on = true): a run to
// the right, all on, a run back, all off.
constexpr bool LightPattern[6][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                                     {true, true, true},   {false, true, false}, {false, false, false}};
// Frames of one turn of the card animations.
constexpr int AnimationFrames = 120;

}  // namespace

MenuDecor::MenuDecor(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  m_faces[0] = QPixmap(QStringLiteral(":/art/cards/small/23.png"));  // ace of diamonds, the trump
  m_faces[1] = QPixmap(QStringLiteral(":/art/cards/small/01.png"));  // the six of clubs
  m_back = QPixmap(QStringLiteral(":/art/backs/small/1.png"));
  m_timer.setInterval(20);
  connect(&m_timer, &QTimer::timeout, this, &MenuDecor::advance);
  m_dateVariant = QTime::currentTime().minute() % 7 + 1;
}

void MenuDecor::setScale(const presentation::ScaleModel& scale, int windowSize) {
  m_scale = scale;
  setGeometry(QRect(QPoint(0, 0), scale.client()));
  m_clocks = windowSize == 4 || windowSize == 5 ||
             (windowSize == presentation::kFullScreenSize && scale.clientWidth > 1290 && scale.clientHeight > 850);
  update();
}

void MenuDecor::setAnimated(bool on) {
  m_animated = on;
  if (!on) m_frame = 0;
  update();
}

void MenuDecor::advance() {
  ++m_tick;
  // The lights change every 10 ticks, the card turns one frame a tick.
  if (m_tick % 10 == 0) m_phase = m_phase == 0 ? 5 : m_phase - 1;
  if (m_animated) m_frame = (m_frame + 1) % AnimationFrames;
  // At second 01 of each minute the date panel takes the minute's colour.
  const QTime now = QTime::currentTime();
  if (now.second() == 1) m_dateVariant = now.minute() % 7 + 1;
  update();
}

void MenuDecor::showEvent(QShowEvent*) { m_timer.start(); }
void MenuDecor::hideEvent(QHideEvent*) { m_timer.stop(); }

void MenuDecor::paintAnimation(QPainter& p, const QRect& r, int card, int frame) const {
  // A card turning about its upright axis: face, edge, back, edge, face.
  const double angle = 2 * M_PI * frame / AnimationFrames;
  const double c = std::cos(angle);
  const QPixmap& picture = c >= 0 ? m_faces[card] : m_back;
  // The card keeps to the upper part of its box: the top-three panels of the
  // club lie over the lower part on the left.
  const QRect area(r.left(), r.top(), r.width(), r.height() * 5 / 8);
  const int h = area.height() * 7 / 8;
  const int w = h * 69 / 94;
  const int shown = std::max(1, static_cast<int>(std::abs(c) * w));
  const QRect target(area.center().x() - shown / 2, area.center().y() - h / 2, shown, h);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(target.translated(4, 4), 6, 6);
  if (!picture.isNull()) {
    p.drawPixmap(target, picture);
  } else {
    p.setBrush(c >= 0 ? QColor(Qt::white) : QColor(0x80, 0, 0));
    p.drawRoundedRect(target, 6, 6);
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(target, 4, 4);
}

void MenuDecor::paintPlaque(QPainter& p, const QRect& r, bool left) const {
  QLinearGradient gold(r.topLeft(), r.bottomRight());
  gold.setColorAt(0, QColor(0xF0, 0xD0, 0x60));
  gold.setColorAt(0.5, QColor(0xA0, 0x78, 0x20));
  gold.setColorAt(1, QColor(0xE8, 0xC0, 0x50));
  const QRect body = r.adjusted(0, m_scale.scaled(30), 0, 0);
  p.setPen(QPen(QColor(0x50, 0x38, 0x00), 2));
  p.setBrush(gold);
  p.drawRoundedRect(body, m_scale.scaled(12), m_scale.scaled(12));
  const QRect inner = body.adjusted(m_scale.scaled(8), m_scale.scaled(8), -m_scale.scaled(8), -m_scale.scaled(8));
  p.setBrush(QColor(0x10, 0x40, 0x20));
  p.drawRoundedRect(inner, m_scale.scaled(8), m_scale.scaled(8));
  // The suit in the middle: hearts on the left, spades on the right.
  QFont f;
  f.setPixelSize(m_scale.scaled(70));
  p.setFont(f);
  p.setPen(left ? QColor(0xE0, 0x20, 0x20) : QColor(0xF0, 0xF0, 0xF0));
  p.drawText(inner, Qt::AlignCenter, left ? QStringLiteral("\u2665") : QStringLiteral("\u2660"));
  // Three lights on the top edge at (16, 15), (41, 1) and (66, 15).
  static const QPoint lights[] = {{16, 15}, {41, 1}, {66, 15}};
  for (int i = 0; i < 3; ++i) {
    const bool on = LightPattern[(m_phase + (left ? 0 : 3)) % 6][i];
    const QRectF bulb(r.left() + lights[i].x() * m_scale.k, r.top() + lights[i].y() * m_scale.k, 20 * m_scale.k,
                      30 * m_scale.k);
    QRadialGradient glow(bulb.center(), bulb.width() * 0.7);
    glow.setColorAt(0, on ? QColor(0xFF, 0xFF, 0xA0) : QColor(0x60, 0x50, 0x20));
    glow.setColorAt(1, on ? QColor(0xFF, 0x90, 0x00) : QColor(0x30, 0x20, 0x08));
    p.setPen(QPen(QColor(0x30, 0x20, 0x00), 1));
    p.setBrush(glow);
    p.drawEllipse(bulb);
  }
}

namespace {

// The clock pictures by name, loaded once.
const QPixmap& clockPicture(const QString& name) {
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.insert(name, QPixmap(QStringLiteral(":/art/table/%1.png").arg(name)));
  return *it;
}

}  // namespace

void MenuDecor::paintClock(QPainter& p, const QRect& r, bool left) const {
  const double k = m_scale.k;
  auto put = [&](const QString& name, double x, double y, double w, double h) {
    const QPixmap& picture = clockPicture(name);
    if (!picture.isNull()) p.drawPixmap(QRectF(r.left() + x * k, r.top() + y * k, w * k, h * k), picture, picture.rect());
  };
  put(QStringLiteral("GClockBG"), 0, 0, 115, 64);
  const QDateTime now = QDateTime::currentDateTime();
  // Digits of 18×40 at x 14 (the tens, left out when 0), 34, 61 and 81.
  auto digits = [&](const QString& set, int high, int low) {
    if (high / 10) put(set + QString::number(high / 10), 14, 15, 18, 40);
    put(set + QString::number(high % 10), 34, 15, 18, 40);
    put(set + QString::number(low / 10), 61, 15, 18, 40);
    put(set + QString::number(low % 10), 81, 15, 18, 40);
  };
  if (left) {
    digits(QStringLiteral("GBClock"), now.time().hour(), now.time().minute());
    // The separator shows only in the second half of each second.
    if (now.time().msec() >= 500) put(QStringLiteral("GBClockP"), 55, 24, 6, 20);
    return;
  }
  // The date, day and month, in the digit colour of the minute.
  static const char* const kSets[7] = {"GRClock", "GAClock", "GGClock", "GYClock",
                                       "GVClock", "GLClock", "GNClock"};
  const QString set = QLatin1String(kSets[(m_dateVariant - 1) % 7]);
  digits(set, now.date().day(), now.date().month());
  put(set + QLatin1Char('M'), 48, 15, 18, 40);
}

void MenuDecor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const presentation::ScaleModel& s = m_scale;
  auto place = [&s](double x, double y, double w, double h) {
    return QRect(s.left(x, w), s.top(y, h), s.scaled(w), s.scaled(h));
  };
  paintAnimation(p, place(7, 290, 160, 200), 0, m_frame);
  paintAnimation(p, place(592, 290, 160, 200), 1, (m_frame + AnimationFrames / 2) % AnimationFrames);
  // The plaques end above the side buttons at y 225.
  paintPlaque(p, place(20, 30, 100, 185), true);
  paintPlaque(p, place(640, 30, 100, 185), false);
  if (m_clocks) {
    if (s.k >= 1.6) paintClock(p, place(125, 30, 115, 64), true);
    paintClock(p, place(520, 30, 115, 64), false);
  }
}

}  // namespace app
