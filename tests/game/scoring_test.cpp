/*
 * Checks deal scoring, the filling of the score sheet, the rating as a rounded running mean, and
 * the thirty-match cycle. ScoreDeal is fed a MatchState that starts from totals of 7 and -7. The
 * test then checks the returned points, the moved totals and the sheet row.
 */
#include <gtest/gtest.h>

#include "game/rounding.h"
#include "game/scoring.h"

using namespace game;

// A met bid pays 10 per trick (3/3 gives 30). Overtricks pay one per trick (3/5 gives 5). A short
// bid costs 10 per missing trick (4/3 gives -10). A zero bid made pays 5, and 0/2 pays 2.
TEST(Scoring, DealScore) {
  struct Case {
    int bid, tricks, score;
  } cases[] = {{3, 3, 30}, {3, 5, 5}, {3, 1, -20}, {0, 0, 5}, {0, 2, 2},
               {2, 8, 8},  {8, 8, 80}, {8, 0, -80}, {1, 0, -10}, {4, 3, -10}};
  for (const Case& c : cases) EXPECT_EQ(DealScore(c.bid, c.tricks), c.score) << c.bid << "/" << c.tricks;
}

// Only the deal-9 rows double: 3/3 gives 60 and 0/5 gives 10. The deal-10 row with the flag set
// still gives an undoubled 30 and 4.
TEST(Scoring, ScoreDealMovesOppositeScoresAndFillsTheRow) {
  struct Case {
    int deal;
    bool doubleInDark;
    int bid1, tricks1, bid2, tricks2;
    int p1, p2;
  } cases[] = {
      {1, false, 0, 0, 0, 0, 5, 5},
      {8, false, 0, 0, 2, 8, 5, 8},
      {9, false, 3, 3, 0, 5, 30, 5},
      {9, true, 3, 3, 0, 5, 60, 10},
      {9, true, 0, 0, 4, 3, 10, -20},
      {9, true, 2, 5, 1, 3, 10, 6},
      {10, true, 3, 3, 0, 4, 30, 4},
  };
  for (const Case& c : cases) {
    MatchState s;
    s.dealNumber = static_cast<std::uint8_t>(c.deal);
    s.score = {0, 7, -7};
    s.bid = {0, static_cast<std::uint8_t>(c.bid1), static_cast<std::uint8_t>(c.bid2)};
    s.tricks = {0, static_cast<std::uint8_t>(c.tricks1), static_cast<std::uint8_t>(c.tricks2)};
    const DealResult r = ScoreDeal(s, c.doubleInDark);
    EXPECT_EQ(r.p1, c.p1) << c.deal;
    EXPECT_EQ(r.p2, c.p2) << c.deal;
    // The totals move together: player 2 gains p2 - p1 and player 1 holds the negation.
    EXPECT_EQ(s.score[2], -7 + c.p2 - c.p1);
    EXPECT_EQ(s.score[1], -s.score[2]);
    // Columns 1-4 hold player 2's bid, tricks, points and total, and columns 5-8 hold player 1's.
    // Rows of every other deal keep kUnplayedCell.
    const int expected[9] = {0, c.bid2, c.tricks2, c.p2, s.score[2],
                             c.bid1, c.tricks1, c.p1, s.score[1]};
    for (int col = 1; col <= 8; ++col) EXPECT_EQ(s.sheet.at(c.deal, col), expected[col]);
    for (int d = 1; d <= 16; ++d) {
      if (d != c.deal) {
        EXPECT_EQ(s.sheet.at(d, 1), kUnplayedCell);
      }
    }
  }
}

// The rating is the mean of score/20 over matches. For match 4, rating 1.0 and score 3 this gives
// (3 + 0.15)/4 = 0.7875, which becomes 0.79.
TEST(Scoring, RatingIsARunningMeanRoundedHalfEven) {
  struct Case {
    int match;
    double rating;
    int score;
    double expected;
  } cases[] = {
      {1, 0.0, 100, 5.00},  {2, 5.00, -20, 2.00}, {3, 2.00, 0, 1.33},
      {1, 0.0, -1, -0.05},  {1, 0.0, 1, 0.05},    {4, 1.0, 3, 0.79},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(NewRating(c.match, c.rating, c.score), c.expected) << c.match;
  // RoundHalfEven rounds to a whole number and sends ties to the even neighbour.
  EXPECT_EQ(RoundHalfEven(0.5), 0.0);
  EXPECT_EQ(RoundHalfEven(1.5), 2.0);
  EXPECT_EQ(RoundHalfEven(2.5), 2.0);
  EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
  EXPECT_EQ(RoundHalfEven(2.4), 2.0);
}

// matchInCycle counts 1..30 and wraps, so match 31 is 1 and match 60 is 30. closesCycle holds on
// every 30th match.
TEST(Scoring, CycleOfThirty) {
  MatchState s;
  struct Case {
    int match, inCycle;
    bool closes;
  } cases[] = {{1, 1, false}, {29, 29, false}, {30, 30, true}, {31, 1, false}, {60, 30, true}};
  for (const Case& c : cases) {
    s.matchNumber = c.match;
    EXPECT_EQ(s.matchInCycle(), c.inCycle);
    EXPECT_EQ(s.closesCycle(), c.closes);
  }
}
