// The strong level of the computer ("strong" in the registry of player.h),
// beside the classic one. It bids by the expected deal score over sampled deals of the unseen cards,
// each solved to the end of the deal under every candidate bid, and plays
// with many more samples than the classic level, keeping only user hands
// that agree with the user's bid. The classic level stays the default and is
// never changed by this one.
//
// Both functions read the state as player 1 (the computer) sees it, like
// their classic counterparts, and may use several processor cores; they run
// to completion on the calling thread, so the game runs them through
// AsyncComputer. The samples are all drawn on the calling thread from the
// given random source and the solved values are exact, so a seeded source
// gives the same decision whatever the number of threads.
#pragma once

#include <array>
#include <vector>

#include "computer/card_play.h"
#include "computer/search.h"
#include "game/match_state.h"

namespace computer {

struct StrongOptions {
  // Threads for one decision: 0 picks the machine's cores (at most 2).
  int threads = 0;
};

// The bid of player 1 for the deal in `state` (in the dark deal without
// looking at the hand). `state.bid[2]` is the user's bid when `bidsSecond`.
int ChooseStrongBid(const game::MatchState& state, bool bidsSecond, game::RandomSource& random,
                    const StrongOptions& options = {});

// The card of player 1, leading or answering; sets `SixMode` when the card
// is the six, as ChooseClassicCard does. Always a card the table accepts:
// when the search has nothing to offer, the classic choice is played.
game::CardCode ChooseStrongCard(game::MatchState& state, game::RandomSource& random,
                                const ProgressFn& progress = {},
                                const StrongOptions& options = {});

// The dark deal's mean deal score difference for the computer, by who leads
// the first trick (0: the computer, which bid first; 1: the user), the
// computer's bid and the user's bid, over `deals` random deals solved under
// every pair of bids. The strong bid reads a table computed by this once with
// many deals (rivlet2-arena --dark-table), since the hand may not be looked at
// and a few hundred deals would leave the choice to chance.
using DarkValues = std::array<std::array<std::array<double, 9>, 9>, 2>;
DarkValues ComputeDarkValues(int deals, game::RandomSource& random,
                             const StrongOptions& options = {});

// Samples per decision.
int StrongBidSamples(int cards);
int StrongPlaySamples(int cardsInHand);

// The user's possible hands for a card decision (the cards the user still
// holds), drawn from the unseen cards and kept with a probability that falls
// with the distance between the user's actual bid and the bid the classic
// bidding would make on the whole dealt hand (its cards played so far
// included). When the memory rules out so many cards that fewer remain than
// the user holds, only the cards seen on the table and in the computer's
// hand are ruled out. Never empty when the state is consistent; empty only
// when the user's card count cannot be matched at all.
std::vector<CardSet> SampleUserHands(const game::MatchState& state, int count,
                                     game::RandomSource& random);

}  // namespace computer
