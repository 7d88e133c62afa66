/*
 * Tests hand handling: sorting by suit and rank, removal that leaves a gap until the next sort,
 * slot lookup, and dealing from a deck.
 */
#include <gtest/gtest.h>

#include "game/hand.h"
#include "test_cards.h"

using namespace game;
using testing_cards::C;
using testing_cards::H;
using testing_cards::Text;

// Cards are grouped by suit in the order к, ч, п, б, ascending within a suit, and the six always
// goes last.
TEST(Hand, SortOrder) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"6к Тб", "Тб 6к"},
      {"6к 9к Тб 1ч Вп", "9к 1ч Вп Тб 6к"},
      {"Тб 9б Дб", "9б Дб Тб"},
      {"Тб 6к 9б", "9б Тб 6к"},
      {"Тп Тб Тч Тк 9п 9б 9ч 9к", "9к Тк 9ч Тч 9п Тп 9б Тб"},
      {"Кч", "Кч"},
  };
  for (const Case& c : cases) {
    Hand h = H(c.in);
    SortHand(h);
    EXPECT_EQ(Text(h), c.out) << c.in;
    int n = 0;
    // Slots 1..count hold cards with matching ranks; every later slot up to kMaxHand is empty with
    // kEmptyRank.
    for (int i = 1; i <= kMaxHand; ++i) {
      if (i <= h.count) {
        EXPECT_FALSE(h.card[i].isEmpty());
        EXPECT_EQ(h.rank[i], RankValue(h.card[i]));
        ++n;
      } else {
        EXPECT_TRUE(h.card[i].isEmpty());
        EXPECT_EQ(h.rank[i], kEmptyRank);
      }
    }
    EXPECT_EQ(n, h.count);
  }
}

TEST(Hand, RemoveThenSortClosesTheGap) {
  Hand h = H("9к Тк 9ч Тч 9п");
  // RemoveCard empties slot 2 but keeps count at 5; only SortHand compacts and recounts.
  RemoveCard(h, C("Тк"));
  EXPECT_EQ(h.count, 5);  // corrected only by the next sort
  EXPECT_TRUE(h.card[2].isEmpty());
  SortHand(h);
  EXPECT_EQ(Text(h), "9к 9ч Тч 9п");
  EXPECT_EQ(h.count, 4);
  // Slots are 1-based, and 0 means the card is not held.
  EXPECT_EQ(FindSlot(h, C("9п")), 4);
  EXPECT_EQ(FindSlot(h, C("Тк")), 0);
  RemoveCard(h, C("Тб"));  // not held: nothing changes
  SortHand(h);
  EXPECT_EQ(h.count, 4);
}

// An unshuffled deck: h1 takes positions 1..n, h2 takes n+1..2n, and h1's old cards are replaced.
TEST(Hand, DealTakesConsecutiveDeckPositions) {
  Deck deck;
  for (int i = 1; i <= kDeckSize; ++i) {
    deck.card[i] = CardOfNumber(i);
    deck.rank[i] = static_cast<std::uint8_t>(RankValue(deck.card[i]));
  }
  for (int d : {1, 8, 9, 16}) {
    Hand h1 = H("Тб Тч"), h2;
    DealCards(deck, d, h1, h2);
    const int n = CardsForDeal(d);
    EXPECT_EQ(h1.count, n);
    EXPECT_EQ(h2.count, n);
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(h1.card[i], deck.card[i]);
      EXPECT_EQ(h2.card[i], deck.card[n + i]);
    }
    for (int i = n + 1; i <= kMaxHand; ++i) EXPECT_TRUE(h1.card[i].isEmpty());
    // Deals 1 and 16 use 2 cards and leave 23; deals 8 and 9 use 16 and leave 9.
    EXPECT_EQ(kDeckSize - 2 * n, d == 1 || d == 16 ? 23 : 9);
  }
}
