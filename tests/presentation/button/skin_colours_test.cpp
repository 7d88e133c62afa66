/*
 * Unit tests for the pure colour and geometry helpers behind the skinned button. They cover
 * recolouring a red skin pixel into each scheme with optional lightening, the gradient tables that
 * draw the classic middle, the skin set and cap width chosen for a height, focus-mark sizes and
 * colours, and ties-to-even rounding. Each helper is called directly with literal inputs, and
 * every expectation is an exact integer. A change of rounding or formula therefore shows up as a
 * one-step difference in some channel.
 */
#include "presentation/button/skin_colours.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace presentation {
namespace {

// One scheme with the opaque RGB its recolouring must give for the two reference inputs; the check
// ORs full alpha back in.
struct SchemeCase {
  ButtonScheme scheme;
  QRgb pureRed;  // what #FF0000 becomes
  QRgb pink;     // what #E8ADAD becomes
};

TEST(SkinColours, EverySchemeRecoloursRedAndPink) {
  const std::vector<SchemeCase> cases = {
      {ButtonScheme::Red, 0xFF0000, 0xE8ADAD},
      {ButtonScheme::Green, 0x00FF00, 0xADE8AD},
      {ButtonScheme::Blue, 0x00FFFF, 0xADE8E8},
      {ButtonScheme::Navy, 0x0000FF, 0xADADE8},
      {ButtonScheme::Yellow, 0xFFFF00, 0xE8E8AD},
      {ButtonScheme::Violet, 0xFF00FF, 0xE8ADE8},
      // B' = 0.7 B, G' = B' + 0.4 (R - B'): pink 173 -> 121, 121 + 44 = 165.
      {ButtonScheme::Orange, 0xFF6600, 0xE8A579},
      // (0.7 R, 0, R); 178.5 rounds to the even 178.
      {ButtonScheme::Cards, 0xB200FF, 0xA200E8},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scheme));
    EXPECT_EQ(RecolourPixel(0xFFFF0000u, c.scheme, 0, false), 0xFF000000u | c.pureRed);
    // For Cards the pink input's red 232 becomes 0.7 × 232 = 162.4, which gives the 0xA2 in the
    // expected value.
    EXPECT_EQ(RecolourPixel(0xFFE8ADADu, c.scheme, 0, false), 0xFF000000u | c.pink);
  }
}

TEST(SkinColours, OrangeLeavesColoursThatAreNotRedDominated) {
  // Only colours whose red exceeds both green and blue are turned orange.
  EXPECT_EQ(RecolourPixel(0xFF808080u, ButtonScheme::Orange, 0, false), 0xFF808080u);
  // Red 0x20 is below both other channels here, so Orange passes the pixel through unchanged.
  EXPECT_EQ(RecolourPixel(0xFF20C040u, ButtonScheme::Orange, 0, false), 0xFF20C040u);
}

TEST(SkinColours, LighteningMovesEveryChannelTowardsWhite) {
  const std::vector<std::tuple<int, int, int>> cases = {
      // channel, percent, result
      {0, 0, 0},     {0, 50, 128}, {2, 50, 128}, {3, 50, 129}, {10, 25, 71},
      {100, 0, 100}, {100, 100, 255}, {255, 50, 255}, {200, 10, 206},
  };
  // The expectations fit c + (255 − c) × x / 100 rounded half to even: 2 at 50 % is 128.5 and
  // gives 128, and 200 at 10 % is 205.5 and gives 206.
  for (const auto& [c, x, expected] : cases) EXPECT_EQ(LightenChannel(c, x), expected) << c << " " << x;
  // Pure red at 50 % is #FF8080; a scheme is applied before the lightening.
  EXPECT_EQ(RecolourPixel(0xFFFF0000u, ButtonScheme::Red, 50, false), 0xFFFF8080u);
  // Green first turns the red input into 0x00FF00; lightening then takes 0 to 128 and leaves 255
  // at 255.
  EXPECT_EQ(RecolourPixel(0xFFFF0000u, ButtonScheme::Green, 50, false), 0xFF80FF80u);
}

TEST(SkinColours, RecolouringKeepsAlpha) {
  EXPECT_EQ(qAlpha(RecolourPixel(qRgba(255, 0, 0, 77), ButtonScheme::Navy, 30, false)), 77);
}

TEST(SkinColours, NewSkinKeepsColoursFarFromRed) {
  // Distance from pure red 180 or more: left alone, also by the Cards scheme and the
  // lightening; closer ones are recoloured.
  const QRgb rim = 0xFF2B2B2Bu, white = 0xFFFFFFFFu;
  EXPECT_EQ(RecolourPixel(rim, ButtonScheme::Cards, 50, true), rim);
  EXPECT_EQ(RecolourPixel(white, ButtonScheme::Cards, 0, true), white);
  EXPECT_EQ(RecolourPixel(0xFF4B0000u, ButtonScheme::Cards, 0, true), 0xFF4B0000u);  // 255-75 = 180
  EXPECT_EQ(RecolourPixel(0xFF4C0000u, ButtonScheme::Cards, 0, true), 0xFF35004Cu);  // 179: recoloured
  // 0xC80000 lies within 180 of pure red, so the new skin recolours it and the red channel moves
  // into green.
  EXPECT_EQ(RecolourPixel(0xFFC80000u, ButtonScheme::Green, 0, true), 0xFF00C800u);
  // The classic skin recolours everything.
  EXPECT_EQ(RecolourPixel(white, ButtonScheme::Cards, 0, false), 0xFFB200FFu);
}

// The 30-pixel table has 29 entries, one per row, because the skin stops one row short of the
// button.
TEST(SkinColours, ThirtyPixelGradientIsTheDesignedTable) {
  const std::vector<QRgb> expected = {
      0x800000, 0x110000, 0x875B5B, 0xE8ADAD, 0xDFA3A3, 0xD79999, 0xCF9191, 0xC88888,
      0xC27F7F, 0xBC7575, 0xB86C6C, 0xB46363, 0xB25959, 0xB05050, 0x982424, 0x880000,
      0x900000, 0x990000, 0xA10000, 0xAA0000, 0xB20000, 0xBB0000, 0xC30000, 0xCC0000,
      0xD40000, 0xDD0000, 0xE50000, 0xEE0000, 0x800000};
  const std::vector<QRgb>& t = ButtonGradient(30);
  ASSERT_EQ(t.size(), expected.size());
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i], 0xFF000000u | expected[i]) << i;
}

struct ShapeCase {
  int height;
  QRgb black, pinkTop, pinkBottom, dark, redTop, redBottom;
};

TEST(SkinColours, TallerGradientsFollowTheSameShape) {
  const std::vector<ShapeCase> cases = {
      {45, 0x0B0000, 0xEFB4B4, 0xAF4A4A, 0x992222, 0x880000, 0xF40000},
      {60, 0x090000, 0xF3B7B7, 0xAC4747, 0x962121, 0x840000, 0xF60000},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.height);
    std::vector<QRgb> t = ButtonGradient(c.height);
    ASSERT_EQ(static_cast<int>(t.size()), c.height - 1);
    // Alpha is masked off so that every following comparison is on RGB only.
    for (QRgb& v : t) v &= 0xFFFFFF;
    EXPECT_EQ(t.front(), 0x800000u);
    EXPECT_EQ(t.back(), 0x800000u);
    EXPECT_EQ(t[1], c.black);
    EXPECT_EQ(t[2], c.pinkTop);
    // The single dark line separates the two bands.
    std::size_t dark = 3;
    while (dark < t.size() && t[dark] != c.dark) ++dark;
    ASSERT_LT(dark, t.size() - 1);
    EXPECT_EQ(t[dark - 1], c.pinkBottom);
    EXPECT_EQ(t[dark + 1], c.redTop);
    EXPECT_EQ(t[t.size() - 2], c.redBottom);
    // Pink only must not brighten, so equal neighbours pass, while red must strictly brighten from
    // the row after the dark line's follower up to the row before the final border.
    for (std::size_t i = 3; i < dark; ++i) EXPECT_LE(qRed(t[i]), qRed(t[i - 1])) << "pink fades " << i;
    for (std::size_t i = dark + 2; i + 1 < t.size(); ++i)
      EXPECT_GT(qRed(t[i]), qRed(t[i - 1])) << "red brightens " << i;
  }
  // Only the standard heights have tables; 40 gets an empty one.
  EXPECT_TRUE(ButtonGradient(40).empty());
}

TEST(SkinColours, SkinSetAndCapWidthFollowTheHeight) {
  const std::vector<std::tuple<int, int, int>> cases = {
      // height, skin set, cap width
      {20, 29, 5},  {24, 29, 6},  {30, 29, 8},  {31, 44, 9},  {35, 44, 10},
      {40, 44, 12},  // 13 * 40 / 45 = 11.6
      {45, 44, 13}, {46, 59, 13}, {50, 59, 14}, {60, 59, 17},
      {90, 59, 26},  // 25.5 rounds to the even 26
  };
  // Heights up to 30 take set 29, up to 45 set 44, and anything taller set 59. The cap widths fit
  // the set's cap × h / (set + 1); for example 17 × 50 / 60 = 14.17 gives 14.
  for (const auto& [h, set, cap] : cases) {
    EXPECT_EQ(SkinSetHeight(h), set) << h;
    EXPECT_EQ(SkinCapWidth(h), cap) << h;
  }
  // A name joins R (classic) or Q (new skin), the set height and the part: L, R, or 2 for the
  // middle; a height of 61 still maps to set 59.
  EXPECT_EQ(SkinResource(40, false, 'L'), QStringLiteral(":/art/skin/R44_L.png"));
  EXPECT_EQ(SkinResource(29, true, '2'), QStringLiteral(":/art/skin/Q29_2.png"));
  EXPECT_EQ(SkinResource(61, true, 'R'), QStringLiteral(":/art/skin/Q59_R.png"));
}

TEST(SkinColours, FocusMarksDependOnHeight) {
  const std::vector<std::tuple<int, int, int, int>> frames = {
      // height, dx, dy, corner
      {30, 7, 4, 7}, {45, 9, 5, 9}, {60, 11, 6, 11},
      {20, 4, 3, 6},     // cap 5 * 0.8 = 4
      {40, 10, 5, 10},   // cap 12 * 0.8 = 9.6
      {70, 16, 6, 12},   // cap 20 * 0.8
  };
  // Heights 30, 45 and 60 have their own values, while the other heights derive theirs from the
  // cap width, as the row comments show.
  for (const auto& [h, dx, dy, corner] : frames) {
    const FocusFrame f = ClassicFocusFrame(100, h);
    EXPECT_EQ(f.dx, dx) << h;
    EXPECT_EQ(f.dy, dy) << h;
    EXPECT_EQ(f.corner, corner) << h;
  }
  const std::vector<std::tuple<int, int, int>> dots = {
      // height, diameter, inset
      {20, 3, 4}, {30, 4, 10}, {40, 5, 10}, {45, 5, 13}, {60, 6, 15}, {70, 7, 16}};
  for (const auto& [h, d, inset] : dots) {
    EXPECT_EQ(NewSkinFocusDots(h).diameter, d) << h;
    EXPECT_EQ(NewSkinFocusDots(h).inset, inset) << h;
  }
}

// Classic frame colours and new-skin dot colours per scheme, compared as RGB with alpha masked
// off.
TEST(SkinColours, FocusColoursPerScheme) {
  const std::vector<std::tuple<ButtonScheme, QRgb, QRgb>> cases = {
      {ButtonScheme::Red, 0xFFC8C8, 0xFFFF00},    {ButtonScheme::Green, 0xC8C8FF, 0x0000FF},
      {ButtonScheme::Blue, 0xC8FFC8, 0x0000FF},   {ButtonScheme::Navy, 0xC8FFC8, 0x00FF00},
      {ButtonScheme::Yellow, 0xFFC8C8, 0xFF0000}, {ButtonScheme::Violet, 0xFFFFC8, 0xFFFFFF},
      {ButtonScheme::Orange, 0xFF8040, 0xFFFFFF},  {ButtonScheme::Cards, 0xC8AF32, 0xDCB4FF},
  };
  for (const auto& [scheme, frame, dot] : cases) {
    EXPECT_EQ(ClassicFocusColour(scheme).rgb() & 0xFFFFFF, frame) << static_cast<int>(scheme);
    EXPECT_EQ(NewSkinFocusColour(scheme).rgb() & 0xFFFFFF, dot) << static_cast<int>(scheme);
  }
}

// Exact halves go to the even neighbour in either sign, and other ratios go to the nearest
// integer: 104/10 = 10.4 gives 10, and −106/10 = −10.6 gives −11.
TEST(SkinColours, RoundRatioTiesToEven) {
  EXPECT_EQ(RoundRatio(5, 2), 2);
  EXPECT_EQ(RoundRatio(7, 2), 4);
  EXPECT_EQ(RoundRatio(-5, 2), -2);
  EXPECT_EQ(RoundRatio(-7, 2), -4);
  EXPECT_EQ(RoundRatio(104, 10), 10);
  EXPECT_EQ(RoundRatio(106, 10), 11);
  EXPECT_EQ(RoundRatio(-106, 10), -11);
}

}  // namespace
}  // namespace presentation
