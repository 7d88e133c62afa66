/*
 * Holds drawing helpers that work only on their arguments and keep no state. They cover text
 * placement (ShadowText builds on CentredText and RightText), fitting a line to a width, bilinear
 * resizing, channel recolouring, star outlines and window backgrounds.
 */
#include "presentation/drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <cmath>
#include <cstdlib>

#include "art/art_util.h"
#include "presentation/layout.h"

namespace presentation {

void ShadowText(QPainter& p, const QString& text, int x1, int x2, Align align,
                const QColor& colour, int y) {
  const int width = p.fontMetrics().horizontalAdvance(text);
  int x = x1;
  if (align == Align::Centre) x = CentredText(x1, x2, width);
  if (align == Align::Right) x = RightText(x2, width);
  // y is the top of the text but drawText wants a baseline, so the font ascent is added.
  const int baseline = y + p.fontMetrics().ascent();
  // Each channel is halved for the shadow, while alpha is kept so a translucent colour keeps its
  // opacity.
  p.setPen(QColor(colour.red() / 2, colour.green() / 2, colour.blue() / 2, colour.alpha()));
  p.drawText(x + 1, baseline + 1, text);
  p.setPen(colour);
  p.drawText(x, baseline, text);
}

QString FitLine(QFont& font, const QString& text, int width, int minPixelSize, const QString& tail) {
  auto wide = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(text + tail); };
  while (font.pixelSize() > minPixelSize && wide(font) > width) font.setPixelSize(font.pixelSize() - 1);
  const QFontMetrics fm(font);
  if (fm.horizontalAdvance(text + tail) <= width) return text + tail;
  // The text gets the width left after the tail. This is clamped to 0 when the tail alone is
  // wider, so the text shrinks to at most an ellipsis while the tail is still appended.
  const int room = std::max(0, width - fm.horizontalAdvance(tail));
  return fm.elidedText(text, Qt::ElideRight, room) + tail;
}

// Example: x1 10, x2 110 and width 40 give (100 - 40) / 2 = 30, so the text starts at 40.
int CentredText(int x1, int x2, int textWidth) { return x1 + RoundEven((x2 - x1 - textWidth) / 2.0); }

int RightText(int x, int textWidth) { return x - textWidth; }

std::optional<QImage> ResizePng(const QImage& picture, int w, int h, QString* error) {
  // Returned as is in any format. The scale factors below divide by w - 1 and h - 1, and a source
  // under 2 pixels has no neighbour to blend with.
  if (picture.width() < 2 || picture.height() < 2 || w < 2 || h < 2) return picture;
  const bool rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_RGB888;
  const bool rgba = picture.format() == QImage::Format_ARGB32 ||
                    picture.format() == QImage::Format_ARGB32_Premultiplied ||
                    picture.format() == QImage::Format_RGBA8888;
  if (!rgb && !rgba) {
    if (error) *error = QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported");
    return std::nullopt;
  }
  // Converted to 32-bit so that each row can be read as QRgb values; RGB888 becomes RGB32.
  const QImage src = picture.convertToFormat(rgba ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QImage out(w, h, src.format());
  // Maps corner to corner: the first target pixel samples source 0 and the last samples the last
  // source pixel. Example: 3 pixels to 5 gives sx = 2 / 4 = 0.5, so target x 3 blends source 1 and
  // 2 half and half.
  const double sx = double(src.width() - 1) / (w - 1);
  const double sy = double(src.height() - 1) / (h - 1);
  for (int y = 0; y < h; ++y) {
    const double fy = y * sy;
    const int y0 = int(fy);
    // At the last row fy lands exactly on the last source row, so the clamp keeps y1 inside the
    // picture.
    const int y1 = std::min(y0 + 1, src.height() - 1);
    const double ty = fy - y0;
    const QRgb* row0 = reinterpret_cast<const QRgb*>(src.constScanLine(y0));
    const QRgb* row1 = reinterpret_cast<const QRgb*>(src.constScanLine(y1));
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double fx = x * sx;
      const int x0 = int(fx);
      const int x1 = std::min(x0 + 1, src.width() - 1);
      const double tx = fx - x0;
      // Blends one channel of the four neighbours, first across x and then across y, and rounds to
      // an integer.
      auto mix = [&](int (*channel)(QRgb)) {
        const double top = channel(row0[x0]) * (1 - tx) + channel(row0[x1]) * tx;
        const double bottom = channel(row1[x0]) * (1 - tx) + channel(row1[x1]) * tx;
        return int(std::lround(top * (1 - ty) + bottom * ty));
      };
      // RGB sources come out fully opaque.
      dst[x] = qRgba(mix(qRed), mix(qGreen), mix(qBlue), rgba ? mix(qAlpha) : 255);
    }
  }
  return out;
}

// Variant 2 changes only reddish pixels, where red is above both green and blue. Example: r 200, g
// 50, b 40 gives nb = 28, so blue becomes 28 and green becomes 28 + 69 = 97. The other variants
// copy or swap channels; alpha is always kept.
QRgb Recolour(QRgb pixel, int variant) {
  int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  switch (variant) {
    case 2:
      if (g < r && b < r) {
        const int nb = RoundEven(0.7 * std::min(b, g));
        g = nb + RoundEven(0.4 * std::abs(r - nb));
        b = nb;
      }
      break;
    case 3: g = r; break;
    case 4: std::swap(r, g); break;
    case 5: {
      const int oldR = r;
      r = b;
      g = oldR;
      b = oldR;
      break;
    }
    case 6: std::swap(r, b); break;
    case 7: b = r; break;
    default: break;
  }
  return qRgba(r, g, b, qAlpha(pixel));
}

QImage Recolour(const QImage& picture, int variant) {
  // Variants outside 2..7 return the picture in its own format; the others return ARGB32.
  if (variant < 2 || variant > 7) return picture;
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] = Recolour(line[x], variant);
  }
  return out;
}

QPolygonF StarPolygon(QPointF centre, double outer, double innerRatio) {
  // The ratio is turned into an absolute inner radius for the art helper.
  return artgen::StarPolygon(centre, outer, outer * innerRatio);
}

QPixmap BackgroundPixmap(QSize size, const QImage& picture, const QColor& colour) {
  // The fill goes down first so the colour shows where the picture is transparent. The picture is
  // stretched over the whole size, without keeping its aspect ratio.
  QPixmap background(size);
  background.fill(colour);
  if (!picture.isNull()) {
    QPainter p(&background);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), background.size()), picture);
  }
  return background;
}

}  // namespace presentation
