// The strong computer: a second level of play beside the classic one. It
// bids by the expected deal score over sampled deals of the unseen cards and
// plays with more samples, weighted by what the user's bid and play reveal.
// The classic level stays the default and is never changed by this one.
//
// Both functions read the state as player 1 (the computer) sees it, like
// their classic counterparts, and may use both processor cores; they run to
// completion on the calling thread, so the window calls them through
// AsyncComputer.
#pragma once

#include "computer/card_play.h"
#include "game/match_state.h"

namespace computer {

enum class ComputerLevel { Classic, Strong };

// The bid of player 1 for the deal in `state` (in the dark deal without
// looking at the hand). `state.Bid[2]` is the user's bid when `bidsSecond`.
int ChooseStrongBid(const game::MatchState& state, bool bidsSecond, game::RandomSource& random);

// The card of player 1, leading or answering; sets `SixMode` when the card
// is the six, as ChooseComputerCard does.
game::CardCode ChooseStrongCard(game::MatchState& state, game::RandomSource& random,
                                const ProgressFn& progress = {});

}  // namespace computer
