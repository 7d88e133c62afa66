/*
 * Computes the skinned button's colours and geometry as pure functions. ButtonGradient serves
 * three tables for the classic middle: the 30-pixel one copied from a fixed list, and the 45 and
 * 60 ones built by buildGradient from a GradientShape, with mix() interpolating each band.
 * RecolourPixel maps a skin pixel through a scheme and then LightenChannel. The height helpers
 * derive the skin set, cap width and focus marks, with fixed values at the standard heights and
 * cap-width proportions elsewhere.
 */
#include "presentation/button/skin_colours.h"

#include <array>
#include <cmath>

namespace presentation {

namespace {

// The table of the 30-pixel button, as designed.
constexpr std::array<QRgb, 29> kGradient30 = {
    0x800000, 0x110000, 0x875B5B, 0xE8ADAD, 0xDFA3A3, 0xD79999, 0xCF9191, 0xC88888,
    0xC27F7F, 0xBC7575, 0xB86C6C, 0xB46363, 0xB25959, 0xB05050, 0x982424, 0x880000,
    0x900000, 0x990000, 0xA10000, 0xAA0000, 0xB20000, 0xBB0000, 0xC30000, 0xCC0000,
    0xD40000, 0xDD0000, 0xE50000, 0xEE0000, 0x800000};

// The taller tables have the same shape: a maroon line, a near-black line, a
// pink band fading down, one darker line, a red band brightening downwards
// and a maroon line. The pink band takes the same share of the two bands as
// in the 30-pixel table (11 of 24 lines).
struct GradientShape {
  // The table built from a shape gets height - 1 entries, one per skin row.
  int height;
  QRgb black;
  QRgb pinkTop, pinkBottom;
  // Only the pink band's length is given; the red band takes the lines left over.
  int pinkLines;
  QRgb dark;
  QRgb redTop, redBottom;
};

constexpr GradientShape kShape45 = {45, 0x0B0000, 0xEFB4B4, 0xAF4A4A, 18,
                                    0x992222, 0x880000, 0xF40000};
constexpr GradientShape kShape60 = {60, 0x090000, 0xF3B7B7, 0xAC4747, 25,
                                    0x962121, 0x840000, 0xF60000};

QRgb mix(QRgb a, QRgb b, int i, int n) {
  // Entry i of n (0 .. n-1) on the straight line from a to b.
  auto channel = [&](int ca, int cb) {
    // Dividing by n - 1 puts entry 0 exactly on a and entry n - 1 exactly on b. Example: 0xEF
    // (239) to 0xAF (175) with n = 18 and i = 9 gives 239 + round(-576 / 17 = -33.9) = 205.
    return ca + RoundRatio(static_cast<long long>(cb - ca) * i, n - 1);
  };
  return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)),
              channel(qBlue(a), qBlue(b)));
}

std::vector<QRgb> buildGradient(const GradientShape& s) {
  const int lines = s.height - 1;
  // For kShape45 there are 44 lines: 4 single lines and 18 pink leave 22 red; kShape60 gives 59 -
  // 4 - 25 = 30.
  const int redLines = lines - 4 - s.pinkLines;
  std::vector<QRgb> t;
  t.reserve(lines);
  t.push_back(0x800000);
  t.push_back(s.black);
  for (int i = 0; i < s.pinkLines; ++i) t.push_back(mix(s.pinkTop, s.pinkBottom, i, s.pinkLines));
  t.push_back(s.dark);
  for (int i = 0; i < redLines; ++i) t.push_back(mix(s.redTop, s.redBottom, i, redLines));
  t.push_back(0x800000);
  // The constants carry no alpha byte; OR-ing in 0xFF000000 makes every entry opaque.
  for (QRgb& c : t) c |= 0xFF000000u;
  return t;
}

}  // namespace

const std::vector<QRgb>& ButtonGradient(int height) {
  // Each table is built once, on the first call, and the returned reference stays valid for the
  // program's life; other heights share the empty vector.
  static const std::vector<QRgb> t30 = [] {
    std::vector<QRgb> t(kGradient30.begin(), kGradient30.end());
    for (QRgb& c : t) c |= 0xFF000000u;
    return t;
  }();
  static const std::vector<QRgb> t45 = buildGradient(kShape45);
  static const std::vector<QRgb> t60 = buildGradient(kShape60);
  static const std::vector<QRgb> none;
  switch (height) {
    case 30: return t30;
    case 45: return t45;
    case 60: return t60;
    default: return none;
  }
}

int LightenChannel(int channel, int percent) {
  // Example: channel 100 at 50 % gives 100 + round(7750 / 100 = 77.5) = 178, the tie going to the
  // even 78. At 0 % the channel is unchanged; at 100 % it becomes 255.
  return channel + RoundRatio(static_cast<long long>(percent) * (255 - channel), 100);
}

QRgb RecolourPixel(QRgb colour, ButtonScheme scheme, int lightening, bool newSkin) {
  int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
  const int a = qAlpha(colour);
  if (newSkin) {
    const int dr = r - 255;
    // The distance is compared squared to avoid a root: white lies at 255² + 255² = 130050 ≥ 32400
    // and is kept, while (128, 0, 0) lies at 127² = 16129 and is recoloured.
    if (dr * dr + g * g + b * b >= 180 * 180) return colour;
  }
  int nr = r, ng = g, nb = b;
  // The schemes copy or swap channels of the red original; Red keeps them, so red at zero
  // lightening comes back unchanged.
  switch (scheme) {
    case ButtonScheme::Red: break;
    case ButtonScheme::Green: nr = g; ng = r; nb = b; break;
    case ButtonScheme::Blue: nr = b; ng = r; nb = r; break;
    case ButtonScheme::Navy: nr = b; ng = g; nb = r; break;
    case ButtonScheme::Yellow: nr = r; ng = r; nb = b; break;
    case ButtonScheme::Violet: nr = r; ng = g; nb = r; break;
    case ButtonScheme::Orange:
      // Only red-dominant pixels change: (200, 40, 40) gets blue round(28.0) = 28 and green 28 +
      // round(68.8) = 97, giving (200, 97, 28).
      if (g < r && b < r) {
        nb = RoundRatio(7LL * b, 10);
        ng = nb + RoundRatio(4LL * (r - nb), 10);
      }
      break;
    case ButtonScheme::Cards:
      nr = RoundRatio(7LL * r, 10);
      ng = 0;
      nb = r;
      break;
  }
  // Lightening comes after the scheme, so it brightens the recoloured channels; alpha passes
  // through untouched.
  if (lightening != 0) {
    nr = LightenChannel(nr, lightening);
    ng = LightenChannel(ng, lightening);
    nb = LightenChannel(nb, lightening);
  }
  return qRgba(nr, ng, nb, a);
}

int SkinSetHeight(int height) {
  if (height <= 30) return 29;
  if (height <= 45) return 44;
  return 59;
}

int SkinCapBase(int height) {
  switch (SkinSetHeight(height)) {
    case 29: return 8;
    case 44: return 13;
    default: return 17;
  }
}

int SkinCapWidth(int height) {
  // Example: height 40 uses the 44 set with base 13, so 13 × 40 / 45 = 11.6 rounds to 12. At the
  // standard heights the result equals the base, e.g. 8 × 30 / 30 = 8.
  const int design = SkinSetHeight(height) + 1;
  return RoundRatio(static_cast<long long>(SkinCapBase(height)) * height, design);
}

bool IsStandardHeight(int height) { return height == 30 || height == 45 || height == 60; }

QString SkinResource(int height, bool newSkin, char part) {
  return QStringLiteral(":/art/skin/%1%2_%3.png")
      .arg(newSkin ? QLatin1Char('Q') : QLatin1Char('R'))
      .arg(SkinSetHeight(height))
      .arg(QLatin1Char(part));
}

FocusFrame ClassicFocusFrame(int /*width*/, int height) {
  switch (height) {
    case 30: return {7, 4, 7};
    case 45: return {9, 5, 9};
    case 60: return {11, 6, 11};
    default: break;
  }
  // Other heights take a band by height and an inset of 80 % of the cap width: at height 40, cap
  // width 12 gives dx = round(9.6) = 10, dy = 5 and corner 10.
  const int b = height <= 20 ? 3 : height <= 30 ? 4 : height <= 60 ? 5 : 6;
  return {RoundRatio(8LL * SkinCapWidth(height), 10), b, 2 * b};
}

QColor ClassicFocusColour(ButtonScheme scheme) {
  switch (scheme) {
    case ButtonScheme::Red:
    case ButtonScheme::Yellow: return QColor(0xFF, 0xC8, 0xC8);
    case ButtonScheme::Green: return QColor(0xC8, 0xC8, 0xFF);
    case ButtonScheme::Blue:
    case ButtonScheme::Navy: return QColor(0xC8, 0xFF, 0xC8);
    case ButtonScheme::Violet: return QColor(0xFF, 0xFF, 0xC8);
    case ButtonScheme::Orange: return QColor(0xFF, 0x80, 0x40);
    case ButtonScheme::Cards: return QColor(0xC8, 0xAF, 0x32);
  }
  // Reached only for a value outside the named schemes, falling back to the Red colour.
  return QColor(0xFF, 0xC8, 0xC8);
}

FocusDots NewSkinFocusDots(int height) {
  const int d = height < 21 ? 3 : height <= 30 ? 4 : height <= 45 ? 5 : height <= 60 ? 6 : 7;
  int inset;
  switch (height) {
    case 30: inset = 10; break;
    case 45: inset = 13; break;
    case 60: inset = 15; break;
    // Example: height 20 has diameter 3, cap width round(160 / 30) = 5 and inset round(4.0) = 4.
    default: inset = RoundRatio(8LL * SkinCapWidth(height), 10); break;
  }
  return {d, inset};
}

QColor NewSkinFocusColour(ButtonScheme scheme) {
  switch (scheme) {
    case ButtonScheme::Red: return QColor(0xFF, 0xFF, 0x00);
    case ButtonScheme::Yellow: return QColor(0xFF, 0x00, 0x00);
    case ButtonScheme::Green:
    case ButtonScheme::Blue: return QColor(0x00, 0x00, 0xFF);
    case ButtonScheme::Navy: return QColor(0x00, 0xFF, 0x00);
    case ButtonScheme::Violet:
    case ButtonScheme::Orange: return QColor(0xFF, 0xFF, 0xFF);
    case ButtonScheme::Cards: return QColor(0xDC, 0xB4, 0xFF);
  }
  return QColor(0xFF, 0xFF, 0x00);
}

}  // namespace presentation
