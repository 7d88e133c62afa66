/*
 * Turns a game report into tournament points, results and rating changes: SettleGame fills points
 * and results from the outcome and match scores, EloChange computes one side's rating change, and
 * ApplyGame adds a settled report to the two seats' records. SettleGame must run before ApplyGame,
 * because ApplyGame reads the results and points it writes.
 */
#include "server/relay/tour_scoring.h"

#include <algorithm>
#include <cmath>

namespace server::relay {

// Any value outside the enum falls through the switch to "unknown".
const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Completed: return "completed";
    case Outcome::Left: return "left";
    case Outcome::TimedOut: return "timed-out";
    case Outcome::Vanished: return "vanished";
    case Outcome::Silent: return "silent";
    case Outcome::Cancelled: return "cancelled";
  }
  return "unknown";
}

void SettleGame(GameReport& report) {
  auto resultOf = [](int own, int other) {
    return own > other ? Result::Win : own < other ? Result::Loss : Result::Draw;
  };
  switch (report.outcome) {
    case Outcome::Cancelled:
      report.points[1] = report.points[2] = 0;
      report.result[1] = report.result[2] = Result::Draw;
      return;
    // Seat 2's points are the negation of seat 1's score rather than its own match score, so the
    // two always sum to zero.
    case Outcome::Completed:
      report.points[1] = report.matchScore[1];
      report.points[2] = -report.matchScore[1];
      report.result[1] = resultOf(report.points[1], report.points[2]);
      report.result[2] = resultOf(report.points[2], report.points[1]);
      return;
    default: {
      // Any loserSeat other than 2 (including 0) counts as seat 1. Example: the winner leads 45 to
      // -45, so he gains 45 and the loser loses 45; if the winner stood at -20, both change by 0.
      const int loser = report.loserSeat == 2 ? 2 : 1;
      const int winner = 3 - loser;
      const int gain = std::max(report.matchScore[winner], 0);
      report.points[winner] = gain;
      report.points[loser] = -gain;
      report.result[winner] = Result::Win;
      report.result[loser] = Result::Loss;
      return;
    }
  }
}

// With ratings of 1500 and 1500 and a win, expected is 0.5 and the change is 32 × 0.5 = 16. With
// 1600 against 1400 and a win, expected is about 0.76 and the change is lround(7.68) = 8.
int EloChange(int own, int other, Result result) {
  const double expected = 1.0 / (1.0 + std::pow(10.0, (other - own) / 400.0));
  const double actual = result == Result::Win ? 1.0 : result == Result::Draw ? 0.5 : 0.0;
  return static_cast<int>(std::lround(kEloFactor * (actual - expected)));
}

void ApplyGame(const GameReport& report, TourRecord& seat1, TourRecord& seat2) {
  // A cancelled game leaves score, games and rating untouched on both sides.
  if (report.outcome == Outcome::Cancelled) return;
  const int change1 = EloChange(seat1.rating, seat2.rating, report.result[1]);
  // Settled results are complementary; the opposite change keeps ratings
  // zero-sum even where rounding of the two expectations could differ.
  const int change2 = -change1;
  seat1.score += report.points[1];
  seat2.score += report.points[2];
  ++seat1.games;
  ++seat2.games;
  seat1.rating += change1;
  seat2.rating += change2;
}

}  // namespace server::relay
