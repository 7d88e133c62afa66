// Card designs rendered from the SVG decks of kdegames-card-data-kf5.
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

#include "art/art_util.h"
#include "art/suit_symbols.h"
#include "builder.h"
#include "presentation/packs/pack_names.h"

namespace packbuild {

namespace {

using presentation::FaceDesign;
using presentation::FaceResourceName;
using presentation::SuitSymbolName;

enum class Colours { Own, Tournament };

// Which deck becomes which design. The captions decide: the Egyptian deck is
// "Ancient Egypt", the Skat designs come from the two XSkat decks (the
// tournament one is the French deck in the four tournament colours), the
// Paris pattern is "French", the Tigullio deck "Italian". The others go to
// the caption that describes their look best.
struct DeckSource {
  int design;
  const char* folder;
  const char* file;
  bool pixelArt;  // drawn as embedded small bitmaps: doubled for the large cards
  Colours colours;
};

const DeckSource kDecks[] = {
    {2, "svg-oxygen-white", "oxygen-white.svgz", false, Colours::Own},
    {3, "svg-ancient-egyptians", "Ancient_Egyptians.svgz", false, Colours::Own},
    {5, "svg-nicu-ornamental", "ornamental.svgz", false, Colours::Own},
    {13, "svg-penguins", "penguins.svgz", false, Colours::Own},
    {14, "svg-jolly-royal", "jolly-royal.svgz", false, Colours::Own},
    {24, "svg-nicu-white", "white.svgz", false, Colours::Own},
    {28, "svg-oxygen", "oxygen.svgz", false, Colours::Own},
    {29, "svg-xskat-german", "german.svgz", false, Colours::Own},
    {30, "svg-xskat-french", "french.svgz", true, Colours::Tournament},
    {31, "svg-xskat-french", "french.svgz", true, Colours::Own},
    {34, "svg-dondorf", "dondorf.svgz", false, Colours::Own},
    {36, "svg-oxygen-air", "oxygen-air.svgz", false, Colours::Own},
    {40, "svg-gm-paris", "paris.svgz", false, Colours::Own},
    {46, "svg-tigullio-international", "tigullio-international.svgz", false, Colours::Own},
};

constexpr int kSmallW = 69, kSmallH = 94;
constexpr int kLargeH = 198;



QString elementOf(game::CardCode card) {
  if (card.isSix()) return QStringLiteral("6_club");
  const char* rank = "";
  switch (card.rank) {
    case game::ch::Nine: rank = "9"; break;
    case game::ch::Ten: rank = "10"; break;
    case game::ch::Jack: rank = "jack"; break;
    case game::ch::Queen: rank = "queen"; break;
    case game::ch::King: rank = "king"; break;
    default: rank = "1"; break;
  }
  const char* suit = "";
  switch (card.suit) {
    case game::ch::Hearts: suit = "heart"; break;
    case game::ch::Diamonds: suit = "diamond"; break;
    case game::ch::Clubs: suit = "club"; break;
    default: suit = "spade"; break;
  }
  return QStringLiteral("%1_%2").arg(QLatin1String(rank), QLatin1String(suit));
}

int suitIndexOf(game::CardCode card) {
  switch (card.suit) {
    case game::ch::Hearts: return 0;
    case game::ch::Diamonds: return 1;
    case game::ch::Clubs: return 2;
    default: return 3;
  }
}

// The whole card element stretched to `box` on a transparent picture.
QImage renderElement(QSvgRenderer& svg, const QString& id, QSize box) {
  QImage out = artgen::Transparent(box.width(), box.height());
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  svg.render(&p, id, QRectF(0, 0, box.width(), box.height()));
  return out;
}

// The tournament colours: green spades and yellow-orange diamonds. Pip cards
// change every black (or red) pixel; court cards only their corner indices,
// so the figures keep their own colours.
void toTournamentColours(QImage& img, int suit, bool court) {
  if (suit != 1 && suit != 3) return;
  img = img.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (court) {
        const bool topLeft = x < w * 0.24 && y < h * 0.30;
        const bool bottomRight = x > w * 0.76 && y > h * 0.70;
        if (!topLeft && !bottomRight) continue;
      }
      const QRgb c = line[x];
      const int r = qRed(c), g = qGreen(c), b = qBlue(c), a = qAlpha(c);
      if (a == 0) continue;
      if (suit == 3) {
        // Darkness becomes the green's depth, so antialiased edges stay smooth.
        const int dark = 255 - std::max({r, g, b});
        const int spread = std::max({r, g, b}) - std::min({r, g, b});
        if (dark < 90 || spread > 40) continue;
        const double t = dark / 255.0;
        line[x] = qRgba(int(255 - t * (255 - 0x10)), int(255 - t * (255 - 0x8C)),
                        int(255 - t * (255 - 0x10)), a);
      } else {
        if (!(r > 140 && g < 110 && b < 110)) continue;
        const double t = std::clamp((r - std::max(g, b)) / 200.0, 0.0, 1.0);
        line[x] = qRgba(int(255 - t * (255 - 0xF0)), int(255 - t * (255 - 0xA8)),
                        int(255 - t * 255), a);
      }
    }
  }
}

// This game's joker, the six of clubs: a gold star in the empty middle
// column of the six, with a fine ring, readable on any design.
void drawJokerMark(QImage& img) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double u = img.width() / 71.0;
  const QPointF c(img.width() / 2.0, img.height() / 2.0);
  const double ro = 9.0 * u, ri = 3.8 * u;
  QPainterPath star;
  star.addPolygon(artgen::StarPolygon(c, ro, ri));
  star.closeSubpath();
  p.setPen(QPen(QColor(0xC8, 0x96, 0x1E), 0.9 * u));
  p.setBrush(QColor(255, 250, 230, 200));
  p.drawEllipse(c, ro + 2.2 * u, ro + 2.2 * u);
  QRadialGradient g(c - QPointF(2 * u, 3 * u), ro * 1.3);
  g.setColorAt(0, QColor(0xF5, 0xD4, 0x6A));
  g.setColorAt(1, QColor(0xC8, 0x96, 0x1E));
  p.setBrush(g);
  p.setPen(QPen(QColor(0x7A, 0x50, 0x00), 0.6 * u));
  p.drawPath(star);
}

// A suit symbol cut from the upper pip of the deck's two of that suit: the
// largest patch that differs from the card's ground in the upper middle.
// Null when the cut does not look like one symbol.
QImage cutSuitSymbol(QSvgRenderer& svg, int suit) {
  static const char* const twos[4] = {"2_heart", "2_diamond", "2_club", "2_spade"};
  const QRectF b = svg.boundsOnElement(QLatin1String(twos[suit]));
  if (b.isEmpty()) return {};
  const int w = 300, h = int(std::round(300 * b.height() / b.width()));
  QImage card(w, h, QImage::Format_ARGB32);
  card.fill(Qt::transparent);
  {
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QLatin1String(twos[suit]), QRectF(0, 0, w, h));
  }
  const QRgb ground = card.pixel(w / 2, h / 2);
  auto differs = [&](int x, int y) {
    const QRgb c = card.pixel(x, y);
    if (qAlpha(c) < 128) return 0;
    return std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) +
           std::abs(qBlue(c) - qBlue(ground));
  };
  const int x0 = int(w * 0.25), x1 = int(w * 0.75), y0 = int(h * 0.05), y1 = int(h * 0.47);
  const int rw = x1 - x0, rh = y1 - y0;
  std::vector<int> label(std::size_t(rw * rh), 0);
  int best = 0, bestArea = 0;
  QRect bestBox;
  int next = 0;
  for (int y = 0; y < rh; ++y)
    for (int x = 0; x < rw; ++x) {
      if (label[std::size_t(y * rw + x)] || differs(x0 + x, y0 + y) < 90) continue;
      ++next;
      int area = 0;
      QRect box(x, y, 1, 1);
      std::queue<QPoint> q;
      q.push(QPoint(x, y));
      label[std::size_t(y * rw + x)] = next;
      while (!q.empty()) {
        const QPoint pt = q.front();
        q.pop();
        ++area;
        box = box.united(QRect(pt, QSize(1, 1)));
        const QPoint around[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const QPoint& d : around) {
          const QPoint n = pt + d;
          if (n.x() < 0 || n.y() < 0 || n.x() >= rw || n.y() >= rh) continue;
          int& l = label[std::size_t(n.y() * rw + n.x())];
          if (l || differs(x0 + n.x(), y0 + n.y()) < 90) continue;
          l = next;
          q.push(n);
        }
      }
      if (area > bestArea) {
        bestArea = area;
        best = next;
        bestBox = box;
      }
    }
  if (best == 0 || bestArea < 150) return {};
  const double aspect = double(bestBox.width()) / bestBox.height();
  if (aspect < 0.45 || aspect > 2.2) return {};
  // Touching the search border means the patch is part of a larger picture.
  if (bestBox.left() == 0 || bestBox.top() == 0 || bestBox.right() == rw - 1 ||
      bestBox.bottom() == rh - 1)
    return {};
  const QRect box = bestBox.adjusted(-2, -2, 2, 2);
  QImage out(box.size(), QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x) {
      const int cx = box.x() + x, cy = box.y() + y;
      if (cx < 0 || cy < 0 || cx >= rw || cy >= rh) continue;
      const int d = differs(x0 + cx, y0 + cy);
      if (d < 30) continue;
      const QRgb c = card.pixel(x0 + cx, y0 + cy);
      const int a = std::min(255, d * 255 / 150);
      out.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), std::min(a, qAlpha(c))));
    }
  return out;
}

// The standard deck's plain suit shapes, for the classic design and for
// decks whose pips cannot be cut out.
QImage standardSymbol(QSvgRenderer& standard, int suit) {
  static const char* const ids[4] = {"heart", "diamond", "club", "spade"};
  QImage out = artgen::StandardSuitSymbol(standard, suit);
  if (out.isNull()) Fail(QStringLiteral("the standard deck has no %1").arg(QLatin1String(ids[suit])));
  return out;
}

QSvgRenderer* loadStandard(const QString& path, QByteArray& keep) {
  keep = artgen::ReadGzip(path);
  auto* r = new QSvgRenderer(keep);
  if (!r->isValid()) Fail(QStringLiteral("cannot read the deck ") + path);
  return r;
}

void addDesign(presentation::PackWriter& pack, const DeckSource& src, const QString& deckRoot,
               QSvgRenderer& standard) {
  const QString path = deckRoot + QLatin1Char('/') + QLatin1String(src.folder) + QLatin1Char('/') +
                       QLatin1String(src.file);
  const QByteArray raw = artgen::ReadGzip(path);
  if (raw.isEmpty()) Fail(QStringLiteral("cannot read the deck ") + path);
  QSvgRenderer small(raw);
  std::unique_ptr<QSvgRenderer> largeOwn;
  QSvgRenderer* large = &small;
  if (src.pixelArt) {
    largeOwn = std::make_unique<QSvgRenderer>(artgen::WithUpscaledPictures(raw));
    large = largeOwn.get();
  }
  if (!small.isValid() || !large->isValid()) Fail(QStringLiteral("not a valid SVG: ") + path);

  const presentation::FaceDesignInfo& d = FaceDesign(src.design);
  const QString own = QLatin1String(d.code);
  const QSize largeBox(d.narrow ? 126 : 146, kLargeH);

  for (int n = 1; n <= game::kDeckSize; ++n) {
    const game::CardCode card = game::CardOfNumber(n);
    const QString id = elementOf(card);
    if (!small.elementExists(id)) Fail(QStringLiteral("%1 has no %2").arg(path, id));
    const bool court = card.rank == game::ch::Jack || card.rank == game::ch::Queen ||
                       card.rank == game::ch::King;
    const bool pip = card.rank == game::ch::Nine || card.rank == game::ch::Ten;
    const QString family = QLatin1String(pip                          ? d.pipFamily
                                         : card.rank == game::ch::Ace ? d.aceFamily
                                                                      : d.code);
    for (bool isLarge : {false, true}) {
      const QString name = FaceResourceName(card, src.design, isLarge);
      // Borrowed pips and aces belong to the design that owns their family.
      if (family != own || pack.contains(name)) continue;
      QImage img;
      if (isLarge) {
        img = renderElement(*large, id, largeBox);
      } else {
        // The small card is the inside of a 71x96 card: the deck's card
        // fills that frame and its outermost pixel row is left to the table.
        const QImage full = renderElement(small, id, QSize(71, 96));
        img = QImage(kSmallW, kSmallH, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.drawImage(-1, -1, full);
      }
      if (src.colours == Colours::Tournament) toTournamentColours(img, suitIndexOf(card), court);
      if (card.isSix()) drawJokerMark(img);
      AddPng(pack, name, isLarge ? img.convertToFormat(QImage::Format_ARGB32) : img);
    }
  }

  for (int s = 0; s < 4; ++s) {
    const QString smallName = SuitSymbolName(s, src.design, false);
    if (QLatin1String(d.suitFamily) != own || pack.contains(smallName)) continue;
    QImage symbol = cutSuitSymbol(small, s);
    if (symbol.isNull()) symbol = standardSymbol(standard, s);
    if (src.colours == Colours::Tournament) toTournamentColours(symbol, s, false);
    AddPng(pack, smallName, artgen::SquareSymbol(symbol, 20));
    AddPng(pack, SuitSymbolName(s, src.design, true), artgen::SquareSymbol(symbol, 40));
  }
}

}  // namespace

void AddFaceDesigns(presentation::PackWriter& pack, char packLetter, const QString& deckRoot) {
  QByteArray standardBytes;
  std::unique_ptr<QSvgRenderer> standard(loadStandard(
      deckRoot + QStringLiteral("/svg-standard/standard.svgz"), standardBytes));
  for (const DeckSource& src : kDecks)
    if (FaceDesign(src.design).pack == packLetter) addDesign(pack, src, deckRoot, *standard);
  // Every built design must find all of its names, borrowed ones included.
  for (const DeckSource& src : kDecks) {
    if (FaceDesign(src.design).pack != packLetter) continue;
    for (const QString& name : presentation::FaceDesignNames(src.design))
      if (!pack.contains(name))
        Fail(QStringLiteral("design %1 lacks %2").arg(src.design).arg(name));
  }
}

}  // namespace packbuild
