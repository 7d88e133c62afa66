#include "app/menu_decor.h"

#include <QDateTime>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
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
// The tick, and how many of them the timer counts at once while the cards
// stand still: the lights change every 10 ticks, the clock separator every
// 25, so nothing is lost but 50 wake-ups a second.
constexpr int TickMs = 20;
constexpr int StillTicks = 5;
// Three lights on the top edge of each plaque, 20×30 at the design size.
constexpr QPoint LightPlaces[3] = {{16, 15}, {41, 1}, {66, 15}};

// The clock pictures by name, loaded once.
const QPixmap& clockPicture(const QString& name) {
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.insert(name, QPixmap(QStringLiteral(":/art/table/%1.png").arg(name)));
  return *it;
}

// A transparent picture of `area` (widget coordinates) at the screen's
// pixel density, drawn into by `draw` in widget coordinates.
template <typename Draw>
QPixmap Snapshot(const QRect& area, qreal ratio, Draw draw) {
  QPixmap picture(area.size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.translate(-area.topLeft());
  draw(p);
  return picture;
}

}  // namespace

MenuDecor::MenuDecor(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  m_faces[0] = QPixmap(QStringLiteral(":/art/cards/small/23.png"));  // ace of diamonds, the trump
  m_faces[1] = QPixmap(QStringLiteral(":/art/cards/small/01.png"));  // the six of clubs
  m_back = QPixmap(QStringLiteral(":/art/backs/small/1.png"));
  m_timer.setInterval(TickMs);
  connect(&m_timer, &QTimer::timeout, this,
          [this] { advanceAt(QDateTime::currentDateTime(), m_timer.interval() / TickMs); });
  const QDateTime now = QDateTime::currentDateTime();
  m_clock.variant = now.time().minute() % 7 + 1;
  readClock(now);
}

QRect MenuDecor::place(double x, double y, double w, double h) const {
  return QRect(m_scale.left(x, w), m_scale.top(y, h), m_scale.scaled(w), m_scale.scaled(h));
}

QRect MenuDecor::cardBox(int card) const { return card == 0 ? place(7, 290, 160, 200) : place(592, 290, 160, 200); }

int MenuDecor::cardFrame(int card) const {
  return card == 0 ? m_frame : (m_frame + AnimationFrames / 2) % AnimationFrames;
}

// Where a card is drawn in `frame`, with its shadow and outline.
QRect MenuDecor::cardBounds(int card, int frame) const {
  const QRect r = cardBox(card);
  const double c = std::cos(2 * M_PI * frame / AnimationFrames);
  const QRect area(r.left(), r.top(), r.width(), r.height() * 5 / 8);
  const int h = area.height() * 7 / 8;
  const int w = h * 69 / 94;
  const int shown = std::max(1, static_cast<int>(std::abs(c) * w));
  const QRect target(area.center().x() - shown / 2, area.center().y() - h / 2, shown, h);
  return target.adjusted(-2, -2, 6, 6);
}

// The plaques end above the side buttons at y 225.
QRect MenuDecor::plaqueBox(bool left) const { return left ? place(20, 30, 100, 185) : place(640, 30, 100, 185); }

QRect MenuDecor::clockBox(bool left) const { return left ? place(125, 30, 115, 64) : place(520, 30, 115, 64); }

bool MenuDecor::leftClockShown() const { return m_clocks && m_scale.k >= 1.6; }

QRectF MenuDecor::bulbRect(bool left, int light) const {
  const QRect r = plaqueBox(left);
  const double k = m_scale.k;
  return QRectF(r.left() + LightPlaces[light].x() * k, r.top() + LightPlaces[light].y() * k, 20 * k, 30 * k);
}

QRect MenuDecor::separatorRect() const {
  const QRect r = clockBox(true);
  const double k = m_scale.k;
  return QRectF(r.left() + 55 * k, r.top() + 24 * k, 6 * k, 20 * k).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void MenuDecor::setScale(const presentation::ScaleModel& scale, int windowSize) {
  m_scale = scale;
  setGeometry(QRect(QPoint(0, 0), scale.client()));
  m_clocks = windowSize == 4 || windowSize == 5 ||
             (windowSize == presentation::kFullScreenSize && scale.clientWidth > 1290 && scale.clientHeight > 850);
  rebuildPictures();
  update();
}

void MenuDecor::rebuildPictures() {
  const qreal ratio = devicePixelRatioF();
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    // The outline's pen reaches a pixel past the box.
    const QRect plaque = plaqueBox(left).adjusted(-2, -2, 2, 2);
    m_plaqueAt[side] = plaque.topLeft();
    m_plaque[side] = Snapshot(plaque, ratio, [&](QPainter& p) { paintPlaqueBody(p, plaqueBox(left), left); });
    for (int i = 0; i < 3; ++i) {
      const QRectF bulb = bulbRect(left, i);
      const QRect area = bulb.toAlignedRect().adjusted(-1, -1, 1, 1);
      m_bulbAt[side][i] = area.topLeft();
      for (int on = 0; on < 2; ++on)
        m_bulb[side][i][on] = Snapshot(area, ratio, [&](QPainter& p) { paintBulb(p, bulb, on != 0); });
    }
  }
}

void MenuDecor::setAnimated(bool on) {
  if (on == m_animated) return;
  const QRegion before = QRegion(cardBounds(0, cardFrame(0))) + cardBounds(1, cardFrame(1));
  m_animated = on;
  if (!on) m_frame = 0;
  m_timer.setInterval(on ? TickMs : TickMs * StillTicks);
  update(before + cardBounds(0, cardFrame(0)) + cardBounds(1, cardFrame(1)));
}

void MenuDecor::advance() { advanceAt(QDateTime::currentDateTime()); }

void MenuDecor::advanceAt(const QDateTime& now, int ticks) {
  QRegion changed;
  const int phase = m_phase;
  if (m_animated)
    for (int card = 0; card < 2; ++card) changed += cardBounds(card, cardFrame(card));
  for (int i = 0; i < ticks; ++i) {
    ++m_tick;
    // The lights change every 10 ticks, the card turns one frame a tick.
    if (m_tick % 10 == 0) m_phase = m_phase == 0 ? 5 : m_phase - 1;
    if (m_animated) m_frame = (m_frame + 1) % AnimationFrames;
  }
  if (m_animated)
    for (int card = 0; card < 2; ++card) changed += cardBounds(card, cardFrame(card));
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 3; ++i)
      if (LightPattern[(phase + side * 3) % 6][i] != LightPattern[(m_phase + side * 3) % 6][i])
        changed += QRect(m_bulbAt[side][i], m_bulb[side][i][0].deviceIndependentSize().toSize());
  const ClockFace was = m_clock;
  readClock(now);
  if (m_clocks && !(m_clock == was)) {
    if (m_clock.day != was.day || m_clock.month != was.month || m_clock.variant != was.variant)
      changed += clockBox(false);
    if (leftClockShown()) {
      if (m_clock.hour != was.hour || m_clock.minute != was.minute)
        changed += clockBox(true);
      else if (m_clock.separator != was.separator)
        changed += separatorRect();
    }
  }
  if (!changed.isEmpty()) update(changed);
}

void MenuDecor::readClock(const QDateTime& now) {
  m_clock.hour = now.time().hour();
  m_clock.minute = now.time().minute();
  // The separator shows only in the second half of each second.
  m_clock.separator = now.time().msec() >= 500;
  m_clock.day = now.date().day();
  m_clock.month = now.date().month();
  // At second 01 of each minute the date panel takes the minute's colour.
  if (now.time().second() == 1) m_clock.variant = now.time().minute() % 7 + 1;
}

void MenuDecor::showEvent(QShowEvent*) {
  readClock(QDateTime::currentDateTime());
  m_timer.start();
}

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

void MenuDecor::paintPlaqueBody(QPainter& p, const QRect& r, bool left) const {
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
}

void MenuDecor::paintBulb(QPainter& p, const QRectF& bulb, bool on) const {
  QRadialGradient glow(bulb.center(), bulb.width() * 0.7);
  glow.setColorAt(0, on ? QColor(0xFF, 0xFF, 0xA0) : QColor(0x60, 0x50, 0x20));
  glow.setColorAt(1, on ? QColor(0xFF, 0x90, 0x00) : QColor(0x30, 0x20, 0x08));
  p.setPen(QPen(QColor(0x30, 0x20, 0x00), 1));
  p.setBrush(glow);
  p.drawEllipse(bulb);
}

void MenuDecor::paintClock(QPainter& p, const QRect& r, bool left) const {
  const double k = m_scale.k;
  auto put = [&](const QString& name, double x, double y, double w, double h) {
    const QPixmap& picture = clockPicture(name);
    if (!picture.isNull()) p.drawPixmap(QRectF(r.left() + x * k, r.top() + y * k, w * k, h * k), picture, picture.rect());
  };
  put(QStringLiteral("GClockBG"), 0, 0, 115, 64);
  // Digits of 18×40 at x 14 (the tens, left out when 0), 34, 61 and 81.
  auto digits = [&](const QString& set, int high, int low) {
    if (high / 10) put(set + QString::number(high / 10), 14, 15, 18, 40);
    put(set + QString::number(high % 10), 34, 15, 18, 40);
    put(set + QString::number(low / 10), 61, 15, 18, 40);
    put(set + QString::number(low % 10), 81, 15, 18, 40);
  };
  if (left) {
    digits(QStringLiteral("GBClock"), m_clock.hour, m_clock.minute);
    if (m_clock.separator) put(QStringLiteral("GBClockP"), 55, 24, 6, 20);
    return;
  }
  // The date, day and month, in the digit colour of the minute.
  static const char* const kSets[7] = {"GRClock", "GAClock", "GGClock", "GYClock",
                                       "GVClock", "GLClock", "GNClock"};
  const QString set = QLatin1String(kSets[(m_clock.variant - 1) % 7]);
  digits(set, m_clock.day, m_clock.month);
  put(set + QLatin1Char('M'), 48, 15, 18, 40);
}

void MenuDecor::paintEvent(QPaintEvent* event) {
  const QRegion& dirty = event->region();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int card = 0; card < 2; ++card) {
    const int frame = cardFrame(card);
    if (dirty.intersects(cardBounds(card, frame))) paintAnimation(p, cardBox(card), card, frame);
  }
  for (int side = 0; side < 2; ++side) {
    if (dirty.intersects(QRect(m_plaqueAt[side], m_plaque[side].deviceIndependentSize().toSize())))
      p.drawPixmap(m_plaqueAt[side], m_plaque[side]);
    for (int i = 0; i < 3; ++i) {
      const QPixmap& bulb = m_bulb[side][i][LightPattern[(m_phase + side * 3) % 6][i] ? 1 : 0];
      if (dirty.intersects(QRect(m_bulbAt[side][i], bulb.deviceIndependentSize().toSize())))
        p.drawPixmap(m_bulbAt[side][i], bulb);
    }
  }
  if (m_clocks) {
    if (leftClockShown() && dirty.intersects(clockBox(true))) paintClock(p, clockBox(true), true);
    if (dirty.intersects(clockBox(false))) paintClock(p, clockBox(false), false);
  }
}

}  // namespace app
