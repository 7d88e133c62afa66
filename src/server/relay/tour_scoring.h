// How a tournament game changes the players' tournament records.
//
// Each nick has three integers: score, games and rating.
// - Score: the sum of the tournament points of the nick's games. A completed
//   game gives each side its own match score (the two are opposite numbers,
//   so the scores of all players always sum to zero).
// - A game that ends early is lost by the player who left, let the clock run
//   out or vanished. The winner gains max(winner's match score so far, 0)
//   points and the loser loses as many: leaving never saves a player points
//   he was about to lose, nor earns him any.
// - Games: +1 for both players of every game that was dealt, completed or not.
// - Rating: integer Elo, starting at kStartRating, factor kEloFactor, by the
//   result: win 1, draw 0.5, loss 0. The change is rounded half away from
//   zero, so the two changes are opposite and ratings stay zero-sum too.
// - A game the relay cancels (the server stops) changes nothing.
//
// Pure functions; any thread.
#pragma once

#include "server/relay/seat_book.h"

namespace server::relay {

inline constexpr int kStartRating = 1500;
inline constexpr int kEloFactor = 32;

struct TourRecord {
  int score = 0;
  int games = 0;
  int rating = kStartRating;
};

// Fills points and results of `report` from its outcome, loser and match
// scores (the rules above).
void SettleGame(GameReport& report);

// The rating change of a player rated `own` against `other` with `result`.
int EloChange(int own, int other, Result result);

// Applies a settled report to the records of seat 1 and seat 2.
void ApplyGame(const GameReport& report, TourRecord& seat1, TourRecord& seat2);

}  // namespace server::relay
