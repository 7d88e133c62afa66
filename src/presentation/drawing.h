// Small drawing helpers shared by the table and the dialogs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class QRect;

namespace presentation {

enum class Align { Left, Centre, Right };

// Text once in the colour with every channel halved, one pixel right and
// down, then in the colour: a soft shadow that reads on any background.
// Centre centres between x1 and x2, Right aligns the right edge to x2, Left
// starts at x1; y is the top of the text.
void ShadowText(QPainter& p, const QString& text, int x1, int x2, Align align,
                const QColor& colour, int y);
// Left edge of a text centred between x1 and x2: x1 + round((x2 - x1 - width)/2).
int CentredText(int x1, int x2, int textWidth);
// Left edge of a text that ends at x.
int RightText(int x, int textWidth);

// Fits one line into `width` pixels: the font shrinks a pixel at a time down
// to `minPixelSize`, and what still does not fit loses the end of `text`
// behind an ellipsis. `tail` (a score after a name, say) is never cut; it is
// drawn after the returned text's `text` part. Returns the whole line to draw
// and leaves `font` at the size to draw it with.
QString FitLine(QFont& font, const QString& text, int width, int minPixelSize, const QString& tail = {});

// Bilinear resampling of an RGB or RGBA picture (alpha resampled too).
// Pictures or targets smaller than 2 pixels are returned unchanged; other
// pixel formats give no picture and the error text
// "Only COLOR_RGBALPHA and COLOR_RGB formats are supported".
std::optional<QImage> ResizePng(const QImage& picture, int w, int h, QString* error = nullptr);

// The title recolouring variants 2..7 (1 leaves the picture as it is).
QRgb Recolour(QRgb pixel, int variant);
QImage Recolour(const QImage& picture, int variant);

// A window background of `size`: the colour under the picture stretched over
// it (the colour alone when there is no picture).
QPixmap BackgroundPixmap(QSize size, const QImage& picture, const QColor& colour);

// The ten corners of a five-pointed star with one point straight up: the
// points at `outer` from the centre, the inner corners at innerRatio * outer.
QPolygonF StarPolygon(QPointF centre, double outer, double innerRatio);

}  // namespace presentation
