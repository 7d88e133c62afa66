/*
 * Turns bids and tricks into deal scores, moves their difference between the two running scores,
 * fills the deal's sheet row and updates the rating as a running mean.
 */
#include "game/scoring.h"

#include "game/rounding.h"

#include "game/rules.h"

namespace game {

int DealScore(int bid, int tricks) {
  if (bid == 0 && tricks == 0) return 5;
  if (tricks == bid) return 10 * bid;
  if (tricks > bid) return tricks;
  return -10 * (bid - tricks);
}

DealResult ScoreDeal(MatchState& s, bool doubleInDark) {
  DealResult r{DealScore(s.bid[1], s.tricks[1]), DealScore(s.bid[2], s.tricks[2])};
  if (doubleInDark && s.dealNumber == kDarkDeal) {
    r.p1 *= 2;
    r.p2 *= 2;
  }
  // Only the difference moves, so the two scores keep a zero sum: p2 30 and p1 -10 give d 40, so
  // player 2 gains 40 and player 1 loses 40.
  const int d = r.p2 - r.p1;
  s.score[1] -= d;
  s.score[2] += d;
  if (s.dealNumber >= 1 && s.dealNumber <= kDealsPerMatch) {
    auto& row = s.sheet.cell[s.dealNumber];
    row[ColBid2] = s.bid[2];
    row[ColTricks2] = s.tricks[2];
    row[ColDeal2] = r.p2;
    row[ColScore2] = s.score[2];
    row[ColBid1] = s.bid[1];
    row[ColTricks1] = s.tricks[1];
    row[ColDeal1] = r.p1;
    row[ColScore1] = s.score[1];
  }
  return r;
}

double NewRating(int matchNumber, double rating, int score) {
  if (matchNumber < 1) return rating;
  const double k = matchNumber;
  return RoundHalfEven((((k - 1) * rating + score / 20.0) * 100.0) / k) / 100.0;
}

}  // namespace game
