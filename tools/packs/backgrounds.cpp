// The table backgrounds: ten patterns in seven colours, for the small window
// (760x500) and the larger ones (1920x922). Each pattern is a light map
// painted once per size; the colours multiply it.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <thread>
#include <vector>

#include "art/art_util.h"
#include "builder.h"
#include "presentation/packs/pack_names.h"

namespace packbuild {

namespace {

// The window colours of `BackgroundColour` 0..6, brightened to the middle
// of the light map so the picture keeps the colour's character.
const QColor kColours[7] = {QColor(0x00, 0x80, 0x00), QColor(0x80, 0x00, 0x00),
                            QColor(0x80, 0x40, 0x00), QColor(0x80, 0x80, 0x00),
                            QColor(0x00, 0x80, 0x80), QColor(0x00, 0x00, 0x80),
                            QColor(0x80, 0x00, 0x80)};

double fbm(double x, double y, std::uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * artgen::ValueNoise(x, y, seed + std::uint32_t(o) * 101u);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

// A grey light map (0 dark .. 255 light, about 128 on average) of one pattern.
QImage lightMap(int pattern, const QSize& size) {
  const int w = size.width(), h = size.height();
  // Patterns are drawn in units of the small window so both sizes match.
  const double u = h / 500.0;
  QImage img(size, QImage::Format_RGB32);
  img.fill(QColor(128, 128, 128));
  auto perPixel = [&](auto f) {
    for (int y = 0; y < h; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const int v = std::clamp(int(std::lround(f(x / u, y / u))), 0, 255);
        line[x] = qRgb(v, v, v);
      }
    }
  };
  const double cx = w / u / 2, cy = h / u / 2;
  switch (pattern) {
    case 1:  // Sun: rays from the middle, brighter at the centre
      perPixel([&](double x, double y) {
        const double a = std::atan2(y - cy, x - cx), r = std::hypot(x - cx, y - cy);
        const double rays = 0.5 + 0.5 * std::cos(a * 24);
        return 190 - r * 0.22 + rays * 28 + fbm(x / 40, y / 40, 11, 2) * 20;
      });
      break;
    case 2:  // Felt: fine fuzz
      perPixel([&](double x, double y) {
        return 100 + fbm(x / 3, y / 3, 21, 3) * 50 + fbm(x / 60, y / 60, 22, 2) * 30;
      });
      break;
    case 3:  // Gradient: light in the middle, darker at the edges
      perPixel([&](double x, double y) {
        const double dx = (x - cx) / cx, dy = (y - cy) / cy;
        return 200 - 110 * (dx * dx + dy * dy) * 0.7;
      });
      break;
    case 4:  // Cloth: woven threads
      perPixel([&](double x, double y) {
        const double warp = 0.5 + 0.5 * std::sin(x * 1.6), weft = 0.5 + 0.5 * std::sin(y * 1.6);
        const bool over = (int(x / 2) + int(y / 2)) % 2 == 0;
        return 95 + (over ? warp : weft) * 45 + fbm(x / 8, y / 8, 41, 2) * 25;
      });
      break;
    case 5: {  // Carpet: a tiled lozenge ornament
      perPixel([&](double x, double y) {
        const double tx = std::fmod(x, 50) - 25, ty = std::fmod(y, 50) - 25;
        const double d = std::abs(tx) + std::abs(ty);
        const double ring = std::abs(std::fmod(d, 12) - 6) < 1.6 ? 45 : 0;
        const double dot = std::hypot(tx, ty) < 4 ? 60 : 0;
        return 105 + ring + dot + fbm(x / 4, y / 4, 51, 2) * 20;
      });
      break;
    }
    case 6:  // Tree: wood grain
      perPixel([&](double x, double y) {
        const double n = fbm(x / 180, y / 25, 61, 3);
        const double rings = 0.5 + 0.5 * std::sin((y + n * 60) * 0.35 + fbm(x / 30, y / 30, 62, 2) * 4);
        return 90 + rings * 55 + fbm(x / 2, y / 30, 63, 2) * 20;
      });
      break;
    case 7:  // Casino: felt with a light oval and a printed line around it
      perPixel([&](double x, double y) {
        const double dx = (x - cx) / (cx * 0.82), dy = (y - cy) / (cy * 0.78);
        const double r = std::sqrt(dx * dx + dy * dy);
        const double line = std::abs(r - 1.0) < 0.006 * 760 / cx ? 80 : 0;
        return 150 - r * 45 + line + fbm(x / 3, y / 3, 71, 2) * 25;
      });
      break;
    case 8:  // Pattern: small diamonds in a lattice
      perPixel([&](double x, double y) {
        const double tx = std::fmod(x + 1000, 24) - 12, ty = std::fmod(y + 1000, 32) - 16;
        const double d = std::abs(tx) / 12 + std::abs(ty) / 16;
        return (d < 0.45 ? 165 : d < 0.55 ? 80 : 120) + fbm(x / 5, y / 5, 81, 2) * 15;
      });
      break;
    case 9:  // Silk: soft diagonal sheen
      perPixel([&](double x, double y) {
        const double n = fbm(x / 120, y / 120, 91, 3);
        return 120 + 70 * std::sin((x + y) * 0.012 + n * 6) + fbm(x / 2, y / 40, 92, 2) * 10;
      });
      break;
    default: {  // Ornament: scrolls on a tile
      perPixel([&](double x, double y) {
        const double tx = std::fmod(x, 80) - 40, ty = std::fmod(y, 80) - 40;
        const double r = std::hypot(tx, ty), a = std::atan2(ty, tx);
        const double spiral = std::abs(std::fmod(r - a * 6 + 100, 12.5) - 6.25) < 1.3 && r < 34 ? 55 : 0;
        const double frame = (std::abs(tx) > 38 || std::abs(ty) > 38) ? 30 : 0;
        return 108 + spiral + frame + fbm(x / 6, y / 6, 101, 2) * 18;
      });
      break;
    }
  }
  return img;
}

QImage colourise(const QImage& light, const QColor& colour) {
  QImage out(light.size(), QImage::Format_RGB32);
  const double r = colour.redF(), g = colour.greenF(), b = colour.blueF();
  for (int y = 0; y < light.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(light.constScanLine(y));
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < light.width(); ++x) {
      // 128 gives the colour itself; lighter values lift towards white a little.
      // The light map's contrast is softened so no colour turns garish.
      const double l = 1.0 + (qRed(in[x]) - 128) / 128.0 * 0.5;
      auto ch = [l](double c) {
        const double v = c * l + std::max(0.0, l - 1.0) * 0.25;
        return std::clamp(int(std::lround(v * 255)), 0, 255);
      };
      line[x] = qRgb(ch(r), ch(g), ch(b));
    }
  }
  return out;
}

}  // namespace

void AddBackgrounds(presentation::PackWriter& pack) {
  struct Job {
    int pattern;
    bool large;
    std::vector<QByteArray> jpegs;  // by colour
  };
  std::vector<Job> jobs;
  for (int pattern = 1; pattern <= presentation::kBackgroundPatternCount; ++pattern)
    for (bool large : {false, true}) jobs.push_back({pattern, large, {}});
  // Two workers: the build machines have two cores.
  auto work = [&jobs](std::size_t first) {
    for (std::size_t i = first; i < jobs.size(); i += 2) {
      Job& job = jobs[i];
      const QImage light = lightMap(job.pattern, job.large ? QSize(1920, 922) : QSize(760, 500));
      for (int colour = 0; colour < 7; ++colour)
        job.jpegs.push_back(
            presentation::BuiltInBackground(job.pattern, colour)
                ? QByteArray()
                : JpegBytes(colourise(light, kColours[colour]), job.large ? 82 : 88));
    }
  };
  std::thread second(work, 1);
  work(0);
  second.join();
  for (const Job& job : jobs)
    for (int colour = 0; colour < 7; ++colour)
      if (!job.jpegs[std::size_t(colour)].isEmpty())
        if (!pack.add(presentation::BackgroundResourceName(job.pattern, colour, job.large),
                      presentation::PackEntryKind::Jpeg, job.jpegs[std::size_t(colour)]))
          Fail(QStringLiteral("repeated background name"));
}

}  // namespace packbuild
