/*
 * Checks the card codes: the deck numbering 1..25 and each card's rank value, conversion between
 * UTF-8 text and the Windows-1251 wire bytes, rejection of text that names no deck card, the card
 * count of each deal, and seeded shuffling.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/cards.h"
#include "test_cards.h"

using namespace game;
using testing_cards::C;

TEST(Cards, DeckOrderAndRankValues) {
  // Deck order: the lone six first with rank value 7, then nines up to aces in four suits, with
  // values 1 to 6.
  const char* expected[] = {"6к", "9ч", "9б", "9к", "9п", "1ч", "1б", "1к", "1п",
                            "Вч", "Вб", "Вк", "Вп", "Дч", "Дб", "Дк", "Дп",
                            "Кч", "Кб", "Кк", "Кп", "Тч", "Тб", "Тк", "Тп"};
  const int values[] = {7, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                        4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
  for (int n = 1; n <= kDeckSize; ++n) {
    const CardCode c = CardOfNumber(n);
    EXPECT_EQ(c.utf8(), expected[n - 1]) << n;
    EXPECT_EQ(DeckNumber(c), n);
    EXPECT_EQ(RankValue(c), values[n - 1]) << n;
  }
  // The empty card has number 0 and kEmptyRank, and numbers outside 1..25 give it back.
  EXPECT_EQ(RankValue(kNoCard), kEmptyRank);
  EXPECT_EQ(DeckNumber(kNoCard), 0);
  EXPECT_EQ(CardOfNumber(0), kNoCard);
  EXPECT_EQ(CardOfNumber(26), kNoCard);
}

TEST(Cards, WireBytesAreWindows1251) {
  EXPECT_EQ(C("Тб").bytes(), std::string("\xD2\xE1"));
  EXPECT_EQ(C("6к").bytes(), std::string("6\xEA"));
  EXPECT_EQ(C("1ч").bytes(), std::string("1\xF7"));
  EXPECT_EQ(kNoCard.bytes(), "##");
  EXPECT_EQ(CardCode::fromBytes("\xC2\xEF")->utf8(), "Вп");
}

TEST(Cards, ParsersRejectWhatIsNotADeckCard) {
  for (const char* bad : {"", "6ч", "8б", "Тx", "#б", "Т", "Тбб", "\xff\xff", "6\xF7"})
    EXPECT_FALSE(CardCode::fromUtf8(bad).has_value()) << bad;
  for (const char* bad : {"6\xF7", "8\xE1", "#\xE1", "\xD2", "\xD2\xE1\xE1"})
    EXPECT_FALSE(CardCode::fromBytes(bad).has_value()) << bad;
  // The text "##" is accepted as the empty card, like its wire form.
  EXPECT_EQ(CardCode::fromUtf8("##"), kNoCard);
}

TEST(Cards, DealSchedule) {
  const int cards[] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1};
  // Rises from 1 to 8 cards and back over 16 deals, so deals 8 and 9 both deal 8.
  for (int d = 1; d <= 16; ++d) EXPECT_EQ(CardsForDeal(d), cards[d - 1]) << d;
  EXPECT_EQ(CardsForDeal(0), 0);
  EXPECT_EQ(CardsForDeal(17), 0);
}

TEST(Cards, ShuffleIsAPermutationAndSeedable) {
  Deck a, b;
  SeededRandom r1(42), r2(42), r3(43);
  ShuffleDeck(a, r1);
  ShuffleDeck(b, r2);
  std::set<int> numbers;
  for (int i = 1; i <= kDeckSize; ++i) {
    numbers.insert(DeckNumber(a.card[i]));
    EXPECT_EQ(a.rank[i], RankValue(a.card[i]));
    EXPECT_EQ(a.card[i], b.card[i]);
  }
  // Deck slots are 1-based; 25 distinct numbers starting at 1 make the shuffle a permutation.
  EXPECT_EQ(numbers.size(), 25u);
  EXPECT_EQ(*numbers.begin(), 1);
  Deck c;
  ShuffleDeck(c, r3);
  EXPECT_NE(a.card, c.card);
}
