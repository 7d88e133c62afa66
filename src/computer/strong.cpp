#include "computer/strong.h"

#include "computer/bidding.h"

namespace computer {

// Placeholder until the strong search lands: plays as the classic level.
int ChooseStrongBid(const game::MatchState& state, bool bidsSecond, game::RandomSource&) {
  (void)bidsSecond;
  return ChooseComputerBidForDeal(state.hand[1], state.DealNumber, state.Bid[2]);
}

game::CardCode ChooseStrongCard(game::MatchState& state, game::RandomSource& random,
                                const ProgressFn& progress) {
  return ChooseComputerCard(state, random, progress);
}

}  // namespace computer
