#include "skins.h"

#include "art_util.h"
#include "presentation/button/skin_colours.h"

#include <QPainter>

#include <array>
#include <vector>

namespace artgen {

namespace {

struct SkinSet {
  int height;   // picture height (29, 44, 59)
  int capBase;  // cap width (8, 13, 17)
};
constexpr std::array<SkinSet, 3> kSets = {{{29, 8}, {44, 13}, {59, 17}}};

// The new skin: a dark neutral rim, a red body brightening to a soft gloss at
// the top, and one white sparkle line. Every body colour stays within 180 of
// pure red so the button recolours it; the rim and the sparkle are neutral and
// are left alone by the recolouring of the new family.
std::vector<QRgb> newSkinRows(int h) {
  std::vector<QRgb> rows(h);
  const QColor rim(0x2B, 0x2B, 0x2B);
  const QColor glossTop(0xFF, 0x78, 0x78), glossBottom(0xF0, 0x38, 0x38);
  const QColor bodyTop(0xC8, 0x08, 0x08), bodyBottom(0x9A, 0x00, 0x00);
  const QColor glow(0xD8, 0x20, 0x20);
  const int glossEnd = h * 45 / 100;
  for (int y = 0; y < h; ++y) {
    QColor c;
    if (y == 0 || y == h - 1) {
      c = rim;
    } else if (y == 2 && h >= 40) {
      c = QColor(0xFF, 0xFF, 0xFF);
    } else if (y <= glossEnd) {
      c = Mix(glossTop, glossBottom, double(y - 1) / qMax(1, glossEnd - 1));
    } else if (y < h - 1 - h / 8) {
      c = Mix(bodyTop, bodyBottom, double(y - glossEnd) / qMax(1, h - 1 - h / 8 - glossEnd));
    } else {
      c = Mix(bodyBottom, glow, double(y - (h - 1 - h / 8)) / qMax(1, h / 8));
    }
    rows[y] = c.rgb();
  }
  return rows;
}

// A whole button of width w painted from the row colours, with rounded ends
// outlined in `edge`; the caps and the middle are cut from it.
QImage paintButton(const std::vector<QRgb>& rows, int w, int capBase, QColor edge) {
  const int h = static_cast<int>(rows.size());
  QImage body(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) body.setPixel(x, y, rows[y]);

  const QRectF shape(0, 0, w, h);
  const double rx = capBase, ry = qMin(h / 2.0, capBase * 1.15);
  QPainterPath path;
  path.addRoundedRect(shape, rx, ry);
  {
    // The outline only matters on the curved ends: the first and last rows
    // already are the edge colour.
    QPainter p(&body);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath inner;
    inner.addRoundedRect(shape.adjusted(0.55, 0.55, -0.55, -0.55), rx - 0.55, ry - 0.55);
    p.setPen(QPen(edge, 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);
  }
  QImage mask = Transparent(w, h);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::white);
  }
  {
    QPainter p(&body);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
  }
  return body;
}

void writeSet(QChar family, const SkinSet& s, const std::vector<QRgb>& rows, QColor edge) {
  const int w = 2 * s.capBase + 2;
  const QImage whole = paintButton(rows, w, s.capBase, edge).convertToFormat(QImage::Format_ARGB32);
  const QString stem = QStringLiteral("art/skin/%1%2_").arg(family).arg(s.height);
  SavePng(whole.copy(0, 0, s.capBase, s.height), stem + QStringLiteral("L.png"));
  SavePng(whole.copy(w - s.capBase, 0, s.capBase, s.height), stem + QStringLiteral("R.png"));
  // The middle is the rows themselves, untouched by the outline.
  QImage mid(2, s.height, QImage::Format_ARGB32);
  for (int y = 0; y < s.height; ++y) {
    mid.setPixel(0, y, rows[y] | 0xFF000000u);
    mid.setPixel(1, y, rows[y] | 0xFF000000u);
  }
  SavePng(mid, stem + QStringLiteral("2.png"));
}

}  // namespace

void GenerateSkins() {
  for (const SkinSet& s : kSets) {
    // The classic skin is the button's own gradient table, so a stretched
    // middle matches the table-drawn one line for line.
    writeSet(QLatin1Char('R'), s, presentation::ButtonGradient(s.height + 1), QColor(0x80, 0x00, 0x00));
    writeSet(QLatin1Char('Q'), s, newSkinRows(s.height), QColor(0x2B, 0x2B, 0x2B));
  }
}

}  // namespace artgen
