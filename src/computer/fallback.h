// The computer's fixed card rules, used when the search proposes nothing
// playable, and as a level of their own ("fallback") for measuring. They read only the
// computer's hand, the completed tricks and the tight-deal flag, and are
// deterministic. Every card they return is held and legal.
#pragma once

#include "game/match_state.h"

namespace computer {

// Whether the bids leave no spare trick (the lead rules then cash winners).
bool ComputeTightDeal(int n, int computerBid, int humanBid);

// The card to lead from `hand`; sets `sixMode` when it is the six.
game::CardCode FallbackLead(const game::Hand& hand, const game::CardMemory& memory,
                            int& sixMode);

// The answer to `led` (declared `ledSixMode` when it is the six); sets
// `sixMode` when the answer is the six.
game::CardCode FallbackAnswer(const game::Hand& hand, game::CardCode led, int ledSixMode,
                              int& sixMode);

// The two priority lists of side-suit holdings for leading: every non-empty
// holding, and the holdings without an ace for a tight deal.
const int* FirstLeadPriority(int& size);
const int* SecondLeadPriority(int& size);

}  // namespace computer
