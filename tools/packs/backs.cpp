// Card back families: painted patterns, the backs of the SVG decks (tinted
// for the weekdays), and the narrow form of the program's classic backs.
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <zlib.h>

#include <cmath>
#include <functional>

#include "art/art_paths.h"
#include "art/art_util.h"
#include "builder.h"
#include "presentation/packs/pack_names.h"

namespace packbuild {

namespace {

using presentation::BackResourceName;
using presentation::ImageSize;

const QSize kSmall(69, 94), kLarge(146, 198), kNarrow(126, 198);

// Monday .. Sunday, and three more for the random families.
const QColor kDayColours[10] = {
    QColor(0xB0, 0x12, 0x1E), QColor(0x1B, 0x3C, 0x8C), QColor(0x14, 0x7A, 0x3C),
    QColor(0x6C, 0x2A, 0x8E), QColor(0x0E, 0x7C, 0x82), QColor(0xC0, 0x5A, 0x10),
    QColor(0x12, 0x1E, 0x52), QColor(0x8A, 0x6A, 0x10), QColor(0x50, 0x50, 0x58),
    QColor(0x9A, 0x1A, 0x6A)};


// A painter for the panel inside a back's white border; u is the size of one
// design unit (1 on the small card).
using PanelPainter = std::function<void(QPainter&, const QRectF& panel, int number, double u)>;

// One back at a size: white card with a grey edge (large sizes: rounded,
// transparent outside), a panel painted by `paint`, a double rim.
QImage paintedBack(const QSize& size, int number, const PanelPainter& paint) {
  // Sizes are compared by value, so only exactly 69x94 takes the small path. Any other size is
  // treated as a large card, with the unit taken from its height: 198 / 96 = 2.0625 for both the
  // large and the narrow card.
  const bool small = size == kSmall;
  // The small back is the inside of a 71x96 card, so its unit is 1.
  const double u = small ? 1.0 : size.height() / 96.0;
  QImage img = artgen::Transparent(size.width(), size.height());
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card(0, 0, size.width(), size.height());
  if (small) {
    p.fillRect(card, Qt::white);
  } else {
    // The pen is centred on the path, so half its 0.6u width spills outward. Insetting the card by
    // 0.3u keeps the whole grey edge inside the picture.
    p.setPen(QPen(QColor(0x4A, 0x4A, 0x4A), 0.6 * u));
    p.setBrush(Qt::white);
    p.drawPath(artgen::RoundedRect(card.adjusted(0.3 * u, 0.3 * u, -0.3 * u, -0.3 * u), 3 * u));
  }
  // Small example: a 2.5 margin turns 69x94 into a 64x89 panel. On the large card the margin is
  // 3.5 * 2.0625 ≈ 7.2 pixels per side.
  const double margin = (small ? 2.5 : 3.5) * u;
  const QRectF panel = card.adjusted(margin, margin, -margin, -margin);
  const QPainterPath panelPath = artgen::RoundedRect(panel, 2 * u);
  // The clip and any pen, brush or transform the painter sets stay between save and restore. The
  // rims drawn afterwards are therefore neither clipped nor restyled by the panel painter.
  p.save();
  p.setClipPath(panelPath);
  paint(p, panel, number, u);
  p.restore();
  // number indexes the ten-entry colour table, so it must lie in 1..10; each panel painter below
  // relies on the same rule.
  const QColor base = kDayColours[number - 1];
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(base.darker(170), 1.0 * u));
  p.drawPath(panelPath);
  // A second, translucent white rim sits 2u inside the dark one.
  p.setPen(QPen(QColor(255, 255, 255, 170), 0.6 * u));
  p.drawPath(artgen::RoundedRect(panel.adjusted(2 * u, 2 * u, -2 * u, -2 * u), 1.4 * u));
  p.end();
  // The white fill covers the whole small card, so its alpha carries nothing and is dropped.
  return small ? img.convertToFormat(QImage::Format_RGB32) : img;
}

// Fills the panel with a diagonal gradient, lighter at the top left and darker at the bottom
// right. Several painters use it as their ground.
void groundGradient(QPainter& p, const QRectF& panel, const QColor& base) {
  QLinearGradient g(panel.topLeft(), panel.bottomRight());
  g.setColorAt(0, base.lighter(120));
  g.setColorAt(1, base.darker(125));
  p.fillRect(panel, g);
}

// Carpet: a border band, a field of small lozenges and a central medallion.
void paintCarpet(QPainter& p, const QRectF& panel, int number, double u) {
  const QColor base = kDayColours[number - 1];
  const QColor gold(0xE8, 0xC8, 0x70);
  groundGradient(p, panel, base);
  // The 6u inset leaves room for the 3.5u triangle band along the top and bottom edges.
  const QRectF field = panel.adjusted(6 * u, 6 * u, -6 * u, -6 * u);
  p.setPen(QPen(gold, 1.2 * u));
  p.setBrush(base.darker(150));
  p.drawRect(field);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(gold.red(), gold.green(), gold.blue(), 150));
  // Lozenge centres sit half a step in, then every 6u. On the small card the field is 52 wide, so
  // centres fall at 3, 9, ..., 51 from its left edge, giving 9 per row.
  const double step = 6 * u;
  for (double y = field.top() + step / 2; y < field.bottom(); y += step)
    for (double x = field.left() + step / 2; x < field.right(); x += step) {
      QPolygonF d;
      d << QPointF(x, y - 1.6 * u) << QPointF(x + 1.2 * u, y) << QPointF(x, y + 1.6 * u)
        << QPointF(x - 1.2 * u, y);
      p.drawPolygon(d);
    }
  // Border band of little triangles.
  p.setBrush(gold);
  // Triangles start every 4u and point 3.5u inward from both the top and bottom edges. The last
  // one may run past the right edge and is cut off by the panel clip.
  for (double x = panel.left(); x < panel.right(); x += 4 * u) {
    QPolygonF t1, t2;
    t1 << QPointF(x, panel.top()) << QPointF(x + 2 * u, panel.top() + 3.5 * u)
       << QPointF(x + 4 * u, panel.top());
    t2 << QPointF(x, panel.bottom()) << QPointF(x + 2 * u, panel.bottom() - 3.5 * u)
       << QPointF(x + 4 * u, panel.bottom());
    p.drawPolygon(t1);
    p.drawPolygon(t2);
  }
  const QPointF c = panel.center();
  QPolygonF med;
  // The 16 points alternate between radius 14u (even i) and 9u (odd i), and y is stretched by 1.3.
  // The result is an eight-pointed star, taller than it is wide.
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    const double r = (i % 2 ? 9 : 14) * u;
    med << QPointF(c.x() + r * std::sin(a), c.y() - r * 1.3 * std::cos(a));
  }
  p.setBrush(base.lighter(140));
  p.setPen(QPen(gold, 1.0 * u));
  p.drawPolygon(med);
  p.setBrush(gold);
  p.drawEllipse(c, 3 * u, 3 * u);
}

// Cross: rows of small crosses in two tones.
void paintCross(QPainter& p, const QRectF& panel, int number, double u) {
  const QColor base = kDayColours[number - 1];
  groundGradient(p, panel, base);
  const double step = 9 * u;
  int row = 0;
  // Rows are 0.75 step apart, and odd rows are shifted half a step. Both loops run one step past
  // the panel so that clipped partial crosses reach every edge.
  for (double y = panel.top() + step / 2; y < panel.bottom() + step; y += step * 0.75, ++row) {
    for (double x = panel.left() + (row % 2 ? step / 2 : 0); x < panel.right() + step; x += step) {
      QPainterPath cross;
      const double a = 1.3 * u, b = 3.6 * u;
      cross.addRect(QRectF(x - a, y - b, 2 * a, 2 * b));
      cross.addRect(QRectF(x - b, y - a, 2 * b, 2 * a));
      // Winding fill counts the overlap of the two bars as inside. simplified() then turns them
      // into a single cross outline.
      cross.setFillRule(Qt::WindingFill);
      p.setPen(Qt::NoPen);
      p.setBrush(row % 2 ? QColor(255, 255, 255, 170) : base.lighter(170));
      p.drawPath(cross.simplified());
    }
  }
}

// Chess: a board of squares, tilted a little, with a lighter centre.
void paintChess(QPainter& p, const QRectF& panel, int number, double u) {
  const QColor base = kDayColours[number - 1];
  p.fillRect(panel, base.lighter(160));
  const double step = 7 * u;
  p.setPen(Qt::NoPen);
  p.setBrush(base.darker(110));
  int i = 0;
  // i and j count rows and columns; a square is dark when i + j is even, which alternates like a
  // chessboard.
  for (double y = panel.top(); y < panel.bottom(); y += step, ++i) {
    int j = 0;
    for (double x = panel.left(); x < panel.right(); x += step, ++j)
      if ((i + j) % 2 == 0) p.drawRect(QRectF(x, y, step, step));
  }
  // A translucent overlay lightens the centre and darkens the corners, with a radius of 0.6 of the
  // panel height.
  QRadialGradient g(panel.center(), panel.height() * 0.6);
  g.setColorAt(0, QColor(255, 255, 255, 60));
  g.setColorAt(1, QColor(0, 0, 0, 70));
  p.fillRect(panel, g);
}

// Diamond: an argyle lattice of overlapping lozenges with fine diagonals.
void paintDiamond(QPainter& p, const QRectF& panel, int number, double u) {
  const QColor base = kDayColours[number - 1];
  groundGradient(p, panel, base);
  // Lozenges are 12u wide and 17u tall, with rows every half height. Odd rows are shifted half a
  // width, so the rows interlock.
  const double w = 12 * u, h = 17 * u;
  int row = 0;
  for (double y = panel.top() - h / 2; y < panel.bottom() + h; y += h / 2, ++row)
    for (double x = panel.left() + (row % 2 ? w / 2 : 0) - w; x < panel.right() + w; x += w) {
      QPolygonF d;
      d << QPointF(x, y - h / 2) << QPointF(x + w / 2, y) << QPointF(x, y + h / 2)
        << QPointF(x - w / 2, y);
      p.setPen(Qt::NoPen);
      p.setBrush(row % 2 ? base.darker(135) : base.lighter(125));
      p.drawPolygon(d);
    }
  p.setPen(QPen(QColor(255, 255, 255, 120), 0.5 * u));
  // The lines are spaced half a lozenge width apart and run with slope w/h, parallel to the
  // lozenge edges. d starts one panel height to the left so that the lines leaning right still
  // cover the left part of the panel.
  for (double d = -panel.height(); d < panel.width() + panel.height(); d += w / 2) {
    p.drawLine(QPointF(panel.left() + d, panel.top()),
               QPointF(panel.left() + d + panel.height() * w / h, panel.bottom()));
    p.drawLine(QPointF(panel.left() + d, panel.top()),
               QPointF(panel.left() + d - panel.height() * w / h, panel.bottom()));
  }
}

// Russian: red and gold folk swirls (berries and leaves) on a dark ground.
void paintRussian(QPainter& p, const QRectF& panel, int number, double u) {
  // Odd numbers get a near-black ground; even numbers get their day colour darkened.
  const QColor ground = number % 2 ? QColor(0x18, 0x10, 0x0C) : kDayColours[number - 1].darker(220);
  p.fillRect(panel, ground);
  const QColor gold(0xE0, 0xA8, 0x30), red(0xC8, 0x20, 0x18);
  const QPointF c = panel.center();
  // The seed depends only on number, and the jitter is drawn in a fixed order. All three sizes of
  // one back therefore place their berries identically, scaled by u.
  artgen::Rng rng(std::uint64_t(1000 + number));
  for (int arm = 0; arm < 6; ++arm) {
    // Six arms lie 60 degrees apart, and the whole figure turns 0.3 rad per number.
    const double a0 = arm * M_PI / 3 + number * 0.3;
    QPainterPath stem;
    stem.moveTo(c);
    // Each step adds 2.6u of radius and 0.12 rad of angle. After 20 steps an arm ends at 52u,
    // having turned 2.4 rad. y is stretched by 1.3, as in the carpet medallion.
    for (int t = 1; t <= 20; ++t) {
      const double r = t * 2.6 * u;
      const double a = a0 + t * 0.12;
      stem.lineTo(c.x() + r * std::cos(a), c.y() + r * 1.3 * std::sin(a));
    }
    p.setPen(QPen(gold, 1.1 * u));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    // At t = 4, 8, ..., 20, five leaves per arm are placed. Each leaf is turned 60 degrees past
    // the spiral's direction, and a red berry is nudged by rng.range(-2, 2) units on each axis.
    for (int t = 4; t <= 20; t += 4) {
      const double r = t * 2.6 * u, a = a0 + t * 0.12;
      const QPointF at(c.x() + r * std::cos(a), c.y() + r * 1.3 * std::sin(a));
      p.save();
      p.translate(at);
      p.rotate(a * 180 / M_PI + 60);
      p.setPen(Qt::NoPen);
      p.setBrush(gold);
      p.drawEllipse(QPointF(0, -2.4 * u), 1.2 * u, 2.6 * u);
      p.restore();
      p.setBrush(red);
      p.setPen(QPen(red.darker(150), 0.4 * u));
      p.drawEllipse(at + QPointF(rng.range(-2, 2) * u, rng.range(-2, 2) * u), 1.8 * u, 1.8 * u);
    }
  }
  p.setBrush(red);
  p.setPen(QPen(gold, 1.0 * u));
  p.drawEllipse(c, 5 * u, 5 * u);
}

// Flowers: one large flower per back, ten kinds by petal count and shape.
void paintFlower(QPainter& p, const QRectF& panel, int number, double u) {
  const QColor base = kDayColours[number - 1];
  QRadialGradient bg(panel.center(), panel.height() * 0.7);
  bg.setColorAt(0, base.lighter(190));
  bg.setColorAt(1, base.lighter(110));
  p.fillRect(panel, bg);
  // Both tables are indexed by number - 1, so each of the ten backs has its own petal count and
  // colour.
  static const int petals[10] = {5, 6, 8, 12, 5, 7, 10, 4, 9, 16};
  static const QRgb petalColours[10] = {0xE04060, 0xF0C020, 0xFFFFFF, 0xF08030, 0xB060E0,
                                        0xFF80A0, 0x40A0F0, 0xE02020, 0xFFE0F0, 0xF0F060};
  const QPointF c = panel.center();
  // Leaves behind.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2E, 0x7D, 0x32));
  for (int i = 0; i < 3; ++i) {
    p.save();
    p.translate(c);
    // Three leaves are spaced 120 degrees apart, and the group turns 30 degrees per number.
    p.rotate(120 * i + 30 * number);
    p.drawEllipse(QPointF(0, -22 * u), 5 * u, 13 * u);
    p.restore();
  }
  const int n = petals[number - 1];
  const QColor pc(petalColours[number - 1]);
  // Petals are longer (17u) on numbers divisible by 3 and narrower when there are more than nine
  // of them. Example: number 4 gives 12 petals, 14u long and 3.2u wide.
  const double len = (number % 3 == 0 ? 17 : 14) * u, wid = (n > 9 ? 3.2 : 5.5) * u;
  // The second layer is turned by half a petal spacing, shrunk to 0.7 and given a lighter inner
  // shade, so it fills the gaps of the first.
  for (int layer = 0; layer < 2; ++layer)
    for (int i = 0; i < n; ++i) {
      p.save();
      p.translate(c);
      p.rotate(360.0 * i / n + layer * 180.0 / n);
      QLinearGradient g(0, 0, 0, -len);
      g.setColorAt(0, pc.darker(layer ? 110 : 140));
      g.setColorAt(1, pc.lighter(115));
      p.setBrush(g);
      p.setPen(QPen(pc.darker(170), 0.5 * u));
      const double scale = layer ? 0.7 : 1.0;
      // The ellipse's centre lies len*scale/2 + 2u out, with a radius of len*scale/2 + 1u. A 14u
      // first-layer petal therefore spans from 1u to 17u from the centre.
      p.drawEllipse(QPointF(0, -len * scale / 2 - 2 * u), wid * scale, len * scale / 2 + 1 * u);
      p.restore();
    }
  QRadialGradient heart(c, 5 * u);
  heart.setColorAt(0, QColor(0xFF, 0xE0, 0x60));
  heart.setColorAt(1, QColor(0xB0, 0x70, 0x10));
  p.setBrush(heart);
  p.setPen(Qt::NoPen);
  p.drawEllipse(c, 4.5 * u, 4.5 * u);
}

// Hue shifted (keeps light and saturation) or, for grey pictures, tinted.
QImage recoloured(const QImage& src, int number) {
  // ARGB32 guarantees one QRgb per pixel, which the scan-line loop below relies on.
  QImage img = src.convertToFormat(QImage::Format_ARGB32);
  const QColor tint = kDayColours[number - 1];
  // The division is integer, so the shifts are 0, 51, 102, ..., 308 degrees for numbers 1..7. For
  // numbers 8..10 the shifts are 360, 411 and 462, which after % 360 rotate like 1..3. Grey pixels
  // still differ, because they take their own tint.
  const int shift = (number - 1) * 360 / 7;
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = QColor::fromRgba(line[x]);
      QColor out;
      // Saturation is on a 0..255 scale, and below 40 a pixel counts as grey. Its value maps to
      // between 0.35 and 1.25 times the tint, and the next line caps each channel at 255.
      if (c.hsvSaturation() < 40) {
        const double l = c.valueF();
        out = QColor::fromRgbF(float(tint.redF() * (0.35 + 0.9 * l)),
                               float(tint.greenF() * (0.35 + 0.9 * l)),
                               float(tint.blueF() * (0.35 + 0.9 * l)));
        out = QColor(std::min(255, out.red()), std::min(255, out.green()), std::min(255, out.blue()));
      } else {
        // Pixels reaching this branch have saturation of 40 or more, so they have a real hue to
        // shift.
        out = QColor::fromHsv((c.hsvHue() + shift) % 360, c.hsvSaturation(), c.value());
      }
      // The source alpha is kept, so transparent corners of large backs stay transparent.
      line[x] = qRgba(out.red(), out.green(), out.blue(), c.alpha());
    }
  }
  return img;
}

// Names one deck file: folder and file are joined under the deck root.
struct DeckBack {
  const char* folder;
  const char* file;
};

// The backs of the decks, for "Other" and as the ground of the tinted families.
const DeckBack kDeckBacks[10] = {
    {"svg-ancient-egyptians", "Ancient_Egyptians.svgz"}, {"svg-dondorf", "dondorf.svgz"},
    {"svg-gm-paris", "paris.svgz"},                      {"svg-jolly-royal", "jolly-royal.svgz"},
    {"svg-nicu-ornamental", "ornamental.svgz"},          {"svg-nicu-white", "white.svgz"},
    {"svg-oxygen-air", "oxygen-air.svgz"},               {"svg-oxygen-white", "oxygen-white.svgz"},
    {"svg-oxygen", "oxygen.svgz"},                       {"svg-xskat-french", "french.svgz"},
};

// A deck's back at one size; the small one is the inside of a 71x96 card.
QImage deckBack(const QString& deckRoot, const DeckBack& deck, const QSize& size) {
  const QString path = deckRoot + QLatin1Char('/') + QLatin1String(deck.folder) + QLatin1Char('/') +
                       QLatin1String(deck.file);
  // A file whose SVG is invalid or has no element called "back" ends the run through Fail.
  const QByteArray raw = artgen::ReadGzip(path);
  QSvgRenderer svg(raw);
  if (!svg.isValid() || !svg.elementExists(QStringLiteral("back")))
    Fail(QStringLiteral("no back in ") + path);
  const bool small = size == kSmall;
  // The small back is rendered at 71x96 and then drawn at (-1, -1) onto a white 69x94 picture,
  // which drops the outermost pixel on every side. Larger sizes are rendered straight into their
  // own box. In both cases the element is stretched to the box.
  const QSize box = small ? QSize(71, 96) : size;
  QImage img = artgen::Transparent(box.width(), box.height());
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&p, QStringLiteral("back"), QRectF(0, 0, box.width(), box.height()));
  }
  if (!small) return img;
  QImage out(kSmall, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(-1, -1, img);
  return out;
}

// Adds every back of one family at all three sizes. make is called with n from 1 to the family's
// count, and AddPng ends the run on a name clash.
void addFamily(presentation::PackWriter& pack, int family,
               const std::function<QImage(int number, const QSize& size)>& make) {
  const int count = presentation::BackCountOf(family);
  for (int n = 1; n <= count; ++n) {
    AddPng(pack, BackResourceName(n, family, ImageSize::Small), make(n, kSmall));
    AddPng(pack, BackResourceName(n, family, ImageSize::Large), make(n, kLarge));
    AddPng(pack, BackResourceName(n, family, ImageSize::Narrow), make(n, kNarrow));
  }
}

}  // namespace

void AddBackFamilies(presentation::PackWriter& pack, const QString& deckRoot) {
  // The classic backs of narrow designs: the program's own large backs,
  // resampled to the narrow card.
  for (int n = 1; n <= 7; ++n) {
    // Family 0 gets only narrow pictures. The program's large back is stretched to 126x198 without
    // keeping its aspect, and a missing back ends the run.
    const QImage large(art::CardBack(n, true));
    if (large.isNull()) Fail(QStringLiteral("the program's back %1 is missing").arg(n));
    AddPng(pack, BackResourceName(n, 0, ImageSize::Narrow),
           large.scaled(kNarrow, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }

  // Adapts a panel painter to the (number, size) signature that addFamily calls.
  auto painted = [](const PanelPainter& paint) {
    return [paint](int n, const QSize& size) { return paintedBack(size, n, paint); };
  };
  // Deck backs are rendered once per size and recoloured per weekday.
  auto tinted = [&deckRoot](const DeckBack& deck) {
    // The map is shared by every copy of the returned lambda. It is keyed by width, and 69, 146
    // and 126 differ, so each size of a deck is rendered once and then recoloured for each number.
    // deckRoot is held by reference, so the lambda may only run while AddBackFamilies does.
    auto cache = std::make_shared<std::map<int, QImage>>();
    return [&deckRoot, deck, cache](int n, const QSize& size) {
      // operator[] inserts a null picture the first time a width is seen, and that null is what
      // triggers the render.
      QImage& base = (*cache)[size.width()];
      if (base.isNull()) base = deckBack(deckRoot, deck, size);
      const QImage img = recoloured(base, n);
      // recoloured returns ARGB32, so the small back is brought back to RGB32 like the painted
      // ones.
      return size == kSmall ? img.convertToFormat(QImage::Format_RGB32) : img;
    };
  };

  addFamily(pack, 1, tinted(kDeckBacks[6]));  // "Medieval-1": the damask of Oxygen Air
  addFamily(pack, 2, tinted(kDeckBacks[9]));  // "Medieval-2": the Tristan back
  addFamily(pack, 3, painted(paintCarpet));
  addFamily(pack, 4, painted(paintCross));
  addFamily(pack, 5, painted(paintChess));
  addFamily(pack, 6, painted(paintDiamond));
  addFamily(pack, 7, tinted(kDeckBacks[3]));  // "Knightly": the royal back
  addFamily(pack, 9, painted(paintFlower));
  // Family 11 shows each deck's back untinted: number n picks deck n - 1 and renders it afresh on
  // every call, without the cache.
  addFamily(pack, 11, [&deckRoot](int n, const QSize& size) {
    return deckBack(deckRoot, kDeckBacks[n - 1], size);
  });
  addFamily(pack, 12, painted(paintRussian));
}

}  // namespace packbuild
