/*
 * Copies both players' hands aside and later puts back each non-empty saved card into its slot,
 * then re-sorts each hand.
 */
#include "game/match_state.h"

namespace game {

void SaveHands(MatchState& s) {
  s.savedHand[1] = s.hand[1];
  s.savedHand[2] = s.hand[2];
}

void RestoreSavedHands(MatchState& s) {
  for (int p = 1; p <= 2; ++p) {
    for (int i = 1; i <= kMaxHand; ++i) {
      if (s.savedHand[p].card[i].isEmpty()) continue;
      s.hand[p].card[i] = s.savedHand[p].card[i];
      s.hand[p].rank[i] = s.savedHand[p].rank[i];
    }
    SortHand(s.hand[p]);
  }
}

}  // namespace game
