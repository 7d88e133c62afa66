// Deal scores, the running match score with its score sheet, and the rating.
#pragma once

#include <cstdint>

#include "game/match_state.h"

namespace game {

// 10 per trick for a bid made, 5 for a zero bid made, 1 per trick taken over
// the bid, -10 per missing trick.
int DealScore(int bid, int tricks);

struct DealResult {
  int p1 = 0;  // player 1's deal score after any doubling
  int p2 = 0;
};

// Scores the current deal into Score and the sheet's row; with doubleInDark
// the dark deal's scores count twice.
DealResult ScoreDeal(MatchState& s, bool doubleInDark);

// Running mean of score/20 over the player's matches, two decimals.
double NewRating(int matchNumber, double rating, int score);

}  // namespace game
