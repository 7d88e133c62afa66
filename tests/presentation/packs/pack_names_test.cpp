/*
 * Tests the mapping from card designs, suits, backs and backgrounds to the resource names looked
 * up inside packs. They also map each design to the pack that holds it and to whether it is
 * narrow. Each table pairs inputs with the exact expected result, and out-of-range inputs must
 * give an empty name.
 */
#include "presentation/packs/pack_names.h"

#include <gtest/gtest.h>

using namespace presentation;

namespace {
// Dereferences the parsed code without a check, so every string passed here must parse.
game::CardCode card(const char* utf8) { return *game::CardCode::fromUtf8(utf8); }
}  // namespace

TEST(PackNames, FacesFollowTheNamingSchemeWithBorrowedPipsAndAces) {
  struct Case {
    const char* card;
    int design;
    bool large;
    const char* name;
  };
  // The large flag appends B after the design suffix, and design 0 adds no suffix. Some designs
  // take pips or aces from another design's set while keeping their own courts.
  const Case cases[] = {
      {"9ч", 0, false, "Ch09"},       {"Тб", 0, true, "Bu5AB"},      {"Дк", 1, true, "Kr3QMedB"},
      {"1п", 3, false, "Pi10Anc"},    {"Вч", 31, true, "Ch2JSkFB"},  {"Кб", 46, false, "Bu4KBIt"},
      // Design 6: pips from "Mod", aces its own.
      {"9к", 6, false, "Kr09Mod"},    {"Тк", 6, false, "Kr5ACor"},   {"Кк", 6, false, "Kr4KCor"},
      // Designs 7, 10, 13: pips and aces from "Mod"; courts their own.
      {"1ч", 13, true, "Ch10ModB"},   {"Тп", 13, true, "Pi5AModB"},  {"Вп", 13, true, "Pi2JParB"},
      {"9б", 19, false, "Bu09Sea"},   {"Тб", 20, false, "Bu5ASea"},
      {"9ч", 25, false, "Ch09Rhi"},   {"Тч", 25, false, "Ch5ABoy"},  {"Дч", 25, false, "Ch3QBoy"},
      {"1б", 27, true, "Bu10BigB"},   {"Тб", 27, true, "Bu5AUSRB"},
      // The special card is always the design's own.
      {"6к", 0, false, "Po01"},       {"6к", 0, true, "Po01B"},      {"6к", 13, true, "Po01ParB"},
      {"6к", 40, false, "Po01Fra"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaceResourceName(card(c.card), c.design, c.large), QString::fromLatin1(c.name))
        << c.card << " design " << c.design;
  // A missing card has no resource name.
  EXPECT_TRUE(FaceResourceName(game::kNoCard, 1, false).isEmpty());
}

TEST(PackNames, SuitSymbolsUseThePipFamilyAndDesignElevenTakesModern) {
  // Large symbols end in B, and designs 7 and 11 share one suffix.
  EXPECT_EQ(SuitSymbolName(0, 0, false), "Cher");
  EXPECT_EQ(SuitSymbolName(3, 0, true), "PikiB");
  EXPECT_EQ(SuitSymbolName(1, 11, false), "BubiMod");
  EXPECT_EQ(SuitSymbolName(2, 7, true), "KresModB");
  EXPECT_EQ(SuitSymbolName(2, 29, false), "KresSkN");
  // Design 5 is expected to have 58 names in all.
  EXPECT_EQ(FaceDesignNames(5).size(), 2 * (25 + 4));
}

TEST(PackNames, DesignsKnowTheirPackAndWidth) {
  struct Case {
    int design;
    const char* pack;
    bool narrow;
  };
  // The table probes the boundaries: designs 1 to 31 are in the first pack, 32 to 39 in the second
  // and 40 to 47 in the third, with no pack for 0 or 99. Designs 28 to 39 are narrow; among 40 to
  // 47, 41 and 47 are narrow but 40 and 45 are not.
  const Case cases[] = {{0, "", false},  {1, kPackCardsA, false},  {27, kPackCardsA, false},
                        {28, kPackCardsA, true}, {31, kPackCardsA, true}, {32, kPackCardsB, true},
                        {39, kPackCardsB, true}, {40, kPackCardsC, false}, {41, kPackCardsC, true},
                        {45, kPackCardsC, false}, {47, kPackCardsC, true}, {99, "", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(FacePackOf(c.design), QString::fromLatin1(c.pack)) << c.design;
    EXPECT_EQ(NarrowDesign(c.design), c.narrow) << c.design;
  }
}

TEST(PackNames, BacksCarryNumberDayFamilyAndSize) {
  EXPECT_EQ(BackResourceName(1, 0, ImageSize::Small), "Ob01Mo");
  EXPECT_EQ(BackResourceName(3, 2, ImageSize::Large), "Ob03WeCl2B");
  EXPECT_EQ(BackResourceName(6, 5, ImageSize::Small), "Ob06SuChe");  // the sixth is "Su" too
  EXPECT_EQ(BackResourceName(7, 0, ImageSize::Narrow), "Ob07SuU");
  EXPECT_EQ(BackResourceName(10, 9, ImageSize::Narrow), "Ob10XXFloU");
  // Back 11 with these arguments is out of range, so the name is empty.
  EXPECT_TRUE(BackResourceName(11, 9, ImageSize::Small).isEmpty());
  // Families 8 to 11 have ten backs each and every other family has seven.
  for (int f = 0; f < kBackFamilyCount; ++f)
    EXPECT_EQ(BackCountOf(f), f >= 8 && f <= 11 ? 10 : 7) << f;
  EXPECT_EQ(BackFamilyNames(12, ImageSize::Large).last(), "Ob07SuRusB");
}

TEST(PackNames, BackgroundsCarryPatternColourAndSize) {
  EXPECT_EQ(BackgroundResourceName(2, 1, false), "Fon02Re");
  EXPECT_EQ(BackgroundResourceName(10, 6, true), "Fon10FiB");
  EXPECT_EQ(BackgroundResourceName(4, 4, false), "Fon04B1");
  // Pattern 0 or 11, and colour 7, fall outside the accepted ranges and give no name.
  EXPECT_TRUE(BackgroundResourceName(0, 0, false).isEmpty());
  EXPECT_TRUE(BackgroundResourceName(11, 0, false).isEmpty());
  EXPECT_TRUE(BackgroundResourceName(3, 7, false).isEmpty());
  // Only some pattern and colour pairs are built in: (2, 0) is, (2, 1) is not.
  EXPECT_TRUE(BuiltInBackground(2, 0));
  EXPECT_FALSE(BuiltInBackground(2, 1));
}
