/*
 * Plays a list of ready-made pixmaps as a looping picture, and paints the three decorations used
 * by the history and top ten windows. FrameAnimation moves m_frame on each timer tick and
 * repaints, stretching the current pixmap over its whole rectangle. updateTimer is the only place
 * that starts or stops the timer, and setRunning, showEvent and hideEvent each end by calling it.
 * The timer therefore ticks only while the widget is switched on, visible and holding more than
 * one frame. The frame builders draw each frame once into a transparent pixmap, changing one value
 * per frame: the sand level and turn angle, the gleam position and star glow, or the turn of the
 * card and globe.
 */
#include "presentation/frame_animation.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

#include "presentation/drawing.h"

namespace presentation {

// Clicks pass through to the widgets underneath. The timer is only set up here; it first starts
// when showEvent finds the animation switched on.
FrameAnimation::FrameAnimation(QVector<QPixmap> frames, QWidget* parent, int intervalMs)
    : QWidget(parent), m_frames(std::move(frames)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  m_timer.setInterval(intervalMs);
  connect(&m_timer, &QTimer::timeout, this, &FrameAnimation::advance);
}

// Switching off stops the timer but keeps m_frame, so the picture stands still on its current
// frame.
void FrameAnimation::setRunning(bool on) {
  m_running = on;
  updateTimer();
}

// The modulo wraps the count: with 16 frames, frame 15 is followed by 0. This can also be called
// directly while the timer is stopped.
void FrameAnimation::advance() {
  if (m_frames.isEmpty()) return;
  m_frame = (m_frame + 1) % int(m_frames.size());
  update();
}

void FrameAnimation::updateTimer() {
  // A single frame is never ticked, since advancing would only repaint the same picture.
  if (m_running && isVisible() && m_frames.size() > 1)
    m_timer.start();
  else
    m_timer.stop();
}

// With no frames nothing is painted and the parent's background shows. Otherwise the pixmap is
// stretched to the widget's size, smoothed so a scaled frame is not blocky.
void FrameAnimation::paintEvent(QPaintEvent*) {
  if (m_frames.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(rect(), m_frames[m_frame]);
}

// The base class runs first. By the time updateTimer is called, isVisible is true.
void FrameAnimation::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateTimer();
}

// Here isVisible is already false, so updateTimer stops the timer.
void FrameAnimation::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  updateTimer();
}

// ------------------------------------------------------------ the pictures

namespace {

constexpr double kPi = std::numbers::pi;

// A transparent fill lets the window's background show around the drawn shape.
QPixmap Blank(int w, int h) {
  QPixmap pixmap(w, h);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// The colour runs from pale at `from` through gold to dark brown at `to`.
QLinearGradient Gold(QPointF from, QPointF to) {
  QLinearGradient g(from, to);
  g.setColorAt(0, QColor(0xFF, 0xF2, 0xA8));
  g.setColorAt(0.45, QColor(0xE8, 0xB8, 0x30));
  g.setColorAt(1, QColor(0x98, 0x68, 0x10));
  return g;
}

// One bulb of the hourglass, from its wide end at `wide` to the neck at 0.
QPainterPath Bulb(double wide) {
  QPainterPath path;
  path.moveTo(-13, wide);
  path.cubicTo(-13, wide * 0.35, -2.5, wide * 0.25, -2, 0);
  path.lineTo(2, 0);
  path.cubicTo(2.5, wide * 0.25, 13, wide * 0.35, 13, wide);
  path.closeSubpath();
  return path;
}

// The hourglass with `run` (0..1) of its sand gone down, turned by `angle`.
void PaintHourglass(QPainter& p, double run, double angle, bool stream) {
  // Drawing is centred on (35, 35), the middle of the 70x70 pixmap, so the rotation turns the
  // glass about its centre.
  p.save();
  p.translate(35, 35);
  p.rotate(angle);
  const QPainterPath top = Bulb(-24), bottom = Bulb(24);
  const QColor sand(0xE0, 0xA8, 0x40);
  // The glass.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD8, 0xEC, 0xFF, 110));
  p.drawPath(top);
  p.drawPath(bottom);
  // Sand left above: it sinks towards the neck.
  p.save();
  p.setClipPath(top);
  // At run 0 the level is -20, and the sand fills from -20 down to the neck at 0. At run 0.5 it
  // fills from -10, and at run 1 the rectangle has no height and the top is empty.
  const double level = -20 + 20 * run;
  p.fillRect(QRectF(-14, level, 28, -level), sand);
  p.restore();
  // Sand below: a heap that grows from the bottom.
  p.save();
  p.setClipPath(bottom);
  // At run 1 the height is 19. The sides rise to about 24 - 13.3 = 10.7, and the curve's middle
  // reaches y 5 (a quarter of 10.7, plus half of -0.7, plus a quarter of 10.7). The clip keeps the
  // heap inside the bulb.
  const double height = 19 * run;
  QPainterPath heap;
  heap.moveTo(-14, 24);
  heap.lineTo(-14, 24 - height * 0.7);
  heap.quadTo(0, 24 - height * 1.3, 14, 24 - height * 0.7);
  heap.lineTo(14, 24);
  heap.closeSubpath();
  p.fillPath(heap, sand.darker(108));
  p.restore();
  // The stream is drawn only while sand is moving, not when the top is full or empty. It falls
  // from the neck to just above the heap's top.
  if (stream && run > 0 && run < 1) {
    p.setPen(QPen(sand, 1.2));
    p.drawLine(QPointF(0, 0), QPointF(0, 24 - height * 0.9));
  }
  // Glass outline and gleam.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x50, 0x70, 0x90), 1));
  p.drawPath(top);
  p.drawPath(bottom);
  p.setPen(QPen(QColor(255, 255, 255, 170), 1.5));
  p.drawLine(QPointF(-9, -19), QPointF(-6, -8));
  p.drawLine(QPointF(-9, 19), QPointF(-6, 8));
  // The wooden frame: two plates and three posts.
  QLinearGradient wood(-20, 0, 20, 0);
  wood.setColorAt(0, QColor(0x5A, 0x30, 0x10));
  wood.setColorAt(0.5, QColor(0xB0, 0x70, 0x38));
  wood.setColorAt(1, QColor(0x5A, 0x30, 0x10));
  p.setPen(QPen(QColor(0x3A, 0x1C, 0x08), 1));
  p.setBrush(wood);
  p.drawRect(QRectF(-17.5, -22, 3, 44));
  p.drawRect(QRectF(14.5, -22, 3, 44));
  p.drawRoundedRect(QRectF(-21, -30, 42, 6), 2, 2);
  p.drawRoundedRect(QRectF(-21, 24, 42, 6), 2, 2);
  p.restore();
}

// A five-pointed star of outer radius r.
QPainterPath Star(QPointF centre, double r) {
  // Closing the subpath joins the last point to the first for both fill and outline.
  QPainterPath path;
  path.addPolygon(StarPolygon(centre, r, 0.42));
  path.closeSubpath();
  return path;
}

// Every coordinate is a fraction of `box`, so the cup scales to whatever box it is given.
void PaintCup(QPainter& p, const QRectF& box) {
  const double x = box.left(), y = box.top(), w = box.width(), h = box.height();
  QPainterPath cup;
  cup.moveTo(x + w * 0.12, y + h * 0.06);
  cup.lineTo(x + w * 0.88, y + h * 0.06);
  cup.cubicTo(x + w * 0.88, y + h * 0.45, x + w * 0.7, y + h * 0.58, x + w * 0.56, y + h * 0.6);
  cup.lineTo(x + w * 0.56, y + h * 0.74);
  cup.lineTo(x + w * 0.74, y + h * 0.84);
  cup.lineTo(x + w * 0.74, y + h * 0.96);
  cup.lineTo(x + w * 0.26, y + h * 0.96);
  cup.lineTo(x + w * 0.26, y + h * 0.84);
  cup.lineTo(x + w * 0.44, y + h * 0.74);
  cup.lineTo(x + w * 0.44, y + h * 0.6);
  cup.cubicTo(x + w * 0.3, y + h * 0.58, x + w * 0.12, y + h * 0.45, x + w * 0.12, y + h * 0.06);
  cup.closeSubpath();
  const QPen outline(QColor(0x6A, 0x40, 0x00), 1.5);
  // Handles behind the bowl.
  p.setPen(QPen(QColor(0xC8, 0x90, 0x20), w * 0.07));
  p.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree. A start of 90 with a span of 180 draws the left
  // half circle; -90 draws the right. Drawn before the bowl, their inner halves are covered.
  p.drawArc(QRectF(x, y + h * 0.12, w * 0.3, h * 0.3), 90 * 16, 180 * 16);
  p.drawArc(QRectF(x + w * 0.7, y + h * 0.12, w * 0.3, h * 0.3), -90 * 16, 180 * 16);
  p.setPen(outline);
  p.setBrush(Gold(QPointF(x, y), QPointF(x + w, y + h)));
  p.drawPath(cup);
  // The mouth of the bowl.
  p.setBrush(QColor(0x80, 0x50, 0x00));
  p.drawEllipse(QRectF(x + w * 0.12, y + h * 0.02, w * 0.76, h * 0.08));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xB0, 0x00, 0x00));
  p.drawPath(Star(QPointF(x + w * 0.5, y + h * 0.3), w * 0.13));
}

// A true `face` draws a white card with a heart sized to 0.28 of its shorter side. A false one
// draws a blue back with a gold border inset 2 pixels.
void PaintCard(QPainter& p, const QRectF& r, bool face) {
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.8));
  if (face) {
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 2, 2);
    // A heart in the middle.
    const QPointF c = r.center();
    const double s = std::min(r.width(), r.height()) * 0.28;
    QPainterPath heart;
    heart.moveTo(c.x(), c.y() + s);
    heart.cubicTo(c.x() - s * 1.6, c.y() - s * 0.2, c.x() - s * 0.6, c.y() - s * 1.3, c.x(), c.y() - s * 0.4);
    heart.cubicTo(c.x() + s * 0.6, c.y() - s * 1.3, c.x() + s * 1.6, c.y() - s * 0.2, c.x(), c.y() + s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x00, 0x00));
    p.drawPath(heart);
  } else {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x30, 0x40, 0xC0));
    g.setColorAt(1, QColor(0x10, 0x18, 0x70));
    p.setBrush(g);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(QColor(0xC8, 0xAF, 0x32), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(2, 2, -2, -2));
  }
}

}  // namespace

// Frame f of the first 12 has run f/11, so frame 0 has a full top and frame 11 has all the sand
// below. Frames 12 to 15 turn the full glass by 45, 90, 135 and 180 degrees with no stream. At the
// default 100 ms a round takes 1.6 seconds.
QVector<QPixmap> HistoryDecorFrames() {
  // Twelve frames of running sand, then four of turning over.
  constexpr int kRunning = 12;
  QVector<QPixmap> frames;
  for (int f = 0; f < kRunning + 4; ++f) {
    QPixmap pixmap = Blank(70, 70);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (f < kRunning)
      PaintHourglass(p, double(f) / (kRunning - 1), 0, true);
    else
      PaintHourglass(p, 1, (f - kRunning + 1) * 45.0, false);
    p.end();
    frames.push_back(pixmap);
  }
  return frames;
}

// The text path is built once outside the loop. Its scale is at most 1, so the text only ever
// shrinks to fit 138 pixels. The transform moves the text's centre to the origin, scales it, and
// places it at (163, 62).
QVector<QPixmap> TopTenFrames() {
  constexpr int kCount = 16;
  const QPointF stars[] = {{100, 18}, {226, 24}, {88, 96}, {214, 104}, {160, 10}};
  QVector<QPixmap> frames;
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setBold(true);
  font.setPixelSize(50);
  QPainterPath words;
  words.addText(0, 0, font, QStringLiteral("TOP 10"));
  const QRectF bounds = words.boundingRect();
  const double scale = std::min(1.0, 138.0 / bounds.width());
  QTransform place;
  place.translate(163, 62);
  place.scale(scale, scale);
  place.translate(-bounds.center().x(), -bounds.center().y());
  words = place.map(words);
  for (int f = 0; f < kCount; ++f) {
    QPixmap pixmap = Blank(240, 120);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    PaintCup(p, QRectF(8, 14, 76, 98));
    // The words in gold with a dark edge, then a gleam sweeping over them.
    p.setPen(QPen(QColor(0x60, 0x10, 0x10), 2.5));
    p.setBrush(Gold(QPointF(0, 30), QPointF(0, 90)));
    p.drawPath(words);
    p.save();
    p.setClipPath(words);
    // The gleam's centre moves from x 60 at frame 0 to 280 at frame 15, about 14.7 pixels a frame.
    // The shear moves each point left by 0.4 of its y, so the +24 cancels that at y 60, near the
    // text's centre line. The clip was set before the shear, so it stays on the words.
    const double x = 60 + f * (220.0 / (kCount - 1));
    QLinearGradient gleam(x - 18, 0, x + 18, 0);
    gleam.setColorAt(0, QColor(255, 255, 255, 0));
    gleam.setColorAt(0.5, QColor(255, 255, 240, 220));
    gleam.setColorAt(1, QColor(255, 255, 255, 0));
    p.setTransform(QTransform().shear(-0.4, 0), true);
    p.fillRect(QRectF(x - 18 + 24, 0, 36, 120), gleam);
    p.restore();
    // Stars twinkling one after another.
    for (int i = 0; i < int(std::size(stars)); ++i) {
      // Glow runs 0 to 1 over one sine period of 16 frames, and each star lags the one before by
      // 3.2 frames. For example, star 0 at frame 4 has sin(π/2) = 1, giving alpha 255 and radius
      // 7.
      const double glow = 0.5 + 0.5 * std::sin(2 * kPi * (f + i * 3.2) / kCount);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xFF, 0xE8, 0x60, int(80 + 175 * glow)));
      p.drawPath(Star(stars[i], 3 + 4 * glow));
    }
    p.end();
    frames.push_back(pixmap);
  }
  return frames;
}

QVector<QPixmap> ClubFrames(bool networkClub) {
  constexpr int kCount = 12;
  QVector<QPixmap> frames;
  for (int f = 0; f < kCount; ++f) {
    QPixmap pixmap = Blank(60, 75);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Twelve frames make one full turn, 30 degrees per frame.
    const double turn = 2 * kPi * f / kCount;
    if (!networkClub) {
      // A screen on its foot, a card turning over on it, a keyboard below.
      QLinearGradient shell(0, 2, 0, 46);
      shell.setColorAt(0, QColor(0xE0, 0xE0, 0xE4));
      shell.setColorAt(1, QColor(0x90, 0x90, 0x98));
      p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
      p.setBrush(shell);
      p.drawRoundedRect(QRectF(2, 2, 56, 44), 4, 4);
      p.setBrush(QColor(0x08, 0x50, 0x28));
      p.drawRect(QRectF(6, 6, 48, 35));
      p.setBrush(QColor(0x90, 0x90, 0x98));
      p.drawRect(QRectF(25, 46, 10, 7));
      p.drawRoundedRect(QRectF(14, 53, 32, 4), 2, 2);
      p.setBrush(QColor(0xD8, 0xD8, 0xDC));
      p.drawRoundedRect(QRectF(4, 61, 52, 11), 2, 2);
      p.setPen(QPen(QColor(0x80, 0x80, 0x88), 1));
      for (int k = 0; k < 6; ++k) p.drawLine(QPointF(8 + k * 8.5, 64), QPointF(12 + k * 8.5, 64));
      for (int k = 0; k < 5; ++k) p.drawLine(QPointF(11 + k * 8.5, 68), QPointF(15 + k * 8.5, 68));
      // The width is 22·|cos(turn)|. Frames 3 and 9 come to almost nothing and are skipped by the
      // 0.8 test. Frames 0–2 and 10–11 show the face, and frames 4–8 show the back.
      const double width = 22 * std::abs(std::cos(turn));
      if (width > 0.8) PaintCard(p, QRectF(30 - width / 2, 8, width, 31), std::cos(turn) > 0);
    } else {
      // A globe turning on its stand.
      const QPointF c(30, 29);
      const double r = 24;
      p.setPen(QPen(QColor(0x70, 0x58, 0x20), 2));
      p.setBrush(Qt::NoBrush);
      // Starting at 200 degrees and spanning 140, the arc passes under the globe as its stand.
      p.drawArc(QRectF(c.x() - r - 4, c.y() - r - 4, 2 * r + 8, 2 * r + 8), 200 * 16, 140 * 16);
      p.setPen(QPen(QColor(0x50, 0x38, 0x10), 1));
      p.setBrush(Gold(QPointF(0, 58), QPointF(0, 74)));
      p.drawRect(QRectF(27, 57, 6, 8));
      p.drawRoundedRect(QRectF(12, 65, 36, 8), 3, 3);
      QRadialGradient sea(c - QPointF(8, 8), r * 1.4);
      sea.setColorAt(0, QColor(0x70, 0xC0, 0xFF));
      sea.setColorAt(1, QColor(0x08, 0x30, 0x90));
      p.setPen(QPen(QColor(0x04, 0x20, 0x60), 1));
      p.setBrush(sea);
      p.drawEllipse(c, r, r);
      p.save();
      QPainterPath ball;
      ball.addEllipse(c, r, r);
      p.setClipPath(ball);
      // Meridians move across the face as the globe turns.
      p.setPen(QPen(QColor(0xB8, 0xF0, 0xC8, 200), 1));
      p.setBrush(Qt::NoBrush);
      for (int m = 0; m < 6; ++m) {
        // The angle moves 15 degrees a frame, and the six meridians are 30 degrees apart. An
        // ellipse of width |cos a| looks the same at a and a + π. So the pattern after two frames
        // matches the first, and the meridians alternate between two placements.
        const double a = turn / 2 + m * kPi / 6;
        const double rx = r * std::cos(a);
        p.drawEllipse(c, std::abs(rx), r);
      }
      for (double lat : {-0.5, 0.0, 0.5}) {
        const double y = c.y() + r * lat;
        // A latitude line of half-width r·√(1 − lat²) meets the outline: at lat 0.5 that is 24 ×
        // 0.866 ≈ 20.8.
        const double half = r * std::sqrt(1 - lat * lat);
        p.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
      }
      p.restore();
      // A link light circling the globe.
      const double a = turn;
      // The light travels round an ellipse 26 pixels wide and 9.1 high on each side of the centre,
      // once per loop. It is drawn after the globe, so it stays on top.
      const QPointF dot(c.x() + (r + 2) * std::cos(a), c.y() + (r + 2) * 0.35 * std::sin(a));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xFF, 0xE0, 0x40));
      p.drawEllipse(dot, 3, 3);
    }
    p.end();
    frames.push_back(pixmap);
  }
  return frames;
}

}  // namespace presentation
