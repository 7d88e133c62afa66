// Small helpers shared by the parts of the art generator: writing the files,
// a seeded noise source, pixel-art upscaling and a few painting shortcuts.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdint>

namespace artgen {

// Output root; every writer below puts its file under it.
void SetOutputRoot(const QString& dir);
// Writes a PNG (or fails the whole run with a message).
void SavePng(const QImage& image, const QString& relativePath);
void SaveBytes(const QByteArray& bytes, const QString& relativePath);

// A small deterministic generator so that every build yields the same bytes.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t next();
  double uniform();                       // 0 <= x < 1
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  int between(int lo, int hi);            // both included

 private:
  std::uint64_t m_state;
};

// Smooth value noise in 0..1 with the given cell size, tiled over w x h.
double ValueNoise(double x, double y, std::uint32_t seed);

// Scale2x (EPX) pixel-art doubling: keeps edges crisp and rounds diagonals.
QImage Scale2x(const QImage& src);

// The whole content of a gzip file (an .svgz deck); empty when unreadable.
QByteArray ReadGzip(const QString& path);

// An SVG whose embedded PNG pictures are doubled twice with Scale2x, so that
// resampling them to a large card keeps their edges instead of blurring them.
QByteArray WithUpscaledPictures(const QByteArray& svg);

// A new transparent ARGB image.
QImage Transparent(int w, int h);

// A rounded rectangle path.
QPainterPath RoundedRect(const QRectF& r, double radius);

// A five-pointed star with its first point straight above `centre`: ten
// corners alternating between the outer and the inner radius.
QPolygonF StarPolygon(QPointF centre, double outer, double inner);

// Linear mix of two colours, t in 0..1.
QColor Mix(const QColor& a, const QColor& b, double t);

}  // namespace artgen
