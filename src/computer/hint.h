// UserKnowledge is what the local user can know of a deal, kept for the hint:
// the user's own card memory (the cards the user was dealt and has seen
// played, and what the opponent's answers revealed), fed like the computer's
// memory but from the user's seat.
//
// hintView() turns the match into the view a Player (player.h) decides from
// in the user's seat, without the opponent's cards: the opponent's hand is
// replaced by stand-ins of the same count drawn in a fixed order from the
// cards the user has not seen, and the deck and the saved hands (which hold
// the whole deal) are emptied. Two deals that differ only in the opponent's
// unseen cards therefore give the same view and the same hint. The players
// read of the other hand only how many cards it holds.
//
// Plain data; one object per table, used on one thread.
#pragma once

#include "game/match_state.h"

namespace computer {

class UserKnowledge {
 public:
  // The hands of a new deal are dealt (and sorted).
  void dealStarted(const game::MatchState& state);
  // Both cards of a trick are down, the trick not yet decided.
  void trickDown(const game::MatchState& state, int sixMode);
  // The user's seat view for a card decision (see above).
  game::MatchState hintView(const game::MatchState& state) const;
  const game::CardMemory& memory() const { return m_memory; }

 private:
  game::CardMemory m_memory;
};

}  // namespace computer
