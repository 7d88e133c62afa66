/*
 * Holds the constant tables of card designs and back families together with short code arrays, and
 * builds resource names from them by joining strings. FaceDesign() and BackFamily() map an
 * out-of-range number to entry 0 instead of failing. The name builders instead return an empty
 * string for a bad suit, rank, number, pattern or colour. FaceDesignNames() and BackFamilyNames()
 * are loops over the single-name builders, so a change to a builder changes the lists too.
 */
#include "presentation/packs/pack_names.h"

namespace presentation {

namespace {

// clang-format off
const std::array<FaceDesignInfo, kFaceDesignCount> kDesigns = {{
    {0, "", "Classical-1", 0, false, "", "", ""},
    {1, "Med", "Medieval-1", 'A', false, "Med", "Med", "Med"},
    {2, "Mod", "Modern", 'A', false, "Mod", "Mod", "Mod"},
    {3, "Anc", "Ancient Egypt", 'A', false, "Anc", "Anc", "Anc"},
    {4, "Bar", "Baronesse", 'A', false, "Bar", "Bar", "Bar"},
    {5, "Cel", "Celtic", 'A', false, "Cel", "Cel", "Cel"},
    {6, "Cor", "Corona", 'A', false, "Mod", "Cor", "Mod"},
    {7, "Cro", "Crown", 'A', false, "Mod", "Mod", "Mod"},
    {8, "Eng", "English Pattern", 'A', false, "Eng", "Eng", "Eng"},
    {9, "Fra", "Frankfurt", 'A', false, "Fra", "Fra", "Fra"},
    {10, "His", "Historical costumes", 'A', false, "Mod", "Mod", "Mod"},
    {11, "Nat", "Native Americans", 'A', false, "Nat", "Nat", "Mod"},
    {12, "Old", "Old Garden Roses", 'A', false, "Old", "Old", "Old"},
    {13, "Par", "Parrots", 'A', false, "Mod", "Mod", "Mod"},
    {14, "Roy", "Royal", 'A', false, "Roy", "Roy", "Roy"},
    {15, "Sha", "Shakespeare", 'A', false, "Sha", "Sha", "Sha"},
    {16, "Big", "Big Ben", 'A', false, "Big", "Big", "Big"},
    {17, "004", "Four Reigns of English History", 'A', false, "004", "004", "004"},
    {18, "Lon", "Large Print London", 'A', false, "Lon", "Lon", "Lon"},
    {19, "Cl2", "Classical-2", 'A', false, "Sea", "Sea", "Sea"},
    {20, "Hea", "Hearts", 'A', false, "Sea", "Sea", "Sea"},
    {21, "Sea", "Seasons", 'A', false, "Sea", "Sea", "Sea"},
    {22, "Rhi", "Rhine Style", 'A', false, "Rhi", "Rhi", "Rhi"},
    {23, "Me2", "Medieval-2", 'A', false, "Me2", "Me2", "Me2"},
    {24, "Doo", "Doods", 'A', false, "Doo", "Doo", "Doo"},
    {25, "Boy", "Playboy", 'A', false, "Rhi", "Boy", "Rhi"},
    {26, "Epi", "Epic", 'A', false, "Epi", "Epi", "Epi"},
    {27, "USR", "USSR", 'A', false, "Big", "USR", "Big"},
    {28, "Pla", "Plastic", 'A', true, "Pla", "Pla", "Pla"},
    {29, "SkN", "Skat - German suits", 'A', true, "SkN", "SkN", "SkN"},
    {30, "SkT", "Skat - Tournament suits", 'A', true, "SkT", "SkT", "SkT"},
    {31, "SkF", "Skat - French suits", 'A', true, "SkF", "SkF", "SkF"},
    {32, "Bel", "White palekh", 'B', true, "Bel", "Bel", "Bel"},
    {33, "Dia", "Diana", 'B', true, "Dia", "Dia", "Dia"},
    {34, "Kny", "Princely", 'B', true, "Kny", "Kny", "Kny"},
    {35, "Pas", "For solitaires", 'B', true, "Pas", "Pas", "Pas"},
    {36, "Rus", "Satin", 'B', true, "Rus", "Rus", "Rus"},
    {37, "Sla", "Slavic", 'B', true, "Sla", "Sla", "Sla"},
    {38, "May", "Maya", 'B', true, "May", "May", "May"},
    {39, "Lub", "Bast", 'B', true, "Lub", "Lub", "Lub"},
    {40, "Fra", "French", 'C', false, "Fra", "Fra", "Fra"},
    {41, "Mus", "Spanish 1", 'C', true, "Mus", "Mus", "Mus"},
    {42, "BS1", "Spanish 2", 'C', true, "BS1", "BS1", "BS1"},
    {43, "BS2", "Spanish 3", 'C', true, "BS2", "BS2", "BS2"},
    {44, "BS3", "Spanish 4", 'C', true, "BS3", "BS3", "BS3"},
    {45, "Chi", "Chinese", 'C', false, "Chi", "Chi", "Chi"},
    {46, "BIt", "Italian", 'C', true, "BIt", "BIt", "BIt"},
    {47, "Cze", "Czech", 'C', true, "Cze", "Cze", "Cze"},
}};

// As with the designs, the row index must equal the number. The backs column is what BackCountOf()
// returns; the rows with 10 are 8..11, the same range RandomBackFamily() tests by number.
const std::array<BackFamilyInfo, kBackFamilyCount> kFamilies = {{
    {0, "", "Classical-1", 7},
    {1, "Cl1", "Medieval-1", 7},
    {2, "Cl2", "Medieval-2", 7},
    {3, "Car", "Carpet", 7},
    {4, "Cro", "Cross", 7},
    {5, "Che", "Chess", 7},
    {6, "Dia", "Diamond", 7},
    {7, "Kni", "Knightly", 7},
    {8, "Ani", "Animals", 10},
    {9, "Flo", "Flowers", 10},
    {10, "Pla", "Places", 10},
    {11, "Oth", "Other", 10},
    {12, "Rus", "Russian", 7},
}};
// clang-format on

const char* const kSuitCodes[4] = {"Ch", "Bu", "Kr", "Pi"};
// Indexed like kSuitCodes, in the order suitIndex() returns: hearts, diamonds, clubs, spades.
const char* const kSuitSymbols[4] = {"Cher", "Bubi", "Kres", "Piki"};
// Indexed by back number minus one, so numbers 6 and 7 share a code, and so do 8, 9 and 10.
const char* const kDayCodes[10] = {"Mo", "Tu", "We", "Th", "Fr", "Su", "Su", "XX", "XX", "XX"};
// Indexed by colour 0..6, the range BackgroundResourceName() checks.
const char* const kColourCodes[kBackgroundColourCount] = {"Gr", "Re", "Or", "Ye", "B1", "B2", "Fi"};

// Maps the game's suit constants onto indices into kSuitCodes and kSuitSymbols; -1 makes
// FaceResourceName() return an empty name.
int suitIndex(std::uint8_t suit) {
  switch (suit) {
    case game::ch::Hearts: return 0;
    case game::ch::Diamonds: return 1;
    case game::ch::Clubs: return 2;
    case game::ch::Spades: return 3;
    default: return -1;
  }
}

// Only nine to ace have codes; sixes are named before this is called, and any other rank gives
// nullptr and so an empty name.
const char* rankCode(std::uint8_t rank) {
  switch (rank) {
    case game::ch::Nine: return "09";
    case game::ch::Ten: return "10";
    case game::ch::Jack: return "2J";
    case game::ch::Queen: return "3Q";
    case game::ch::King: return "4K";
    case game::ch::Ace: return "5A";
    default: return nullptr;
  }
}

QString suffix(bool large) { return large ? QStringLiteral("B") : QString(); }

}  // namespace

// The list is built once, on the first call; C++ makes that initialisation safe if the first calls
// come from several threads at once.
const QStringList& DownloadableFiles() {
  static const QStringList files = {
      QLatin1String(kPackCardsA),   QLatin1String(kPackCardsB),   QLatin1String(kPackBackgrounds),
      QLatin1String(kPackCalendar), QLatin1String(kRadioList),    QLatin1String(kPackRadio),
      QLatin1String(kPackVoice),    QLatin1String(kPackCardsC),   QLatin1String(kPackGraphics),
  };
  return files;
}

const FaceDesignInfo& FaceDesign(int design) {
  if (design < 0 || design >= kFaceDesignCount) design = 0;
  return kDesigns[std::size_t(design)];
}

bool NarrowDesign(int design) { return FaceDesign(design).narrow; }

QString FacePackOf(int design) {
  // Design 0 has pack 0, so it falls to the empty default.
  switch (FaceDesign(design).pack) {
    case 'A': return QLatin1String(kPackCardsA);
    case 'B': return QLatin1String(kPackCardsB);
    case 'C': return QLatin1String(kPackCardsC);
    default: return {};
  }
}

QString FaceResourceName(game::CardCode card, int design, bool large) {
  const FaceDesignInfo& d = FaceDesign(design);
  // A card for which isSix() holds is named before its suit and rank are looked at, so its suit
  // never appears in the name. Design 0 has an empty code, which gives plain "Po01".
  if (card.isSix()) return QStringLiteral("Po01") + QLatin1String(d.code) + suffix(large);
  const int suit = suitIndex(card.suit);
  const char* rank = rankCode(card.rank);
  if (suit < 0 || !rank) return {};
  const char* family = d.code;
  // Example: ace of hearts, design 6, large: "Ch" + "5A" + the ace family "Cor" + "B" =
  // "Ch5ACorB". Nine of hearts, design 6, small: "Ch09Mod".
  if (card.rank == game::ch::Nine || card.rank == game::ch::Ten)
    family = d.pipFamily;
  else if (card.rank == game::ch::Ace)
    family = d.aceFamily;
  return QLatin1String(kSuitCodes[suit]) + QLatin1String(rank) + QLatin1String(family) +
         suffix(large);
}

QString SuitSymbolName(int suit, int design, bool large) {
  // Example: suit 2, design 11, large: "Kres" + "Mod" + "B" = "KresModB".
  if (suit < 0 || suit > 3) return {};
  return QLatin1String(kSuitSymbols[suit]) + QLatin1String(FaceDesign(design).suitFamily) +
         suffix(large);
}

QStringList FaceDesignNames(int design) {
  QStringList out;
  // The small names come first and the large ones after. Each size holds kDeckSize faces followed
  // by four suit symbols, 2 × (kDeckSize + 4) names in all.
  for (bool large : {false, true}) {
    for (int n = 1; n <= game::kDeckSize; ++n)
      out << FaceResourceName(game::CardOfNumber(n), design, large);
    for (int s = 0; s < 4; ++s) out << SuitSymbolName(s, design, large);
  }
  return out;
}

const BackFamilyInfo& BackFamily(int family) {
  if (family < 0 || family >= kBackFamilyCount) family = 0;
  return kFamilies[std::size_t(family)];
}

bool RandomBackFamily(int family) { return family >= 8 && family <= 11; }

int BackCountOf(int family) { return BackFamily(family).backs; }

QString BackResourceName(int number, int family, ImageSize size) {
  // The range is 1..10 for every family, even those with only 7 backs; BackFamilyNames() stops at
  // the family's own count.
  if (number < 1 || number > 10) return {};
  // The two-argument arg() fills %2 and %3 in one pass. Example: number 3, family 2, Large gives
  // "Ob" + "03" + "We" + "Cl2" + "B" = "Ob03WeCl2B"; number 7, family 0, Narrow gives "Ob07SuU".
  QString name = QStringLiteral("Ob%1%2%3")
                     .arg(number, 2, 10, QLatin1Char('0'))
                     .arg(QLatin1String(kDayCodes[number - 1]), QLatin1String(BackFamily(family).code));
  if (size == ImageSize::Large) name += QLatin1Char('B');
  if (size == ImageSize::Narrow) name += QLatin1Char('U');
  return name;
}

QStringList BackFamilyNames(int family, ImageSize size) {
  QStringList out;
  for (int n = 1; n <= BackCountOf(family); ++n) out << BackResourceName(n, family, size);
  return out;
}

QString BackgroundResourceName(int pattern, int colour, bool large) {
  if (pattern < 1 || pattern > kBackgroundPatternCount || colour < 0 ||
      colour >= kBackgroundColourCount)
    return {};
  // Example: pattern 5, colour 4, large gives "Fon05" + "B1" + "B" = "Fon05B1B". The colour code's
  // own letter is followed by the size suffix.
  return QStringLiteral("Fon%1%2")
             .arg(pattern, 2, 10, QLatin1Char('0'))
             .arg(QLatin1String(kColourCodes[colour])) +
         suffix(large);
}

// Only this one combination is treated as built in; any other valid pattern and colour needs the
// backgrounds pack.
bool BuiltInBackground(int pattern, int colour) { return pattern == 2 && colour == 0; }

}  // namespace presentation
