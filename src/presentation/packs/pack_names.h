// The names of the packs and of the pictures in them: which pack holds a
// card design, a back family or a background, and the resource name under
// which each face, back, suit symbol and background is found. Both the pack
// builder and the loaders spell names only through these functions, so the
// two cannot drift apart. Pure functions over constant tables; names are
// matched without regard to case by the pack reader.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

#include "game/cards.h"

namespace presentation {

// The pack files, by the names users know them by.
inline constexpr const char* kPackCardsA = "ZelCards06A.dll";
inline constexpr const char* kPackCardsB = "ZelCards06B.dll";
inline constexpr const char* kPackCardsC = "ZelCards06C.dll";
inline constexpr const char* kPackBackgrounds = "ZelBackG03.dll";
inline constexpr const char* kPackGraphics = "ZelCGraph1.dll";
inline constexpr const char* kPackCalendar = "ZelCalendar01.dll";
inline constexpr const char* kPackVoice = "ZelCVoice3.dll";
inline constexpr const char* kPackRadio = "ZelRadio02.dll";
inline constexpr const char* kRadioList = "ZelRadio.rad";

// Every file the download buttons can fetch, in the order of the DLL tab.
const QStringList& DownloadableFiles();

inline constexpr int kFaceDesignCount = 48;  // 0..47
inline constexpr int kBackFamilyCount = 13;  // 0..12
inline constexpr int kBackgroundPatternCount = 10;  // 1..10 (0: no picture)
inline constexpr int kBackgroundColourCount = 7;    // 0..6

struct FaceDesignInfo {
  int number;
  const char* code;      // three letters; "" for the classic design
  const char* caption;   // English caption (the word table has all languages)
  char pack;             // 'A', 'B', 'C'; 0 for the program's own
  bool narrow;
  const char* pipFamily;   // family of the nine and ten
  const char* aceFamily;   // family of the aces
  const char* suitFamily;  // family of the small suit symbols
};

// The table of designs 0..47; out-of-range numbers give design 0.
const FaceDesignInfo& FaceDesign(int design);
bool NarrowDesign(int design);
// The pack file of a design; empty for the classic design.
QString FacePackOf(int design);

enum class ImageSize { Small, Large, Narrow };

// Resource name of a face: suit + rank + family + suffix, with the design's
// borrowed pips and aces ("Kr3QMedB", "Ch09", "Bu5AB"). The six of clubs is
// the special card "Po01" + family + suffix. Empty for the empty card.
QString FaceResourceName(game::CardCode card, int design, bool large);
// Suit symbols: suit index 0..3 (hearts, diamonds, clubs, spades); "Cher",
// "Bubi", "Kres", "Piki" + the design's suit family (its pip family, "Mod"
// for design 11), the large ones with "B" after it.
QString SuitSymbolName(int suit, int design, bool large);
// The names a design needs, faces and suit symbols, for both sizes.
QStringList FaceDesignNames(int design);

struct BackFamilyInfo {
  int number;
  const char* code;
  const char* caption;
  int backs;  // 7, or 10 for the random families 8..11
};
const BackFamilyInfo& BackFamily(int family);
bool RandomBackFamily(int family);
int BackCountOf(int family);

// "Ob" + number + day code + family + suffix ("Ob03WeCl2B", "Ob07SuU").
// Numbers 1..10; the suffix is "" (Small), "B" (Large) or "U" (Narrow).
QString BackResourceName(int number, int family, ImageSize size);
// The names of a family at one size.
QStringList BackFamilyNames(int family, ImageSize size);

// "Fon" + two-digit pattern + colour code + ("B" unless small); pattern 1..10,
// colour 0..6 ("Gr", "Re", "Or", "Ye", "B1", "B2", "Fi").
QString BackgroundResourceName(int pattern, int colour, bool large);
// Pattern 2 with colour 0 is the program's own; every other picture needs the
// backgrounds pack.
bool BuiltInBackground(int pattern, int colour);

// The graphics pack's picture of the second main-menu and table design.
inline constexpr const char* kSecondDesignBackground = "BGLilu";

}  // namespace presentation
