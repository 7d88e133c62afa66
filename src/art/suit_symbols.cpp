/*
 * Renders one suit element of a standard SVG deck into a transparent QImage and fits any such
 * image into a small square. StandardSuitSymbol produces a picture 200 px high. SquareSymbol
 * scales that or any symbol, aspect kept, and centres it inside the margin.
 */
#include "suit_symbols.h"

#include "art_util.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace artgen {

QImage StandardSuitSymbol(QSvgRenderer& standard, int suit) {
  static const char* const ids[4] = {"heart", "diamond", "club", "spade"};
  const QRectF b = standard.boundsOnElement(QLatin1String(ids[suit]));
  if (b.isEmpty()) return {};
  // The width follows the element's aspect ratio: bounds of 50 by 80 give w = round(200 * 50 / 80)
  // = 125.
  const int h = 200, w = int(std::round(h * b.width() / b.height()));
  QImage out = Transparent(w, h);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  standard.render(&p, QLatin1String(ids[suit]), QRectF(0, 0, w, h));
  return out;
}

QImage SquareSymbol(const QImage& symbol, int side) {
  QImage out = Transparent(side, side);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A side of 40 gives a margin of 2, so the symbol is fitted into 36 by 36.
  const int margin = side >= 40 ? 2 : 1;
  const QSize fitted = symbol.size().scaled(side - 2 * margin, side - 2 * margin, Qt::KeepAspectRatio);
  p.drawImage(QRect((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted.width(),
                    fitted.height()),
              symbol);
  return out;
}

}  // namespace artgen
