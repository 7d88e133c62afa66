// The tournament records after a game: points, results, games and Elo.
#include <gtest/gtest.h>

#include "server/relay/memory_books.h"
#include "server/relay/tour_scoring.h"

using namespace server::relay;

// Each case gives seat 1's match score and seat 2 its negation, then lets SettleGame fill in
// points and results. Points follow the match score with three exceptions: a leaver who was ahead
// gets 0, the seat blamed for a Silent end gets 0, and Cancelled gives 0 and a draw whatever the
// score.
TEST(TourScoring, PointsAndResultsByOutcome) {
  struct Case {
    Outcome outcome;
    // 0 in the Completed and Cancelled rows; otherwise the seat, 1 or 2, that ended the game and
    // takes the Loss.
    int loser;
    int score1;  // seat 1's match score when the game ended
    int points1, points2;
    Result result1, result2;
  };
  const Case cases[] = {
      {Outcome::Completed, 0, 140, 140, -140, Result::Win, Result::Loss},
      {Outcome::Completed, 0, -35, -35, 35, Result::Loss, Result::Win},
      {Outcome::Completed, 0, 0, 0, 0, Result::Draw, Result::Draw},
      // Leaving while behind costs what the game stood at.
      {Outcome::Left, 1, -60, -60, 60, Result::Loss, Result::Win},
      // Leaving while ahead earns nothing: the winner gains at least 0.
      {Outcome::Vanished, 1, 80, 0, 0, Result::Loss, Result::Win},
      {Outcome::TimedOut, 2, 45, 45, -45, Result::Win, Result::Loss},
      {Outcome::Silent, 2, -20, 0, 0, Result::Win, Result::Loss},
      {Outcome::Cancelled, 0, 90, 0, 0, Result::Draw, Result::Draw},
  };
  for (const Case& c : cases) {
    GameReport r;
    r.outcome = c.outcome;
    r.loserSeat = c.loser;
    r.matchScore[1] = c.score1;
    // Indexes 1 and 2 are the seats, and the match score is zero-sum between them.
    r.matchScore[2] = -c.score1;
    SettleGame(r);
    EXPECT_EQ(r.points[1], c.points1) << OutcomeName(c.outcome);
    EXPECT_EQ(r.points[2], c.points2) << OutcomeName(c.outcome);
    EXPECT_EQ(r.result[1], c.result1) << OutcomeName(c.outcome);
    EXPECT_EQ(r.result[2], c.result2) << OutcomeName(c.outcome);
  }
}

// Equal ratings move 16 on a win, which fits a factor of 32 times (result − expected 0.5). At 400
// apart the underdog's win gives 32 × 10/11 ≈ 29.1, recorded as 29, and its draw gives 32 × (0.5 −
// 1/11) ≈ 13.1, recorded as 13. The favourite's win gives 32/11 ≈ 2.9, recorded as 3, so changes
// round to the nearest whole point.
TEST(TourScoring, EloChanges) {
  struct Case {
    int own, other;
    Result result;
    int change;
  };
  const Case cases[] = {
      {1500, 1500, Result::Win, 16},
      {1500, 1500, Result::Draw, 0},
      {1500, 1500, Result::Loss, -16},
      // 400 points apart: the favourite expects 10/11.
      {1500, 1900, Result::Win, 29},
      {1900, 1500, Result::Win, 3},
      {1900, 1500, Result::Loss, -29},
      {1500, 1900, Result::Draw, 13},
      // Far apart the change stays within the factor.
      {100, 3000, Result::Win, 32},
      {3000, 100, Result::Win, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EloChange(c.own, c.other, c.result), c.change) << c.own << " vs " << c.other;
}

// Ann and Cid each sit at three tables, yet each has 2 games: the Cancelled game is kept in
// games() but counts for nobody. Bob left game two while ahead, so it scored 0 for both, and the
// Silent game moved 30 from Ann to Cid.
TEST(TourScoring, RecordsAddUpAndStayZeroSum) {
  MemoryTourRecords records;
  // Builds a report with nicks in seats 1 and 2, settles it and hands it to the records, in that
  // order.
  auto game = [&](const char* one, const char* two, Outcome outcome, int loser, int score1) {
    GameReport r;
    r.nick[1] = one;
    r.nick[2] = two;
    r.outcome = outcome;
    r.loserSeat = loser;
    r.matchScore[1] = score1;
    r.matchScore[2] = -score1;
    SettleGame(r);
    records.recordGame(r);
  };
  game("ann", "bob", Outcome::Completed, 0, 50);
  game("bob", "cid", Outcome::Left, 1, 10);
  game("cid", "ann", Outcome::Silent, 2, 30);
  game("ann", "cid", Outcome::Cancelled, 0, 70);
  const TourRecord ann = records.record("ann"), bob = records.record("bob"), cid = records.record("cid");
  EXPECT_EQ(ann.games, 2);
  EXPECT_EQ(bob.games, 2);
  EXPECT_EQ(cid.games, 2);
  EXPECT_EQ(ann.score, 50 - 30);
  EXPECT_EQ(bob.score, -50 - 0);
  EXPECT_EQ(cid.score, 0 + 30);
  EXPECT_EQ(ann.score + bob.score + cid.score, 0);
  // Each game's two rating changes are expected to be equal and opposite, so the sum stays at
  // three starting ratings.
  EXPECT_EQ(ann.rating + bob.rating + cid.rating, 3 * kStartRating);
  EXPECT_EQ(records.games().size(), 4);
  // A nick never seen has the starting record.
  EXPECT_EQ(records.record("dan").rating, kStartRating);
  // An unseen nick also reports no games.
  EXPECT_EQ(records.record("dan").games, 0);
}
