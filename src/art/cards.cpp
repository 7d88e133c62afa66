#include "cards.h"

#include "art_util.h"
#include "suit_symbols.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

constexpr int SmallW = 69, SmallH = 94;      // the inside of a 71x96 card
constexpr int LargeW = 146, LargeH = 198;    // the whole large card
constexpr double DeckW = 71, DeckH = 96;     // one card of the SVG deck

// Deck number 1..25 to the SVG element: 1 is the six of clubs, then nines,
// tens, jacks, queens, kings and aces in the suit order hearts, diamonds,
// clubs, spades.
QString elementOfNumber(int number) {
  if (number == 1) return QStringLiteral("6_club");
  static const std::array<const char*, 6> ranks = {"9", "10", "jack", "queen", "king", "1"};
  static const std::array<const char*, 4> suits = {"heart", "diamond", "club", "spade"};
  const int i = number - 2;
  return QStringLiteral("%1_%2").arg(QLatin1String(ranks[i / 4]), QLatin1String(suits[i % 4]));
}



// A softer, thinner card edge for the large cards; the table draws the small
// cards' outline itself.
QByteArray withFineEdge(QByteArray svg) {
  svg.replace("fill:#ffffff;fill-opacity:1;stroke:#000000;stroke-opacity:1",
              "fill:#ffffff;fill-opacity:1;stroke:#4a4a4a;stroke-opacity:1;stroke-width:0.6");
  return svg;
}

// Renders one element so that the deck's card origin `origin` lands at the
// image's (dx, dy) with scale (sx, sy).
void renderCard(QSvgRenderer& svg, const QString& id, QPointF origin, QPainter& p,
                double sx, double sy, double dx, double dy) {
  const QRectF b = svg.boundsOnElement(id);
  const QRectF target(dx + (b.x() - origin.x()) * sx, dy + (b.y() - origin.y()) * sy,
                      b.width() * sx, b.height() * sy);
  svg.render(&p, id, target);
}

// The Joker of this game is the six of clubs: it keeps its pips and corner
// indices and gets a gold frame inside the edge and a gold star between the
// pip columns, so it is told apart at a glance.
void drawJokerMark(QPainter& p, const QRectF& card, double unit) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor gold(0xC8, 0x96, 0x1E);
  const QColor goldLight(0xF5, 0xD4, 0x6A);
  // Inner frame.
  QPen pen(gold, 1.0 * unit);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF frame = card.adjusted(12.5 * unit, 3.5 * unit, -12.5 * unit, -3.5 * unit);
  // A warm ground inside the frame; multiplying keeps the pips black.
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  p.fillRect(frame, QColor(0xFF, 0xF1, 0xC8));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawRoundedRect(frame, 2 * unit, 2 * unit);
  // Star in the middle column.
  const QPointF c = card.center();
  const double ro = 9.5 * unit, ri = 4.0 * unit;
  QPainterPath star;
  star.addPolygon(StarPolygon(c, ro, ri));
  star.closeSubpath();
  QRadialGradient g(c - QPointF(2 * unit, 3 * unit), ro * 1.3);
  g.setColorAt(0, goldLight);
  g.setColorAt(1, gold);
  p.setBrush(g);
  p.setPen(QPen(QColor(0x7A, 0x50, 0x00), 0.6 * unit));
  p.drawPath(star);
  // "J" under and over the star, in the club colour, readable both ways up.
  QFont f(QStringLiteral("DejaVu Serif"));
  f.setBold(true);
  f.setPixelSize(qMax(7, qRound(8 * unit)));
  p.setFont(f);
  p.setPen(QColor(0x7A, 0x50, 0x00));
  const QRectF above(c.x() - 8 * unit, c.y() - 22 * unit, 16 * unit, 11 * unit);
  p.drawText(above, Qt::AlignCenter, QStringLiteral("J"));
  p.translate(c);
  p.rotate(180);
  p.translate(-c);
  p.drawText(above, Qt::AlignCenter, QStringLiteral("J"));
  p.restore();
}

}  // namespace

bool GenerateClassicSuits(const QString& deckPath) {
  const QByteArray raw = ReadGzip(deckPath);
  QSvgRenderer standard(raw);
  if (raw.isEmpty() || !standard.isValid()) {
    std::fprintf(stderr, "rivlet_artgen: cannot read the card deck %s\n", qPrintable(deckPath));
    return false;
  }
  static const char* const names[4] = {"Cher", "Bubi", "Kres", "Piki"};
  for (int s = 0; s < 4; ++s) {
    const QImage symbol = StandardSuitSymbol(standard, s);
    if (symbol.isNull()) {
      std::fprintf(stderr, "rivlet_artgen: the deck has no suit shape %d\n", s);
      return false;
    }
    const QString base = QStringLiteral("art/suits/") + QLatin1String(names[s]);
    SavePng(SquareSymbol(symbol, 20), base + QStringLiteral(".png"));
    SavePng(SquareSymbol(symbol, 40), base + QStringLiteral("B.png"));
  }
  return true;
}

bool GenerateFaces(const QString& deckPath) {
  const QByteArray raw = ReadGzip(deckPath);
  if (raw.isEmpty()) {
    std::fprintf(stderr, "rivlet_artgen: cannot read the card deck %s\n", qPrintable(deckPath));
    return false;
  }
  QSvgRenderer small(raw);
  QSvgRenderer large(withFineEdge(WithUpscaledPictures(raw)));
  if (!small.isValid() || !large.isValid()) {
    std::fprintf(stderr, "rivlet_artgen: the card deck %s is not a valid SVG\n",
                 qPrintable(deckPath));
    return false;
  }
  for (int n = 1; n <= 25; ++n) {
    const QString id = elementOfNumber(n);
    if (!small.elementExists(id)) {
      std::fprintf(stderr, "rivlet_artgen: the deck has no element %s\n", qPrintable(id));
      return false;
    }
    const QPointF origin = small.boundsOnElement(id).topLeft();
    const QString name = QStringLiteral("%1.png").arg(n, 2, 10, QLatin1Char('0'));

    // Small: the deck's own pixels at 1:1, the outline left to the table.
    QImage s(SmallW, SmallH, QImage::Format_RGB32);
    s.fill(Qt::white);
    {
      QPainter p(&s);
      p.setRenderHint(QPainter::Antialiasing);
      renderCard(small, id, origin, p, 1, 1, -1, -1);
      if (n == 1) drawJokerMark(p, QRectF(-1, -1, DeckW, DeckH), 1.0);
    }
    SavePng(s, QStringLiteral("art/cards/small/") + name);

    // Large: the whole card with its edge, corners transparent.
    QImage l = Transparent(LargeW, LargeH);
    {
      QPainter p(&l);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      const double sx = LargeW / DeckW, sy = LargeH / DeckH;
      renderCard(large, id, origin, p, sx, sy, 0, 0);
      if (n == 1) drawJokerMark(p, QRectF(0, 0, LargeW, LargeH), sx);
    }
    SavePng(l.convertToFormat(QImage::Format_ARGB32), QStringLiteral("art/cards/large/") + name);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Backs

namespace {

struct BackStyle {
  QColor base, deep, line, accent;
  int pattern;  // 0 lattice, 1 crosshatch, 2 diamonds, 3 scales, 4 stars, 5 chequer, 6 medallion
};

// Monday .. Sunday.
const std::array<BackStyle, 7> kBackStyles = {{
    {QColor(0xB0, 0x12, 0x1E), QColor(0x6E, 0x05, 0x0E), QColor(0xF4, 0xC8, 0xC8), QColor(0xFF, 0xE2, 0x8A), 0},
    {QColor(0x1B, 0x3C, 0x8C), QColor(0x0B, 0x1A, 0x4E), QColor(0xB8, 0xCC, 0xF4), QColor(0xFF, 0xFF, 0xFF), 1},
    {QColor(0x14, 0x7A, 0x3C), QColor(0x06, 0x40, 0x1C), QColor(0xC6, 0xEE, 0xC8), QColor(0xF2, 0xE0, 0x90), 2},
    {QColor(0x6C, 0x2A, 0x8E), QColor(0x38, 0x10, 0x52), QColor(0xE0, 0xC8, 0xF0), QColor(0xFF, 0xD8, 0x70), 3},
    {QColor(0x0E, 0x7C, 0x82), QColor(0x04, 0x40, 0x48), QColor(0xC4, 0xEE, 0xEE), QColor(0xFF, 0xFF, 0xFF), 4},
    {QColor(0xC0, 0x5A, 0x10), QColor(0x6A, 0x28, 0x04), QColor(0xFA, 0xDC, 0xB8), QColor(0xFF, 0xF0, 0xC0), 5},
    {QColor(0x12, 0x1E, 0x52), QColor(0x06, 0x0A, 0x26), QColor(0xD8, 0xB8, 0x5A), QColor(0xF6, 0xDA, 0x80), 6},
}};

QPainterPath starPath(QPointF c, double ro, double ri, int points, double rot = -M_PI / 2) {
  QPainterPath path;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = rot + i * M_PI / points;
    const double r = (i % 2 == 0) ? ro : ri;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0) path.moveTo(pt); else path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

// The pattern of one back inside `panel`; u is the size of one design unit
// (1 on the small card, about 2.1 on the large one).
void drawPattern(QPainter& p, const QRectF& panel, const BackStyle& s, double u) {
  QLinearGradient bg(panel.topLeft(), panel.bottomRight());
  bg.setColorAt(0, s.base.lighter(112));
  bg.setColorAt(1, s.base.darker(118));
  p.fillRect(panel, bg);
  const QPointF c = panel.center();
  QColor line = s.line;
  switch (s.pattern) {
    case 0: {  // diagonal lattice with dots at the crossings
      line.setAlphaF(0.55);
      p.setPen(QPen(line, 0.9 * u));
      const double step = 7 * u;
      for (double d = -panel.height(); d < panel.width() + panel.height(); d += step) {
        p.drawLine(QPointF(panel.left() + d, panel.top()),
                   QPointF(panel.left() + d - panel.height(), panel.bottom()));
        p.drawLine(QPointF(panel.left() + d - panel.height(), panel.top()),
                   QPointF(panel.left() + d, panel.bottom()));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(s.accent);
      for (double y = panel.top(); y <= panel.bottom() + step; y += step)
        for (double x = panel.left(); x <= panel.right() + step; x += step) {
          const double ox = std::fmod((y - panel.top()) / step, 2.0) < 1 ? 0 : step / 2;
          p.drawEllipse(QPointF(x + ox, y), 0.9 * u, 0.9 * u);
        }
      break;
    }
    case 1: {  // fine crosshatch and a rosette
      line.setAlphaF(0.35);
      p.setPen(QPen(line, 0.7 * u));
      const double step = 4 * u;
      for (double x = panel.left(); x <= panel.right(); x += step)
        p.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
      for (double y = panel.top(); y <= panel.bottom(); y += step)
        p.drawLine(QPointF(panel.left(), y), QPointF(panel.right(), y));
      p.setPen(QPen(s.accent, 0.9 * u));
      p.setBrush(Qt::NoBrush);
      for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 30);
        p.drawEllipse(QPointF(0, -8 * u), 4 * u, 8 * u);
        p.restore();
      }
      break;
    }
    case 2: {  // concentric diamonds
      p.setBrush(Qt::NoBrush);
      for (int i = 14; i >= 1; --i) {
        const double r = i * 4.2 * u;
        QPolygonF d;
        d << QPointF(c.x(), c.y() - r * 1.35) << QPointF(c.x() + r, c.y())
          << QPointF(c.x(), c.y() + r * 1.35) << QPointF(c.x() - r, c.y());
        QColor l = (i % 2) ? s.line : s.accent;
        l.setAlphaF(i % 2 ? 0.55 : 0.75);
        p.setPen(QPen(l, 1.0 * u));
        p.drawPolygon(d);
      }
      break;
    }
    case 3: {  // fish scales
      line.setAlphaF(0.6);
      p.setPen(QPen(line, 0.8 * u));
      p.setBrush(Qt::NoBrush);
      const double r = 5 * u;
      int row = 0;
      for (double y = panel.top() - r; y < panel.bottom() + r; y += r * 0.9, ++row) {
        const double ox = (row % 2) ? r : 0;
        for (double x = panel.left() - 2 * r + ox; x < panel.right() + 2 * r; x += 2 * r)
          p.drawArc(QRectF(x - r, y - r, 2 * r, 2 * r), 180 * 16, 180 * 16);
      }
      break;
    }
    case 4: {  // small stars in a staggered grid
      p.setPen(Qt::NoPen);
      QColor st = s.line;
      st.setAlphaF(0.7);
      p.setBrush(st);
      const double step = 9 * u;
      int row = 0;
      for (double y = panel.top() + step / 2; y < panel.bottom() + step; y += step * 0.8, ++row)
        for (double x = panel.left() + ((row % 2) ? step / 2 : 0); x < panel.right() + step; x += step)
          p.drawPath(starPath(QPointF(x, y), 2.8 * u, 1.2 * u, 5));
      break;
    }
    case 5: {  // diagonal chequer
      p.save();
      p.translate(c);
      p.rotate(45);
      const double step = 5 * u;
      QColor a = s.deep;
      a.setAlphaF(0.55);
      p.setPen(Qt::NoPen);
      p.setBrush(a);
      const double ext = panel.width() + panel.height();
      int i = 0;
      for (double y = -ext; y < ext; y += step, ++i)
        for (double x = -ext + ((i % 2) ? step : 0); x < ext; x += 2 * step)
          p.drawRect(QRectF(x, y, step, step));
      p.restore();
      break;
    }
    default: {  // deep ground with fine gold rays
      QRadialGradient rg(c, panel.height() * 0.7);
      rg.setColorAt(0, s.base.lighter(150));
      rg.setColorAt(1, s.deep);
      p.fillRect(panel, rg);
      QColor ray = s.accent;
      ray.setAlphaF(0.28);
      p.setPen(QPen(ray, 0.7 * u));
      for (int i = 0; i < 72; ++i) {
        const double a = i * M_PI / 36;
        p.drawLine(c, c + QPointF(std::cos(a), std::sin(a)) * panel.height());
      }
      break;
    }
  }

  // The centre medallion common to all backs.
  const double mr = 11 * u;
  QRadialGradient mg(c - QPointF(mr * 0.3, mr * 0.3), mr * 1.4);
  mg.setColorAt(0, s.base.lighter(135));
  mg.setColorAt(1, s.deep);
  p.setBrush(mg);
  p.setPen(QPen(s.accent, 1.2 * u));
  QPolygonF lozenge;
  lozenge << QPointF(c.x(), c.y() - mr * 1.45) << QPointF(c.x() + mr, c.y())
          << QPointF(c.x(), c.y() + mr * 1.45) << QPointF(c.x() - mr, c.y());
  p.drawPolygon(lozenge);
  p.setPen(Qt::NoPen);
  p.setBrush(s.accent);
  p.drawPath(starPath(c, mr * 0.62, mr * 0.26, 4, 0));
  p.setBrush(s.deep);
  p.drawEllipse(c, mr * 0.16, mr * 0.16);
}

void drawBack(QPainter& p, const QRectF& card, const BackStyle& s, double u, bool ownEdge) {
  p.setRenderHint(QPainter::Antialiasing);
  if (ownEdge) {
    p.setPen(QPen(QColor(0x4A, 0x4A, 0x4A), 0.6 * u));
    p.setBrush(Qt::white);
    p.drawPath(RoundedRect(card.adjusted(0.3 * u, 0.3 * u, -0.3 * u, -0.3 * u), 3 * u));
  } else {
    p.fillRect(card, Qt::white);
  }
  const double margin = 3.5 * u;
  const QRectF panel = card.adjusted(margin, margin, -margin, -margin);
  const QPainterPath panelPath = RoundedRect(panel, 2 * u);
  p.save();
  p.setClipPath(panelPath);
  drawPattern(p, panel, s, u);
  p.restore();
  // Double edge of the panel: dark rim, fine light line inside.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(s.deep, 1.0 * u));
  p.drawPath(panelPath);
  QColor inner = s.accent;
  inner.setAlphaF(0.85);
  p.setPen(QPen(inner, 0.6 * u));
  p.drawPath(RoundedRect(panel.adjusted(2.2 * u, 2.2 * u, -2.2 * u, -2.2 * u), 1.4 * u));
}

}  // namespace

void GenerateBacks() {
  for (int day = 1; day <= 7; ++day) {
    const BackStyle& style = kBackStyles[day - 1];
    const QString name = QStringLiteral("%1.png").arg(day);
    QImage s(SmallW, SmallH, QImage::Format_RGB32);
    {
      QPainter p(&s);
      // The small back is the inside of a 71x96 card, like the small faces.
      p.translate(-1, -1);
      drawBack(p, QRectF(0, 0, DeckW, DeckH), style, 1.0, false);
    }
    SavePng(s, QStringLiteral("art/backs/small/") + name);

    QImage l = Transparent(LargeW, LargeH);
    {
      QPainter p(&l);
      p.scale(LargeW / DeckW, LargeH / DeckH);
      drawBack(p, QRectF(0, 0, DeckW, DeckH), style, 1.0, true);
    }
    SavePng(l.convertToFormat(QImage::Format_ARGB32), QStringLiteral("art/backs/large/") + name);
  }
}

}  // namespace artgen
