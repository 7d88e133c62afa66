/*
 * Checks the classic bidder and the parts it is built from. ChooseClassicBid is run against a
 * table of hands, and the 64 holding classes that number rank sets are checked both ways. The
 * tests also cover the per-class values in tenths of a trick, the two rounding rules, the bid's
 * range over random deals and the deal-number rule of ChooseClassicBidForDeal.
 */
#include <gtest/gtest.h>

#include <set>

#include "computer/bidding.h"
#include "game/match_state.h"
#include "test_cards.h"

using namespace computer;
using testing_cards::H;

namespace {

// opponentBid is printed only when second is true; first-bid rows carry 10 in it.
struct BidCase {
  const char* hand;
  int n;
  bool second;
  int opponentBid;
  int bid;
};

// gtest calls this to print a case in failure output instead of raw bytes.
void PrintTo(const BidCase& c, std::ostream* os) {
  *os << c.hand << " n" << c.n << (c.second ? " after " : " first") ;
  if (c.second) *os << c.opponentBid;
}

class BidTable : public ::testing::TestWithParam<BidCase> {};

TEST_P(BidTable, ChoosesTheSpecifiedBid) {
  const BidCase& c = GetParam();
  EXPECT_EQ(ChooseClassicBid(H(c.hand), c.n, c.second, c.opponentBid), c.bid)
      << c.hand << " n=" << c.n << (c.second ? " second after " : " first ") << c.opponentBid;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BidTable,
    ::testing::Values(
        // One card, first, then second after a bid of 1 and of 0.
        BidCase{"Кч", 1, false, 10, 1}, BidCase{"9ч", 1, false, 10, 0},
        BidCase{"9б", 1, false, 10, 1}, BidCase{"6к", 1, false, 10, 1},
        BidCase{"Тп", 1, false, 10, 1}, BidCase{"Тч", 1, true, 1, 0},
        BidCase{"1б", 1, true, 1, 1}, BidCase{"9б", 1, true, 1, 0},
        BidCase{"6к", 1, true, 1, 1}, BidCase{"Тч", 1, true, 0, 0},
        BidCase{"9б", 1, true, 0, 1}, BidCase{"6к", 1, true, 0, 1},
        // Two cards, bidding first.
        BidCase{"Тч Кч", 2, false, 10, 0}, BidCase{"Тч 9п", 2, false, 10, 1},
        BidCase{"9ч 9п", 2, false, 10, 0}, BidCase{"Дб Тп", 2, false, 10, 2},
        BidCase{"9б 1б", 2, false, 10, 1}, BidCase{"6к Кп", 2, false, 10, 2},
        BidCase{"6к 9ч", 2, false, 10, 1}, BidCase{"6к 9б", 2, false, 10, 2},
        BidCase{"6к Тк", 2, false, 10, 2}, BidCase{"Дб Кб", 2, false, 10, 2},
        BidCase{"Вб Кп", 2, false, 10, 1}, BidCase{"Дб Кп", 2, false, 10, 2}, BidCase{"Вб 9п", 2, false, 10, 1},
        BidCase{"9б Тп", 2, false, 10, 1}, BidCase{"Кп 9ч", 2, false, 10, 1},
        // Two cards, second after 2, 1 and 0.
        BidCase{"6к 9б", 2, true, 2, 2}, BidCase{"6к Тч", 2, true, 2, 1},
        BidCase{"9б 1б", 2, true, 2, 1}, BidCase{"Тб Тч", 2, true, 2, 0},
        BidCase{"6к Кч", 2, true, 1, 0}, BidCase{"6к 9б", 2, true, 1, 2},
        BidCase{"Тб 9б", 2, true, 1, 2}, BidCase{"Кб 9б", 2, true, 1, 1},
        BidCase{"Вб Тч", 2, true, 1, 0}, BidCase{"Дб Тч", 2, true, 1, 1},
        BidCase{"Тч Тп", 2, true, 1, 0}, BidCase{"Вб Тч", 2, true, 0, 2},
        BidCase{"Вб Кч", 2, true, 0, 1}, BidCase{"6к Кч", 2, true, 0, 1},
        BidCase{"9б 1б", 2, true, 0, 2}, BidCase{"Тч Тп", 2, true, 0, 0},
        // The general evaluation.
        BidCase{"Тб Кб Дб", 3, false, 10, 3}, BidCase{"Тб Кб Дб", 3, true, 0, 3},
        BidCase{"Тб Кб Дб", 3, true, 1, 2}, BidCase{"Тб 9б Кч", 3, false, 10, 2},
        BidCase{"Тб 9б Кч 6к", 4, false, 10, 4}, BidCase{"Тб 9б Кч 9п", 4, true, 0, 3},
        BidCase{"Тб 9б Кч 9п", 4, true, 2, 2}, BidCase{"Тб 9б Кч 9п", 4, true, 3, 1},
        // 0.6 + 1.3 + 0.3 + 0.3 is 2.5 in tenths but 2.4999... in binary
        // floating point: rounded up it is 3, not 2.
        BidCase{"Вб Вч Тч Дп Дк", 5, true, 0, 3},
        // The six is added before rounding when bidding second.
        BidCase{"Тб 9б Кч 6к", 4, true, 0, 4}, BidCase{"Тб 9б Кч 6к", 4, true, 2, 4},
        BidCase{"9ч 9п 9к", 3, true, 3, 0}),
    testing_cards::AsciiParamName());

// Classes 1 to 64 and rank sets map one to one. That gives 64 distinct sets, which with six ranks
// is every subset, and HoldingClassOfRanks must return the class each set came from.
TEST(HoldingTable, NumbersEveryRankSetOnce) {
  std::set<unsigned> seen;
  for (int k = 1; k <= 64; ++k) {
    const unsigned ranks = RanksOfClass(k);
    EXPECT_TRUE(seen.insert(ranks).second) << "class " << k;
    EXPECT_EQ(HoldingClassOfRanks(ranks), k);
  }
  EXPECT_EQ(seen.size(), 64u);
  // By length: 1 six-card holding, 6 of five, 15 of four, 20 of three, ...
  const int firstOfLength[8] = {64, 58, 43, 23, 8, 2, 1, 0};
  for (int len = 0; len <= 6; ++len)
    EXPECT_EQ(__builtin_popcount(RanksOfClass(firstOfLength[len])), len);
}

// Class 43 is the first two-rank class, 60 and 63 are one-rank classes and 64 is empty. So the
// clubs count two ranks although the hand holds three clubs.
TEST(HoldingTable, ClassOfAHandIgnoresTheSix) {
  const game::Hand h = H("9к Тк 6к Дч 9б");
  EXPECT_EQ(HoldingClass(h, game::ch::Clubs), 43);  // 9 Т
  EXPECT_EQ(HoldingClass(h, game::ch::Hearts), 60);
  EXPECT_EQ(HoldingClass(h, game::ch::Diamonds), 63);
  EXPECT_EQ(HoldingClass(h, game::ch::Spades), 64);
}

// HoldingValue gives tenths of a trick for a class in a suit role, with n the number of cards
// dealt. Class 43 as trump is worth 20 with 5 cards and 15 with 6, and as a plain suit 5 with 4
// and 10 with 5.
TEST(HoldingTable, ValuesChangeWithTheCardsDealt) {
  struct Case {
    SuitRole role;
    int cls, n, tenths;
  } cases[] = {
      {SuitRole::Trump, 1, 8, 60},  {SuitRole::Other, 1, 8, 0},   {SuitRole::Trump, 43, 5, 20},
      {SuitRole::Trump, 43, 6, 15}, {SuitRole::Other, 43, 4, 5},  {SuitRole::Other, 43, 5, 10},
      {SuitRole::Other, 9, 6, 3},   {SuitRole::Other, 9, 7, 6},   {SuitRole::Other, 23, 5, 10},
      {SuitRole::Other, 23, 6, 13}, {SuitRole::Trump, 46, 6, 16}, {SuitRole::Trump, 49, 5, 15},
      {SuitRole::Trump, 52, 4, 16}, {SuitRole::Trump, 61, 6, 3},  {SuitRole::Other, 39, 7, 3},
      {SuitRole::Other, 58, 1, 10}, {SuitRole::Trump, 64, 8, 0},  {SuitRole::Other, 35, 7, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HoldingValue(c.role, c.cls, c.n), c.tenths) << "class " << c.cls << " n " << c.n;
}

// Each row holds tenths, the ties-to-even result and the ties-up result. 25 gives 2 and 3 and 45
// gives 4 and 5, while 35 and 55 go to the even 4 and 6 either way; off-half values like 24 and 26
// agree.
TEST(Rounding, TiesGoEvenOrUp) {
  const int values[][3] = {{25, 2, 3}, {35, 4, 4}, {15, 2, 2}, {5, 0, 1},  {24, 2, 2},
                           {26, 3, 3}, {0, 0, 0},  {60, 6, 6}, {45, 4, 5}, {55, 6, 6}};
  for (const auto& v : values) {
    EXPECT_EQ(RoundEvenTenths(v[0]), v[1]) << v[0];
    EXPECT_EQ(RoundHighTenths(v[0]), v[2]) << v[0];
  }
}

// Runs 4000 seeded deals with n cycling through 1 to 8. Each hand bids second after every opponent
// bid from 0 to n, then first with kNoBid, and every answer must lie in 0 to n.
TEST(Bidding, StaysWithinTheCardsWhateverTheOpponentBid) {
  game::SeededRandom random(5);
  for (int trial = 0; trial < 4000; ++trial) {
    const int n = 1 + trial % 8;
    game::Deck deck;
    game::ShuffleDeck(deck, random);
    game::Hand h1, h2;
    game::DealCards(deck, n, h1, h2);
    for (int k = 0; k <= n; ++k) {
      const int bid = ChooseClassicBid(h1, n, true, k);
      ASSERT_GE(bid, 0);
      ASSERT_LE(bid, n);
    }
    const int first = ChooseClassicBid(h1, n, false, game::kNoBid);
    ASSERT_GE(first, 0);
    ASSERT_LE(first, n);
  }
}

// Arguments are the hand, the deal number and the opponent's bid. Deal 9 gives 3 for a weak and a
// strong hand alike. Deal 2 gives 1 for this pair, matching the table's first-bid row, and deal 1
// after a bid of 1 gives 0, matching its second-bid row.
TEST(Bidding, DarkDealIsThreeWithoutLooking) {
  EXPECT_EQ(ChooseClassicBidForDeal(H("9ч 9п 9к 1ч 1п 1к Вч Вп"), 9, 0), 3);
  EXPECT_EQ(ChooseClassicBidForDeal(H("Тб Кб Дб Вб 1б 9б 6к Тч"), 9, 8), 3);
  // Other deals: second in odd deals, first in even ones.
  EXPECT_EQ(ChooseClassicBidForDeal(H("Тч"), 1, 1), 0);
  EXPECT_EQ(ChooseClassicBidForDeal(H("Тч"), 16, 1), 1);
  EXPECT_EQ(ChooseClassicBidForDeal(H("Тч 9п"), 2, 2), 1);
  EXPECT_EQ(ChooseClassicBidForDeal(H("Тч 9п"), 15, 0), 0);
}

}  // namespace
