// The designs of the auxiliary windows (Options, history, ...): which design
// a window shows, the graphics pack's pictures the third and the dark design
// need, and the pieces every such window draws the same way (the caption
// band of the second design, the dark design's colours). A window copies the
// settings it needs into an AuxLook when it is created and never writes them
// back. GUI thread only (pictures become pixmaps).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "presentation/packs/pack_locator.h"
#include "presentation/packs/resource_pack.h"

namespace records {
struct ProgramSettings;
}

namespace presentation {

// One of the user's font roles: the face chosen in the Options window and its
// size in percent. An empty or missing face falls back to the window's own.
struct AuxFont {
  QString family;
  int percent = 100;
};

// The auxiliary design in force: light design 1..3, or the dark one.
struct AuxLook {
  int design = 2;     // 1..3; kept while dark is on
  bool dark = false;  // the dark design
  bool newSkin = false;  // the new skin of the card-style buttons
  PackLocator packs;  // where the graphics pack is looked for
  AuxFont large, small, fixed;  // the roles FontLarge, FontSmall, FontSpecial1
};

// The font of a role at `pixels` for 100 percent: the user's face first, then
// `fallbacks`; the size scaled as the role's percent asks.
QFont AuxFontOf(const AuxFont& role, const QStringList& fallbacks, int pixels, bool bold);

AuxLook AuxLookFrom(const records::ProgramSettings& settings, const PackLocator& packs);

// The dark design's gold text (#C8AF32) and its panel colour (#8800E2).
QColor DarkGold();
QColor DarkPanel();

// The pictures of the graphics pack "ZelCGraph1.dll", opened once for the
// life of the object. A missing, damaged or absent picture reads as null.
class GraphicsPictures {
 public:
  explicit GraphicsPictures(const PackLocator& packs);
  bool isOpen() const { return m_open; }
  QImage picture(const QString& name);
  // `name` + the current language's code, else `name` + "Eng".
  QImage languagePicture(const QString& name);

 private:
  ResourcePack m_pack;
  bool m_open = false;
};

// The square frames of a horizontal strip, left to right; a strip narrower
// than one frame gives none.
QVector<QPixmap> SplitStrip(const QImage& strip, int frameSize);

// The caption band of the second light design: the program's "GCap300"
// stretched to `size` (its rounded ends kept, the middle drawn out) and the
// caption in capitals centred over it in `font` (made smaller when the
// caption would not fit), with a shadow.
QPixmap CaptionBand(const QString& caption, QSize size, const QFont& font, const QColor& colour);

}  // namespace presentation
