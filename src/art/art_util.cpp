/*
 * Helpers for the art generator: writing files under a settable output root, a seeded random
 * generator, smooth value noise, a pixel-art 2x upscaler, small drawing helpers and gzip reading.
 * Any failure to write ends the process with a message on stderr, so callers never check results.
 * WithUpscaledPictures combines them: it finds base64 PNGs embedded in an SVG and replaces each
 * with one scaled up four times by two Scale2x passes.
 */
#include "art_util.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

namespace artgen {

namespace {
// Set by SetOutputRoot and joined with a slash to every relative path.
QString g_root;

void ensureParent(const QString& path) {
  // Creates every missing folder on the way, so writes into new subfolders succeed.
  QDir().mkpath(QFileInfo(path).absolutePath());
}

[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "rivlet_artgen: %s\n", qPrintable(what));
  std::exit(1);
}
}  // namespace

void SetOutputRoot(const QString& dir) { g_root = dir; }

void SavePng(const QImage& image, const QString& relativePath) {
  const QString path = g_root + QLatin1Char('/') + relativePath;
  ensureParent(path);
  // A null image counts as a write failure.
  if (image.isNull() || !image.save(path, "PNG")) fail(QStringLiteral("cannot write ") + path);
}

void SaveBytes(const QByteArray& bytes, const QString& relativePath) {
  const QString path = g_root + QLatin1Char('/') + relativePath;
  ensureParent(path);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    fail(QStringLiteral("cannot write ") + path);
}

std::uint32_t Rng::next() {
  // SplitMix64.
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Divides by 2^32, so the result lies in [0, 1) and never reaches 1.
double Rng::uniform() { return next() / 4294967296.0; }

int Rng::between(int lo, int hi) {
  // Inclusive at both ends, e.g. between(1, 6) adds 1 to next() % 6; hi must not be below lo.
  return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
}

namespace {
double lattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits over their maximum give a value in [0, 1].
  return (h & 0xFFFFFF) / 16777215.0;
}
// Smoothstep, so the noise has zero slope at each lattice point.
double smooth(double t) { return t * t * (3 - 2 * t); }
}  // namespace

double ValueNoise(double x, double y, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const double fx = smooth(x - x0), fy = smooth(y - y0);
  const double a = lattice(x0, y0, seed), b = lattice(x0 + 1, y0, seed);
  const double c = lattice(x0, y0 + 1, seed), d = lattice(x0 + 1, y0 + 1, seed);
  // Bilinear blend of the four corner values with eased weights, e.g. at fx = fy = 0 it returns a
  // exactly.
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

QImage Scale2x(const QImage& srcIn) {
  const QImage src = srcIn.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width(), h = src.height();
  QImage out(w * 2, h * 2, QImage::Format_ARGB32);
  auto px = [&](int x, int y) {
    // Pixels outside the image repeat the edge, so border pixels compare with themselves.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return src.pixel(x, y);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = px(x, y), a = px(x, y - 1), b = px(x + 1, y), c = px(x - 1, y),
                 d = px(x, y + 1);
      QRgb e0 = p, e1 = p, e2 = p, e3 = p;
      // A quarter takes a neighbour's colour only where two adjacent neighbours agree and the
      // opposite ones differ, so diagonal edges become half-pixel steps instead of whole blocks.
      if (c == a && c != d && a != b) e0 = a;
      if (a == b && a != c && b != d) e1 = b;
      if (d == c && d != b && c != a) e2 = c;
      if (b == d && b != a && d != c) e3 = d;
      out.setPixel(2 * x, 2 * y, e0);
      out.setPixel(2 * x + 1, 2 * y, e1);
      out.setPixel(2 * x, 2 * y + 1, e2);
      out.setPixel(2 * x + 1, 2 * y + 1, e3);
    }
  }
  return out;
}

QImage Transparent(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QPainterPath RoundedRect(const QRectF& r, double radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}

QPolygonF StarPolygon(QPointF centre, double outer, double inner) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    // Starts straight up and alternates outer and inner radius every 36 degrees, giving five
    // points.
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double r = (i % 2 == 0) ? outer : inner;
    star << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
  }
  return star;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  // Each of the four channels is interpolated linearly: t 0 gives a, t 1 gives b.
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                          a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t,
                          a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QByteArray ReadGzip(const QString& path) {
  QByteArray out;
  gzFile f = gzopen(QFile::encodeName(path).constData(), "rb");
  // A file that cannot be opened gives an empty array.
  if (!f) return out;
  char buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, n);
  gzclose(f);
  return out;
}

QByteArray WithUpscaledPictures(const QByteArray& svg) {
  static const QByteArray marker = "data:image/png;base64,";
  QByteArray out;
  out.reserve(svg.size() * 3);
  qsizetype pos = 0;
  for (;;) {
    const qsizetype at = svg.indexOf(marker, pos);
    if (at < 0) break;
    const qsizetype start = at + marker.size();
    const qsizetype end = svg.indexOf('"', start);
    if (end < 0) break;
    QByteArray data = svg.mid(start, end - start);
    // Embedded base64 may be wrapped across lines, so whitespace is removed before decoding.
    data.replace('\n', "").replace(' ', "").replace('\r', "");
    QImage img = QImage::fromData(QByteArray::fromBase64(data), "PNG");
    out.append(svg.mid(pos, start - pos));
    // Data that does not decode as PNG is copied unchanged.
    if (img.isNull()) {
      out.append(svg.mid(start, end - start));
    } else {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      Scale2x(Scale2x(img)).save(&buffer, "PNG");
      out.append(png.toBase64());
    }
    // Resumes at the closing quote, which the next copy or the tail includes.
    pos = end;
  }
  out.append(svg.mid(pos));
  return out;
}

}  // namespace artgen
