// The colour arithmetic of the skinned push button: the fixed middle
// gradients of the classic skin, the eight colour schemes that turn the red
// skins into other colours, the lightening towards white, and the geometry
// that depends on the button height (skin set, cap width, focus marks).
//
// Everything here is a pure function of its arguments and needs no widgets,
// so the art generator paints the skin pictures from the same tables the
// button draws at run time. Rounding is to the nearest integer with ties to
// the even one, done in integers so that no tie is lost to floating point.
#pragma once

#include <QColor>
#include <QRgb>
#include <QString>

#include <vector>

#include "game/rounding.h"

namespace presentation {

// The colour schemes of the skinned button, in its order (the red skins
// recoloured; Cards keeps the card-style skin).
enum class ButtonScheme { Red, Green, Blue, Navy, Yellow, Violet, Orange, Cards };
// The three standard heights of the skinned button, in pixels.
enum class SkinHeight { Px30, Px45, Px60 };

inline constexpr int kColourSchemeCount = 8;

// The classic middle of a standard-height button, drawn line by line: line y
// (0 .. height - 2) takes entry y. Heights other than 30, 45 and 60 have no
// table (empty result).
const std::vector<QRgb>& ButtonGradient(int height);

// One colour through a scheme and then the lightening (percent 0..100).
// With `newSkin`, colours far from pure red (distance 180 or more) are the new
// skin's rims and gloss and stay as they are. Alpha is kept.
QRgb RecolourPixel(QRgb colour, ButtonScheme scheme, int lightening, bool newSkin);

// c + percent/100 * (255 - c), rounded.
int LightenChannel(int channel, int percent);

// The skin set a button of this height uses: 29, 44 or 59 (the picture
// height of the set), and the base width of its end caps (8, 13, 17).
int SkinSetHeight(int height);
int SkinCapBase(int height);
// The cap width in use: base * height / set's design height, rounded.
int SkinCapWidth(int height);
// Whether the height is one of the three the skins were drawn for.
bool IsStandardHeight(int height);
// Resource name of one skin picture, e.g. ":/art/skin/R44_L.png"; part is
// 'L', 'R' or '2'.
QString SkinResource(int height, bool newSkin, char part);

// The focus mark of the classic skin: an unfilled rounded rectangle inset by
// (dx, dy) from the button's edges with this corner size (ellipse diameter).
struct FocusFrame {
  int dx = 0;
  int dy = 0;
  int corner = 0;
};
FocusFrame ClassicFocusFrame(int width, int height);
QColor ClassicFocusColour(ButtonScheme scheme);

// The focus mark of the new skin: two dots of this diameter, their outer
// edges `inset` pixels in from the ends of the button.
struct FocusDots {
  int diameter = 0;
  int inset = 0;
};
FocusDots NewSkinFocusDots(int height);
QColor NewSkinFocusColour(ButtonScheme scheme);

using game::RoundRatio;

}  // namespace presentation
