/*
 * Paints the table scenery with QPainter and saves each picture through SavePng under art/: the
 * felt cloth backgrounds, the table pictures (speech bars, framed plates, badges, medals, clock
 * digits, animation strips, logo, header band), the cursors and the firework strip. Each public
 * Generate function calls file-local painters that return a fresh image and saves it under a fixed
 * name, converting it to ARGB32 except for the cloth. Many pictures come as a small and a doubled
 * "B" pair, made by passing a design unit u of 1 or 2. Animations are strips of equal frames side
 * by side; each frame is painted under a translate and a clip to its own cell. Variation comes
 * from Rng and ValueNoise with fixed seeds.
 */
#include "scenery.h"

#include "art_util.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <vector>

namespace artgen {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Bold font at a pixel size rounded to the nearest integer and kept at least 1, so fractional
// sizes from scaled designs still give a usable font; hinting is off so glyphs follow their
// outlines instead of snapping to the pixel grid.
QFont boldFont(const char* family, double pixelSize) {
  QFont f(QString::fromLatin1(family));
  f.setBold(true);
  f.setPixelSize(qMax(1, qRound(pixelSize)));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// ---------------------------------------------------------------------------
// The cloth

QImage cloth(int w, int h, double unit) {
  // Felt of w x h pixels, with unit scaling the noise, twill, stitch and inset; each pixel is
  // computed straight into its scanline, then the stitch is painted over it.
  QImage img(w, h, QImage::Format_RGB32);
  const QColor centre(0x17, 0x7F, 0x41), edge(0x05, 0x3A, 0x1B);
  const double cx = w / 2.0, cy = h / 2.0;
  for (int y = 0; y < h; ++y) {
    // Rows of a Format_RGB32 image are arrays of QRgb, so each pixel is written as one 32-bit
    // value.
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Light from above the middle of the table, falling off to the edges.
      const double dx = (x - cx) / (w * 0.62), dy = (y - cy * 0.92) / (h * 0.66);
      // d is the distance from the light's centre at (w/2, 0.92·h/2), a little above the middle,
      // with x normalised by 0.62·w and y by 0.66·h, capped at 1. On 760x500 the corner (0,0)
      // gives dx ≈ −0.81, dy ≈ −0.70, d ≈ 1.07, clamped to 1.
      const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
      // Inverted smoothstep 3d²−2d³: light is 1 at the centre, 0 from d = 1 outward, 0.5 at d =
      // 0.5, and eases in at both ends.
      const double light = 1.0 - d * d * (3 - 2 * d);
      // Mottling of the felt at two scales, and a faint diagonal twill.
      const double n = 0.6 * ValueNoise(x / (38.0 * unit), y / (38.0 * unit), 7) +
                       0.4 * ValueNoise(x / (9.0 * unit), y / (9.0 * unit), 11);
      // Twill band index along x + y, in bands round(2·unit) pixels wide (2 at unit 1.0, 3 at unit
      // 1.6), cycling through three shades; max(1, …) keeps the divisor nonzero.
      const int tw = ((x + y) / std::max(1, qRound(2 * unit))) % 3;
      const double twill = tw == 0 ? 0.012 : tw == 1 ? -0.006 : 0.0;
      // Brightness factor: with n in 0..1 and twill from −0.006 to 0.012, f stays between about
      // 0.854 and 0.952, so even the brightest spot is drawn below the centre colour.
      const double f = 0.90 + 0.08 * (n - 0.5) + twill;
      // Each channel runs from the edge colour to the centre colour by light, then is scaled by f;
      // for example red at light 1 and f 0.9 is 0x17 · 0.9 ≈ 20.7, stored as 21.
      const double r = (edge.red() + (centre.red() - edge.red()) * light) * f;
      const double g = (edge.green() + (centre.green() - edge.green()) * light) * f;
      const double b = (edge.blue() + (centre.blue() - edge.blue()) * light) * f;
      line[x] = qRgb(std::clamp(qRound(r), 0, 255), std::clamp(qRound(g), 0, 255),
                     std::clamp(qRound(b), 0, 255));
    }
  }
  // A faint stitched line round the playing area.
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Pale green dashed stitch at alpha 46 of 255, its width following unit.
  QPen stitch(QColor(0xC8, 0xE6, 0xB4, 46), 1.2 * unit, Qt::DashLine);
  p.setPen(stitch);
  const double inset = 6 * unit;
  // Inset 6·unit from every side with a 14·unit corner radius; at 760x500 and unit 1 this is the
  // rect (6, 6, 748, 488).
  p.drawRoundedRect(QRectF(inset, inset, w - 2 * inset, h - 2 * inset), 14 * unit, 14 * unit);
  return img;
}

// ---------------------------------------------------------------------------
// Plates, bars and frames

// A glossy rounded bar in one colour, for the speech strips.
QImage speechBar(int w, int h, QColor base) {
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Design unit from the height: the 160x20 bar has u = 1 and the 320x40 "B" bar u = 2, with
  // identical proportions.
  const double u = h / 20.0;
  // Inset by half a unit so the 1-unit outline stays inside the image.
  const QRectF r(0.5 * u, 0.5 * u, w - 1.0 * u, h - 1.0 * u);
  // A radius of half the height makes both ends fully round; at h = 20 the rect is 159x19 and the
  // radius 9.5.
  const double rad = r.height() / 2;
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0.0, base.lighter(150));
  g.setColorAt(0.45, base);
  g.setColorAt(1.0, base.darker(165));
  p.setPen(QPen(base.darker(230), 1.0 * u));
  p.setBrush(g);
  p.drawRoundedRect(r, rad, rad);
  // Gloss on the upper half.
  QLinearGradient gloss(0, r.top(), 0, r.center().y());
  gloss.setColorAt(0, QColor(255, 255, 255, 120));
  gloss.setColorAt(1, QColor(255, 255, 255, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  // Gloss strip inset horizontally by 0.6 of the end radius on each side and 1.2 units from the
  // top, 42% of the height tall, with its own round ends.
  const QRectF top(r.left() + rad * 0.6, r.top() + 1.2 * u, r.width() - rad * 1.2, r.height() * 0.42);
  p.drawRoundedRect(top, top.height() / 2, top.height() / 2);
  return img;
}

// A framed plate: a bevelled gold-brown frame round a dark or light inside.
QImage plate(int w, int h, double u, bool lightInside, QColor tint = QColor()) {
  // u scales every inset, radius and pen width; the parts are painted in order shadow, frame,
  // inside, fine line, each over the previous one.
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(0.5 * u, 0.5 * u, w - 1.0 * u, h - 1.0 * u);
  const double rad = 7 * u;
  // Drop shadow.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  // The shadow keeps outer's bottom-right corner and moves its top-left in by (1.5u, 2u); the
  // frame does the opposite, so the shadow shows only as a 1.5u strip on the right and 2u at the
  // bottom.
  p.drawRoundedRect(outer.adjusted(1.5 * u, 2 * u, 0, 0), rad, rad);
  // Frame.
  QLinearGradient frame(0, outer.top(), 0, outer.bottom());
  frame.setColorAt(0, QColor(0xF2, 0xD3, 0x7A));
  frame.setColorAt(0.5, QColor(0xB8, 0x86, 0x2A));
  frame.setColorAt(1, QColor(0x7A, 0x52, 0x12));
  p.setPen(QPen(QColor(0x4A, 0x30, 0x08), 1.0 * u));
  p.setBrush(frame);
  p.drawRoundedRect(outer.adjusted(0, 0, -1.5 * u, -2 * u), rad, rad);
  // Inside.
  const QRectF in = outer.adjusted(4 * u, 4 * u, -5.5 * u, -6 * u);
  if (lightInside) {
    QLinearGradient g(0, in.top(), 0, in.bottom());
    g.setColorAt(0, QColor(0xFF, 0xFB, 0xEE));
    g.setColorAt(1, QColor(0xF1, 0xE6, 0xC6));
    p.setBrush(g);
  } else {
    // tint only colours dark insides; the default, invalid QColor selects the dark green.
    QColor base = tint.isValid() ? tint : QColor(0x0B, 0x2A, 0x17);
    QLinearGradient g(0, in.top(), 0, in.bottom());
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(140));
    p.setBrush(g);
  }
  p.setPen(QPen(QColor(0x5A, 0x3A, 0x0A), 1.0 * u));
  // Radii nest as 7u for the frame, 4u for the inside and 2u for the fine line, keeping the curves
  // roughly concentric as each rect is inset.
  p.drawRoundedRect(in, rad - 3 * u, rad - 3 * u);
  // A fine light line inside the frame.
  p.setBrush(Qt::NoBrush);
  // The fine line is brown on light insides and pale gold on dark ones.
  p.setPen(QPen(lightInside ? QColor(0xC8, 0xA0, 0x50, 140) : QColor(0xF2, 0xD3, 0x7A, 90), 0.8 * u));
  p.drawRoundedRect(in.adjusted(2.5 * u, 2.5 * u, -2.5 * u, -2.5 * u), rad - 5 * u, rad - 5 * u);
  return img;
}

// The message box frame: parchment inside a thin carved frame.
QImage memoFrame(int w, int h, double u) { return plate(w, h, u, true); }

// A soft darker oval under the trick.
QImage stolMat(int w, int h, double u) {
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(3 * u, 3 * u, w - 6 * u, h - 6 * u);
  // The gradient radius is half the width, so on a rect wider than tall the top and bottom edges
  // cut it before it fades: at 232x190 the rect is 226x184, the radius 113, and the vertical edge
  // 92 away, about 0.81 of the radius, where alpha is still about 46.
  QRadialGradient g(r.center(), r.width() / 2);
  g.setColorAt(0, QColor(0, 20, 8, 70));
  g.setColorAt(0.85, QColor(0, 20, 8, 45));
  g.setColorAt(1, QColor(0, 20, 8, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(r, 40 * u, 40 * u);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xD8, 0xF0, 0xC0, 50), 1.0 * u));
  // A faint light ring 6u inside the dark oval's edge.
  p.drawRoundedRect(r.adjusted(6 * u, 6 * u, -6 * u, -6 * u), 32 * u, 32 * u);
  return img;
}

// The deal badge arrow: a thick glossy arrow, up or down.
QImage badgeArrow(bool up, QColor base) {
  // Fixed 48x72 picture in plain pixel coordinates, with no unit scaling.
  const int w = 48, h = 72;
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The down arrow is the same path turned 180° about the image centre, which also swaps left and
  // right, so the gradient's light side and the highlight lines end up on the right.
  if (!up) {
    p.translate(w / 2.0, h / 2.0);
    p.rotate(180);
    p.translate(-w / 2.0, -h / 2.0);
  }
  QPainterPath arrow;
  // Tip at (24, 3), head corners at y 30, shaft from x 15 to 33 down to y 70 with small rounded
  // bottom corners.
  arrow.moveTo(24, 3);
  arrow.lineTo(45, 30);
  arrow.lineTo(33, 30);
  arrow.lineTo(33, 68);
  arrow.quadTo(33, 70, 31, 70);
  arrow.lineTo(17, 70);
  arrow.quadTo(15, 70, 15, 68);
  arrow.lineTo(15, 30);
  arrow.lineTo(3, 30);
  arrow.closeSubpath();
  // Shadow.
  p.save();
  // Shadow is the path shifted by (1.5, 2), filled first so the arrow covers most of it.
  p.translate(1.5, 2);
  p.fillPath(arrow, QColor(0, 0, 0, 70));
  p.restore();
  QLinearGradient g(0, 0, w, 0);
  g.setColorAt(0, base.lighter(160));
  g.setColorAt(0.45, base);
  g.setColorAt(1, base.darker(170));
  // Round joins keep the outline from forming spikes at the sharp tip.
  p.setPen(QPen(base.darker(260), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(arrow);
  // Highlight along the left edges.
  p.setPen(QPen(QColor(255, 255, 255, 130), 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(23, 8), QPointF(9, 27));
  p.drawLine(QPointF(18.5, 33), QPointF(18.5, 64));
  return img;
}

// A round clock badge with a bezel.
QImage timerBadge(QColor fill) {
  const int s = 50;
  QImage img = Transparent(s, s);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(s / 2.0, s / 2.0);
  QLinearGradient bezel(0, 0, 0, s);
  bezel.setColorAt(0, QColor(0xF0, 0xF0, 0xF0));
  bezel.setColorAt(1, QColor(0x60, 0x60, 0x60));
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
  p.setBrush(bezel);
  // Bezel radius 23.5 plus half the 1.2 pen stays inside the 25-pixel half size.
  p.drawEllipse(c, 23.5, 23.5);
  // The face highlight sits up-left of centre by (5, 7), giving a light from the top left.
  QRadialGradient face(c - QPointF(5, 7), 26);
  face.setColorAt(0, fill.lighter(150));
  face.setColorAt(1, fill.darker(135));
  p.setBrush(face);
  p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
  p.drawEllipse(c, 19, 19);
  // Minute ticks.
  p.setPen(QPen(QColor(0, 0, 0, 70), 1.4, Qt::SolidLine, Qt::RoundCap));
  // Twelve ticks 30° apart, from radius 15.5 to 17.5, inside the face of radius 19.
  for (int i = 0; i < 12; ++i) {
    const double a = i * Pi / 6;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 15.5, c + QPointF(std::cos(a), std::sin(a)) * 17.5);
  }
  return img;
}

// The frame of the menu clocks, drawn at twice the 115×64 it is shown at.
QImage clockFrame() {
  const int w = 230, h = 128;
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient rim(0, 0, 0, h);
  rim.setColorAt(0, QColor(0xF2, 0xD8, 0x6A));
  rim.setColorAt(0.5, QColor(0xA8, 0x82, 0x1E));
  rim.setColorAt(1, QColor(0x5C, 0x44, 0x0C));
  p.setPen(QPen(QColor(0x2A, 0x1E, 0x04), 2));
  p.setBrush(rim);
  // Gold rim filling the whole 230x128 picture; the glass below is inset 12 pixels.
  p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 18, 18);
  QLinearGradient glass(0, 10, 0, h - 10);
  glass.setColorAt(0, QColor(0x22, 0x24, 0x30));
  glass.setColorAt(1, QColor(0x06, 0x06, 0x0A));
  p.setPen(QPen(QColor(0, 0, 0, 160), 2));
  p.setBrush(glass);
  p.drawRoundedRect(QRectF(12, 12, w - 24, h - 24), 10, 10);
  // A faint reflection across the top of the glass.
  QLinearGradient shine(0, 12, 0, h / 2);
  shine.setColorAt(0, QColor(255, 255, 255, 40));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  // Reflection covers only the upper half of the glass, fading out downward.
  p.drawRoundedRect(QRectF(14, 14, w - 28, h / 2 - 14), 8, 8);
  return img;
}

// A seven-segment digit 0..9 (or 10 for the dot of the date panels), drawn
// at twice the 18×40 it is shown at: lit segments in `on`, the others faint.
QImage clockDigit(int digit, QColor on) {
  const int w = 36, h = 80;
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Digit 10 returns here before kLit is read, so the segment code that follows takes digit 0..9.
  if (digit == 10) {
    p.setPen(Qt::NoPen);
    p.setBrush(on);
    p.drawEllipse(QRectF(13, 64, 10, 10));
    return img;
  }
  // Segments a..g: top, upper right, lower right, bottom, lower left, upper
  // left, middle.
  static const unsigned kLit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // t is the segment thickness; x0 and x1 are the left and right lines, y0, y1 and y2 the top,
  // middle and bottom lines.
  const double t = 6, x0 = 4, x1 = w - 4, y0 = 4, y1 = h / 2.0, y2 = h - 4;
  // A horizontal segment is a hexagon pointed at both ends; its tips stop at x0 + t/2 + 1 and x1 −
  // t/2 − 1, here 8 and 28, leaving a 1-pixel gap so neighbouring segments never touch.
  auto horizontal = [&](double y) {
    QPainterPath path;
    path.moveTo(x0 + t / 2 + 1, y);
    path.lineTo(x0 + t + 1, y - t / 2);
    path.lineTo(x1 - t - 1, y - t / 2);
    path.lineTo(x1 - t / 2 - 1, y);
    path.lineTo(x1 - t - 1, y + t / 2);
    path.lineTo(x0 + t + 1, y + t / 2);
    path.closeSubpath();
    return path;
  };
  // Vertical counterpart from ya to yb with the same tip inset; vertical(29, 4, 40) has its tips
  // at y 8 and 36.
  auto vertical = [&](double x, double ya, double yb) {
    QPainterPath path;
    path.moveTo(x, ya + t / 2 + 1);
    path.lineTo(x + t / 2, ya + t + 1);
    path.lineTo(x + t / 2, yb - t - 1);
    path.lineTo(x, yb - t / 2 - 1);
    path.lineTo(x - t / 2, yb - t - 1);
    path.lineTo(x - t / 2, ya + t + 1);
    path.closeSubpath();
    return path;
  };
  // Array order matches bit order: segment i is lit when bit i of kLit[digit] is set.
  const QPainterPath segments[7] = {horizontal(y0 + t / 2),          vertical(x1 - t / 2, y0, y1),
                                    vertical(x1 - t / 2, y1, y2),     horizontal(y2 - t / 2),
                                    vertical(x0 + t / 2, y1, y2),     vertical(x0 + t / 2, y0, y1),
                                    horizontal(y1)};
  QColor off = on;
  // Unlit segments keep the colour at alpha 34, so a faint full figure shows behind the lit ones.
  off.setAlpha(34);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    // >> binds tighter than &, so this tests bit i of the digit's entry.
    p.setBrush(kLit[digit] >> i & 1u ? on : off);
    p.drawPath(segments[i]);
  }
  return img;
}

// The blinking separator of the time, drawn at twice its 6×20.
QImage clockColon(QColor on) {
  // 12x40 picture with two 10-pixel dots centred at y 9 and y 31.
  QImage img = Transparent(12, 40);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(on);
  p.drawEllipse(QRectF(1, 4, 10, 10));
  p.drawEllipse(QRectF(1, 26, 10, 10));
  return img;
}

// A medal on a ribbon with the place number.
QImage medal(int place) {
  const int w = 80, h = 100;
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  struct Metal { QColor light, mid, dark; };
  const Metal gold{QColor(0xFF, 0xF0, 0xA0), QColor(0xE0, 0xAE, 0x28), QColor(0x8A, 0x5C, 0x08)};
  const Metal silver{QColor(0xFF, 0xFF, 0xFF), QColor(0xB8, 0xBE, 0xC8), QColor(0x60, 0x66, 0x72)};
  const Metal bronze{QColor(0xF8, 0xC8, 0x98), QColor(0xC0, 0x74, 0x30), QColor(0x6A, 0x36, 0x0C)};
  const Metal steel{QColor(0xE0, 0xF0, 0xFF), QColor(0x6C, 0x94, 0xC0), QColor(0x22, 0x3E, 0x66)};
  // Places 1, 2 and 3 get gold, silver and bronze; any other value, 4..10 included, gets steel.
  const Metal& m = place == 1 ? gold : place == 2 ? silver : place == 3 ? bronze : steel;
  // Ribbon: two tails in a V.
  const QColor ribbonA = place <= 3 ? QColor(0xC0, 0x10, 0x20) : QColor(0x18, 0x40, 0xA0);
  const QColor ribbonB = place <= 3 ? QColor(0x1A, 0x3C, 0xA8) : QColor(0xE8, 0xE8, 0xE8);
  // side 0 is the left tail (s = −1): its bottom runs from x 36 to 48 and the right tail's from 44
  // to 32, so the tails cross at y 46, which the disc centred at y 66 with radius 30 covers.
  for (int side = 0; side < 2; ++side) {
    QPainterPath tail;
    const double s = side == 0 ? -1 : 1;
    tail.moveTo(40 + s * 4, 46);
    tail.lineTo(40 + s * 24, 2);
    tail.lineTo(40 + s * 10, 2);
    tail.lineTo(40 - s * 8, 46);
    tail.closeSubpath();
    QLinearGradient g(0, 0, 0, 46);
    g.setColorAt(0, side ? ribbonB : ribbonA);
    g.setColorAt(1, (side ? ribbonB : ribbonA).darker(150));
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
    p.setBrush(g);
    p.drawPath(tail);
  }
  // Disc.
  const QPointF c(40, 66);
  p.setPen(QPen(m.dark, 1.5));
  // Highlight centred up-left of the disc by (8, 10), with a radius of 40 reaching past the disc's
  // 30.
  QRadialGradient disc(c - QPointF(8, 10), 40);
  disc.setColorAt(0, m.light);
  disc.setColorAt(0.5, m.mid);
  disc.setColorAt(1, m.dark);
  p.setBrush(disc);
  p.drawEllipse(c, 30, 30);
  // Raised rim with a notched edge.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(m.light, 1.2));
  p.drawEllipse(c, 24.5, 24.5);
  p.setPen(QPen(m.dark, 1.0));
  p.drawEllipse(c, 23, 23);
  // 36 notches 10° apart between radius 27 and 29.2, between the inner rim rings and the disc
  // edge.
  for (int i = 0; i < 36; ++i) {
    const double a = i * Pi / 18;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 27, c + QPointF(std::cos(a), std::sin(a)) * 29.2);
  }
  // Number, engraved: dark offset then light.
  const QString text = QString::number(place);
  // The two digits of place 10 get 25 pixels instead of 30 to fit the box.
  p.setFont(boldFont("DejaVu Serif", place == 10 ? 25 : 30));
  const QRectF box(c.x() - 25, c.y() - 22, 50, 44);
  // The light copy, drawn first and shifted by (1, 1), shows as an edge below-right of the dark
  // copy, which reads as engraved.
  p.setPen(m.light);
  p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
  p.setPen(m.dark.darker(130));
  p.drawText(box, Qt::AlignCenter, text);
  return img;
}

// The bid dialog's arrows: a chevron pair that glides and glows in 8 frames.
QImage zakazStrip(bool up) {
  // Eight 32x48 frames side by side, a 256x48 strip.
  const int fw = 32, fh = 48, frames = 8;
  QImage img = Transparent(fw * frames, fh);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < frames; ++f) {
    p.save();
    p.translate(f * fw, 0);
    // Clip to the frame so strokes and shadows never bleed into the neighbouring frame.
    p.setClipRect(0, 0, fw, fh);
    // Turning about the frame's own centre after the translate keeps the down version inside the
    // same cell.
    if (!up) {
      p.translate(fw / 2.0, fh / 2.0);
      p.rotate(180);
      p.translate(-fw / 2.0, -fh / 2.0);
    }
    const double phase = double(f) / frames;
    // Glide of up to 6 pixels: frame 2 (phase 0.25) moves the chevrons 6 up, frame 6 moves them 6
    // down, frames 0 and 4 leave them in place.
    const double shift = 6 * std::sin(phase * 2 * Pi);
    for (int k = 0; k < 3; ++k) {
      const double y = 8 + k * 13 - shift;
      // Chevron k glows fully when phase equals k/3 and fades to dark red half a cycle away, so
      // the glow runs from chevron 0 to chevron 2; at frame 0 chevron 0 has glow 1 and the other
      // two 0.25.
      const double glow = 0.5 + 0.5 * std::cos((phase - k / 3.0) * 2 * Pi);
      QColor col = Mix(QColor(0xA0, 0x20, 0x10), QColor(0xFF, 0xD0, 0x40), glow);
      QPainterPath chev;
      chev.moveTo(4, y + 12);
      chev.lineTo(16, y);
      chev.lineTo(28, y + 12);
      // A dark 7-pixel stroke shifted by (1, 1.5) under the 5-pixel coloured stroke serves as its
      // shadow.
      p.setPen(QPen(QColor(0, 0, 0, 90), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(chev.translated(1, 1.5));
      p.setPen(QPen(col, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(chev);
    }
    p.restore();
  }
  return img;
}

// The program icon: two fanned cards with the gold Joker star.
QImage logo() {
  const int s = 64;
  QImage img = Transparent(s, s);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Each card turns about (32, 62), near the bottom middle, so the two cards fan out from one
  // base; the 34x50 card rect lies above that point.
  auto card = [&](double angle, QColor back, bool face) {
    p.save();
    p.translate(32, 62);
    p.rotate(angle);
    const QRectF r(-17, -60, 34, 50);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    p.setBrush(face ? QColor(0xFF, 0xFB, 0xEE) : back);
    p.drawRoundedRect(r, 3.5, 3.5);
    if (!face) {
      p.setPen(QPen(QColor(255, 255, 255, 150), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 2, 2);
    } else {
      QPainterPath star;
      const QPointF c = r.center();
      // Ten corners starting straight up, alternating radii 12.5 and 5.2, give a five-pointed
      // star.
      for (int i = 0; i < 10; ++i) {
        const double a = -Pi / 2 + i * Pi / 5;
        const double rr = (i % 2 == 0) ? 12.5 : 5.2;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0) star.moveTo(pt); else star.lineTo(pt);
      }
      star.closeSubpath();
      QRadialGradient g(c - QPointF(3, 4), 14);
      g.setColorAt(0, QColor(0xFF, 0xE4, 0x80));
      g.setColorAt(1, QColor(0xC8, 0x8C, 0x10));
      p.setBrush(g);
      p.setPen(QPen(QColor(0x7A, 0x50, 0x00), 0.8));
      p.drawPath(star);
    }
    p.restore();
  };
  // The back is drawn first and the face card over it; the colour passed with the face card only
  // matters for backs.
  card(-15, QColor(0xB0, 0x12, 0x1E), false);
  card(13, QColor(0, 0, 0), true);
  return img;
}

// The header band of the auxiliary windows: a deep red ribbon with gold
// edges; the window's name is written over it.
QImage headerBand() {
  const int w = 300, h = 64;
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, QColor(0x9A, 0x10, 0x18));
  g.setColorAt(0.5, QColor(0x6A, 0x06, 0x0E));
  g.setColorAt(1, QColor(0x3A, 0x02, 0x06));
  p.fillRect(img.rect(), g);
  QColor gold(0xE0, 0xB4, 0x48);
  p.setPen(QPen(gold, 2));
  p.drawLine(QPointF(0, 3), QPointF(w, 3));
  p.drawLine(QPointF(0, h - 3), QPointF(w, h - 3));
  p.setPen(QPen(QColor(0xE0, 0xB4, 0x48, 110), 1));
  p.drawLine(QPointF(0, 7), QPointF(w, 7));
  p.drawLine(QPointF(0, h - 7), QPointF(w, h - 7));
  // Faint suit marks along the band.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 18));
  // Six faint diamonds, centred at x 25, 75 … 275, spread evenly over the 300-pixel width.
  for (int i = 0; i < 6; ++i) {
    const QPointF c(25 + i * 50, h / 2.0);
    QPolygonF d;
    d << c + QPointF(0, -11) << c + QPointF(8, 0) << c + QPointF(0, 11) << c + QPointF(-8, 0);
    p.drawPolygon(d);
  }
  return img;
}

// Ten corners 36° apart alternating between ro and ri; with rot = 0 the first point is straight
// above c, and rot turns the whole star.
QPainterPath star5(QPointF c, double ro, double ri, double rot = 0) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const double a = -Pi / 2 + rot + i * Pi / 5;
    const double r = (i % 2 == 0) ? ro : ri;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0) path.moveTo(pt); else path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

// End-of-cycle animations, 12 frames of 120x80 side by side: a gold cup in
// turning sparkles (best place), three pulsing stars (top ten), a rain cloud
// (no place).
QImage endStrip(int kind) {
  // kind 0 is the cup, 1 the stars, and any other value the cloud; each of the 12 frames is
  // clipped to its own 120x80 cell.
  constexpr int fw = 120, fh = 80, frames = 12;
  QImage img = Transparent(fw * frames, fh);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor goldLight(0xFF, 0xEC, 0x90), gold(0xE0, 0xAA, 0x22), goldDark(0x8A, 0x5C, 0x08);
  for (int f = 0; f < frames; ++f) {
    p.save();
    p.translate(f * fw, 0);
    p.setClipRect(0, 0, fw, fh);
    const double phase = double(f) / frames;
    if (kind == 0) {
      // Cup.
      QPainterPath cup;
      cup.moveTo(42, 12);
      cup.lineTo(78, 12);
      // Bowl: flat rim at y 12 from x 42 to 78, curving down to (60, 48) where the stem starts.
      cup.cubicTo(78, 38, 68, 46, 60, 48);
      cup.cubicTo(52, 46, 42, 38, 42, 12);
      cup.closeSubpath();
      QLinearGradient g(42, 0, 78, 0);
      g.setColorAt(0, goldLight);
      g.setColorAt(0.5, gold);
      g.setColorAt(1, goldDark);
      p.setPen(QPen(goldDark, 1.2));
      p.setBrush(g);
      p.drawPath(cup);
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(gold, 3));
      // Qt arc angles are in sixteenths of a degree, hence the ×16; the two half arcs are the
      // handles.
      p.drawArc(QRectF(32, 16, 14, 16), 90 * 16, 180 * 16);
      p.drawArc(QRectF(74, 16, 14, 16), -90 * 16, 180 * 16);
      p.setPen(QPen(goldDark, 1));
      p.setBrush(g);
      p.drawRect(QRectF(57, 48, 6, 12));
      p.drawRoundedRect(QRectF(46, 60, 28, 7), 2, 2);
      // Sparkles turning round the cup.
      for (int i = 0; i < 6; ++i) {
        // The ring turns half a turn over phase 0..1; the next loop's frame 0 would be 180° on,
        // exactly three sparkle spacings of 60°, so the loop repeats without a jump.
        const double a = 2 * Pi * (i / 6.0 + phase / 2);
        // Sparkles ride an ellipse of radii 44 and 28 round (60, 38), x 16..104 and y 10..66,
        // inside the cell.
        const QPointF c(60 + 44 * std::cos(a), 38 + 28 * std::sin(a));
        // tw runs from 0.2 to 1.0 twice per cycle and sets both alpha and size; sparkles a third
        // of a cycle apart share a beat.
        const double tw = 0.6 + 0.4 * std::sin(2 * Pi * (phase * 2 + i / 3.0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xF4, 0xB0, qRound(255 * tw)));
        p.drawPath(star5(c, 6 * tw, 2.2 * tw, a));
      }
    } else if (kind == 1) {
      for (int i = 0; i < 3; ++i) {
        // Pulse from 0.5 to 1.0, each star a third of a cycle behind the previous one.
        const double pulse = 0.75 + 0.25 * std::sin(2 * Pi * (phase - i / 3.0));
        // The middle star sits higher (y 34) and is larger (radius 20 against 15).
        const QPointF c(28 + i * 32, i == 1 ? 34 : 44);
        const double r = (i == 1 ? 20 : 15) * pulse;
        QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
        g.setColorAt(0, goldLight);
        g.setColorAt(1, gold);
        p.setPen(QPen(goldDark, 1.2));
        p.setBrush(g);
        p.drawPath(star5(c, r, r * 0.42));
      }
    } else {
      // Rain drops first, under the cloud.
      Rng rng(5);
      p.setPen(QPen(QColor(0x6A, 0x9A, 0xE0), 2, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < 9; ++i) {
        const double x = 30 + i * 7.5 + rng.range(-2, 2);
        // Each drop falls 40·phase and wraps within y 40..80; twelve steps of about 3.3 pixels add
        // up to 40, so the last frame leads back into the first.
        const double y = 40 + std::fmod(rng.range(0, 40) + phase * 40, 40);
        p.drawLine(QPointF(x, y), QPointF(x - 2, y + 6));
      }
      QPainterPath cloud;
      // Winding fill plus simplified merges the overlapping ellipses and rect into one outline, so
      // no inner edges are stroked.
      cloud.setFillRule(Qt::WindingFill);
      cloud.addEllipse(QPointF(44, 32), 16, 12);
      cloud.addEllipse(QPointF(62, 24), 18, 15);
      cloud.addEllipse(QPointF(80, 32), 15, 11);
      cloud.addRoundedRect(QRectF(30, 30, 64, 14), 7, 7);
      cloud = cloud.simplified();
      // The cloud sways up to 2 pixels left and right over the cycle.
      const double drift = 2 * std::sin(2 * Pi * phase);
      cloud.translate(drift, 0);
      QLinearGradient g(0, 8, 0, 44);
      g.setColorAt(0, QColor(0xB8, 0xBE, 0xC8));
      g.setColorAt(1, QColor(0x5A, 0x60, 0x6C));
      p.setPen(QPen(QColor(0x40, 0x44, 0x4C), 1.2));
      p.setBrush(g);
      p.drawPath(cloud);
    }
    p.restore();
  }
  return img;
}

}  // namespace

void GenerateBackground() {
  // Two cloth sizes, 760x500 at unit 1.0 and 1920x922 at unit 1.6, saved in the RGB32 format cloth
  // creates.
  SavePng(cloth(760, 500, 1.0), QStringLiteral("art/FonG_small.png"));
  SavePng(cloth(1920, 922, 1.6), QStringLiteral("art/FonG_large.png"));
}

void GenerateTablePictures() {
  struct Bar { const char* name; QColor colour; };
  const std::array<Bar, 5> bars = {{{"SPBlue", QColor(0x1E, 0x5A, 0xC8)},
                                    {"SPGreen", QColor(0x1E, 0x96, 0x3C)},
                                    {"SPRed", QColor(0xC8, 0x1E, 0x1E)},
                                    {"SPYellow", QColor(0xD2, 0xA0, 0x0A)},
                                    {"SPFiolet", QColor(0x82, 0x32, 0xB4)}}};
  // Each bar colour gets a 160x20 picture and a doubled 320x40 "B" picture.
  for (const Bar& b : bars) {
    const QString name = QString::fromLatin1(b.name);
    SavePng(speechBar(160, 20, b.colour).convertToFormat(QImage::Format_ARGB32),
            QStringLiteral("art/table/%1.png").arg(name));
    SavePng(speechBar(320, 40, b.colour).convertToFormat(QImage::Format_ARGB32),
            QStringLiteral("art/table/%1B.png").arg(name));
  }
  // Every remaining table picture is converted to ARGB32 and saved under art/table/.
  auto save = [](const QImage& img, const QString& name) {
    SavePng(img.convertToFormat(QImage::Format_ARGB32), QStringLiteral("art/table/%1.png").arg(name));
  };
  // Small and "B" pairs double both the pixel size and u, so the B picture is the same design at
  // twice the resolution.
  save(memoFrame(130, 90, 1.0), QStringLiteral("RamkaERSm"));
  save(memoFrame(260, 180, 2.0), QStringLiteral("RamkaERBg"));
  save(plate(130, 90, 1.0, false), QStringLiteral("TabPanel"));
  save(plate(260, 180, 2.0, false), QStringLiteral("TabPanelB"));
  save(plate(130, 70, 1.0, false, QColor(0x14, 0x1E, 0x3C)), QStringLiteral("KonBadge"));
  save(plate(260, 140, 2.0, false, QColor(0x14, 0x1E, 0x3C)), QStringLiteral("KonBadgeB"));
  save(plate(200, 80, 1.0, true), QStringLiteral("RamkaItog"));
  save(plate(400, 160, 2.0, true), QStringLiteral("RamkaItogB"));
  save(stolMat(232, 190, 1.0), QStringLiteral("StolMat"));
  save(stolMat(464, 380, 2.0), QStringLiteral("StolMatB"));
  const QColor red(0xD8, 0x1C, 0x1C), blue(0x1C, 0x5C, 0xD8);
  save(badgeArrow(true, red), QStringLiteral("KonUpRed"));
  save(badgeArrow(true, blue), QStringLiteral("KonUpBlue"));
  save(badgeArrow(false, red), QStringLiteral("KonDownRed"));
  save(badgeArrow(false, blue), QStringLiteral("KonDownBlue"));
  save(timerBadge(QColor(0xD0, 0x18, 0x18)), QStringLiteral("GTimerR"));
  save(timerBadge(QColor(0xF0, 0xC8, 0x20)), QStringLiteral("GTimerY"));
  // Names are zero-padded to two digits: Medal01 … Medal10.
  for (int place = 1; place <= 10; ++place)
    save(medal(place), QStringLiteral("Medal%1").arg(place, 2, 10, QLatin1Char('0')));
  save(zakazStrip(true), QStringLiteral("ZakazUp"));
  save(zakazStrip(false), QStringLiteral("ZakazDown"));
  save(logo(), QStringLiteral("Logo"));
  save(headerBand(), QStringLiteral("GCap300"));
  save(endStrip(0), QStringLiteral("GEndBest"));
  save(endStrip(1), QStringLiteral("GEndGood"));
  save(endStrip(2), QStringLiteral("GEndBads"));
  // The menu clocks: the frame, the time's red digits and separator, and the
  // date panel's seven digit colours with their dot ("M").
  save(clockFrame(), QStringLiteral("GClockBG"));
  const QColor timeColour(0xFF, 0x30, 0x28);
  // The time display uses one red for its ten digits and its separator.
  for (int d = 0; d <= 9; ++d) save(clockDigit(d, timeColour), QStringLiteral("GBClock%1").arg(d));
  save(clockColon(timeColour), QStringLiteral("GBClockP"));
  struct DigitSet { const char* name; QColor colour; };
  const std::array<DigitSet, 7> sets = {{{"GRClock", QColor(0xFF, 0x30, 0x28)},
                                        {"GAClock", QColor(0xFF, 0x9A, 0x1E)},
                                        {"GGClock", QColor(0x3A, 0xFF, 0x5A)},
                                        {"GYClock", QColor(0xFF, 0xEE, 0x30)},
                                        {"GVClock", QColor(0xC0, 0x6A, 0xFF)},
                                        {"GLClock", QColor(0x5A, 0xC8, 0xFF)},
                                        {"GNClock", QColor(0xF0, 0xF0, 0xF0)}}};
  // Each date colour set writes ten digits and, from digit 10, the dot under the suffix M.
  for (const DigitSet& set : sets) {
    const QString name = QString::fromLatin1(set.name);
    for (int d = 0; d <= 9; ++d) save(clockDigit(d, set.colour), name + QString::number(d));
    save(clockDigit(10, set.colour), name + QLatin1Char('M'));
  }
}

// ---------------------------------------------------------------------------
// Cursors

namespace {

// Shadow first: the path filled in black at alpha 80, shifted by (1, 1.2), under save/restore;
// then the path filled and stroked with round caps and joins, leaving the caller's pen and brush
// replaced.
void outlined(QPainter& p, const QPainterPath& path, QColor fill, QColor line, double width) {
  p.save();
  p.translate(1, 1.2);
  p.fillPath(path, QColor(0, 0, 0, 80));
  p.restore();
  p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

QImage arrowCursor() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath a;
  // Outline: down the left edge, in to the notch, along the tail and back up to the corner at (17,
  // 15.2).
  a.moveTo(1.5, 1.5);
  a.lineTo(1.5, 21);
  a.lineTo(6.5, 16.5);
  a.lineTo(10.5, 25.5);
  a.lineTo(14, 24);
  a.lineTo(10.2, 15.2);
  a.lineTo(17, 15.2);
  a.closeSubpath();
  QLinearGradient g(0, 0, 16, 24);
  g.setColorAt(0, QColor(0xFF, 0xF2, 0xB0));
  g.setColorAt(1, QColor(0xE0, 0xA8, 0x30));
  p.save();
  p.translate(1, 1.2);
  p.fillPath(a, QColor(0, 0, 0, 80));
  p.restore();
  p.setPen(QPen(QColor(0x20, 0x10, 0x00), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(a);
  return img;
}

QImage handCursor() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Pointing hand: the index finger up from a rounded fist; tip at (9, 1).
  QPainterPath h;
  h.addRoundedRect(QRectF(6.5, 1, 5, 16), 2.5, 2.5);        // index finger
  h.addRoundedRect(QRectF(11, 10, 4.6, 9), 2.3, 2.3);       // middle finger
  h.addRoundedRect(QRectF(15.2, 11, 4.6, 8.5), 2.3, 2.3);   // ring finger
  h.addRoundedRect(QRectF(19.4, 12.5, 4.2, 7.5), 2.1, 2.1); // little finger
  QPainterPath palm;
  palm.addRoundedRect(QRectF(6.5, 14, 17.1, 13), 5, 5);
  QPainterPath thumb;
  thumb.moveTo(7, 21);
  thumb.cubicTo(3, 17, 1.5, 14.5, 3.2, 13.2);
  thumb.cubicTo(4.8, 12, 6.5, 14, 8.5, 16);
  thumb.closeSubpath();
  // Uniting fingers, palm and thumb and simplifying removes their overlapping edges, so outlined
  // strokes only the outer contour.
  QPainterPath hand = h.united(palm).united(thumb).simplified();
  const QColor skin(0xFF, 0xFF, 0xFF), line(0x10, 0x10, 0x10);
  outlined(p, hand, skin, line, 1.1);
  // Finger creases.
  p.setPen(QPen(QColor(0x10, 0x10, 0x10, 150), 0.9, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(11.3, 15.5), QPointF(11.3, 18));
  p.drawLine(QPointF(15.4, 16), QPointF(15.4, 18.5));
  p.drawLine(QPointF(19.6, 16.5), QPointF(19.6, 19));
  // Gold cuff.
  p.setPen(QPen(line, 1.0));
  p.setBrush(QColor(0xE0, 0xAE, 0x28));
  p.drawRoundedRect(QRectF(8, 26, 14.6, 4.5), 1.5, 1.5);
  return img;
}

// The wait cursor: a card turning over; frame 0 is the still picture.
QImage waitFrame(int frame, int frames) {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // One full turn over the frames; the horizontal scale |cos a| shows the card turning edge-on.
  const double a = 2 * Pi * frame / frames;
  const double sx = std::cos(a);
  p.translate(16, 16);
  // A floor of 0.08 keeps a thin sliver at the edge-on angles instead of a zero-width scale.
  p.scale(std::max(0.08, std::fabs(sx)), 1.0);
  const QRectF r(-10, -14, 20, 28);
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
  // The sign of cos picks the side: with 8 frames, frames 0, 1 and 7 show the face, frames 3, 4
  // and 5 the back, and frames 2 and 6 are near edge-on slivers.
  if (sx >= 0) {
    p.setBrush(QColor(0xFF, 0xFB, 0xEE));
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x14, 0x14));
    QPainterPath heart;
    heart.moveTo(0, 7);
    heart.cubicTo(-9, 0, -6, -8, 0, -3.5);
    heart.cubicTo(6, -8, 9, 0, 0, 7);
    p.drawPath(heart);
  } else {
    // The back uses the same red and gold as the first card back style.
    p.setBrush(QColor(0xB0, 0x12, 0x1E));
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QPen(QColor(0xFF, 0xE2, 0x8A), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 1.5, 1.5);
  }
  return img;
}

QImage editCursor() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath beam;
  beam.moveTo(11, 5);
  beam.quadTo(16, 5, 16, 9);
  beam.quadTo(16, 5, 21, 5);
  beam.moveTo(16, 9);
  beam.lineTo(16, 23);
  beam.moveTo(11, 27);
  beam.quadTo(16, 27, 16, 23);
  beam.quadTo(16, 27, 21, 27);
  beam.moveTo(13, 16);
  beam.lineTo(19, 16);
  p.setBrush(Qt::NoBrush);
  // Same path stroked twice: white at 3.6 then dark at 1.6, leaving a one-pixel white halo on each
  // side so the beam shows on dark grounds too.
  p.setPen(QPen(QColor(255, 255, 255), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(beam);
  p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(beam);
  return img;
}

}  // namespace

void GenerateCursors() {
  auto save = [](const QImage& img, const char* name) {
    SavePng(img.convertToFormat(QImage::Format_ARGB32),
            QStringLiteral("art/cursors/%1.png").arg(QLatin1String(name)));
  };
  save(arrowCursor(), "CURARROW");
  save(handCursor(), "CURHAND");
  // CURWAIT is the still frame 0 of the turning card.
  save(waitFrame(0, 8), "CURWAIT");
  save(editCursor(), "CUREDIT");
  QImage strip = Transparent(32 * 8, 32);
  {
    QPainter p(&strip);
    // The painter lives in its own block so it has finished with the strip before the strip is
    // saved.
    for (int f = 0; f < 8; ++f) p.drawImage(32 * f, 0, waitFrame(f, 8));
  }
  save(strip, "CURWAIT_anim");
}

// ---------------------------------------------------------------------------
// Firework

void GenerateFirework() {
  constexpr int frames = 30, size = 100;
  struct Spark { double vx, vy; QColor colour; double life; };
  // Fixed seed; each spark draws angle, speed and life in that order, so adding or reordering
  // calls changes every later spark.
  Rng rng(2024);
  const std::array<QColor, 5> palette = {QColor(0xFF, 0xD8, 0x40), QColor(0xFF, 0x50, 0x40),
                                         QColor(0x60, 0xC0, 0xFF), QColor(0x80, 0xFF, 0x80),
                                         QColor(0xFF, 0x80, 0xFF)};
  std::vector<Spark> sparks;
  const int rays = 44;
  for (int i = 0; i < rays; ++i) {
    // 44 rays evenly spaced, each jittered by up to ±0.06 rad.
    const double a = 2 * Pi * i / rays + rng.range(-0.06, 0.06);
    const double speed = rng.range(4.4, 5.2);
    sparks.push_back({std::cos(a) * speed, std::sin(a) * speed,
                      palette[static_cast<std::size_t>(i % 5)], rng.range(0.75, 1.0)});
  }
  // An inner ring of slower white sparks.
  for (int i = 0; i < 18; ++i) {
    const double a = 2 * Pi * i / 18 + 0.17;
    // Inner ring: 18 slower sparks turned 0.17 rad, with a fixed life of 0.7.
    sparks.push_back({std::cos(a) * 2.6, std::sin(a) * 2.6, QColor(0xFF, 0xF4, 0xC0), 0.7});
  }
  QImage strip = Transparent(frames * size, size);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  const double gravity = 0.018;
  for (int f = 0; f < frames; ++f) {
    p.save();
    p.translate(f * size, 0);
    p.setClipRect(0, 0, size, size);
    // t = f + 1, so frame 0 already shows the sparks one step out from the centre.
    const double t = f + 1;
    // A bright flash at the start.
    if (f < 4) {
      // Frames 0..3 give flash radii 14, 11.5, 9 and 6.5 with centre alpha 230, 180, 130 and 80;
      // the 16-radius ellipse extends past the gradient, where the transparent end colour fills
      // it.
      QRadialGradient flash(QPointF(50, 50), 14 - f * 2.5);
      flash.setColorAt(0, QColor(255, 255, 230, 230 - f * 50));
      flash.setColorAt(1, QColor(255, 220, 120, 0));
      p.setPen(Qt::NoPen);
      p.setBrush(flash);
      p.drawEllipse(QPointF(50, 50), 16, 16);
    }
    for (const Spark& s : sparks) {
      auto at = [&](double tt) {
        // Air drag slows the sparks; gravity pulls them down.
        const double travel = (1 - std::pow(0.88, tt)) / (1 - 0.88);
        return QPointF(50 + s.vx * travel, 50 + s.vy * travel + gravity * tt * tt);
      };
      // Linear fade reaching 0 at t = 30·life: a spark with life 0.75 is last drawn in frame 21
      // (fade ≈ 0.022), the inner ring with 0.7 in frame 19.
      const double fade = std::clamp(1.0 - t / (frames * s.life), 0.0, 1.0);
      if (fade <= 0) continue;
      const QPointF head = at(t);
      // The trail starts 3 steps back, clamped at 0 so early frames start at the centre, and fades
      // from transparent to the current fade.
      const QPointF tail = at(std::max(0.0, t - 3));
      QLinearGradient trail(tail, head);
      QColor c0 = s.colour, c1 = s.colour;
      c0.setAlphaF(0);
      c1.setAlphaF(fade);
      trail.setColorAt(0, c0);
      trail.setColorAt(1, c1);
      p.setPen(QPen(QBrush(trail), 1.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(tail, head);
      // A glowing head, twinkling in the last third.
      const bool twinkle = t > frames * 0.6 && ((f + static_cast<int>(s.vx * 10)) % 3 == 0);
      const double r = twinkle ? 1.0 : 1.9;
      QRadialGradient glow(head, r * 1.8);
      QColor g = s.colour.lighter(130);
      g.setAlphaF(fade);
      QColor g0 = g;
      g0.setAlphaF(0);
      // Head glow: white core, the lightened colour at a quarter of the radius, transparent edge.
      glow.setColorAt(0, QColor(255, 255, 255, qRound(200 * fade)));
      glow.setColorAt(0.25, g);
      glow.setColorAt(1, g0);
      p.setPen(Qt::NoPen);
      p.setBrush(glow);
      p.drawEllipse(head, r * 1.8, r * 1.8);
    }
    p.restore();
  }
  // Painting must end before the strip is converted and saved.
  p.end();
  SavePng(strip.convertToFormat(QImage::Format_ARGB32), QStringLiteral("art/firework.png"));
}

}  // namespace artgen
