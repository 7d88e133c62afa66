// The classic level's card: a Monte Carlo search over the cards it cannot see. The
// unseen cards are dealt to the user at random many times (fewer the more
// cards are in hand), every sample is solved to the end of the deal, the
// option values are summed over the samples and the best option is played.
// When that card cannot be played the fixed fallback rules choose instead;
// with one card left it is played without a search.
//
// ChooseClassicCard reads the state as player 1 sees it (player 1 is the
// computer) and writes only the memory (the tight-deal flag, the user's led
// card) and, when the card is the six, `SixMode`. It runs to completion on the
// calling thread; use AsyncComputer to keep it off the GUI thread. The random
// source is injected: the game passes a clock-seeded one, tests a seeded one.
#pragma once

#include <functional>

#include "computer/search.h"
#include "game/match_state.h"

namespace computer {

// Progress of a search: the bar's percent and the elapsed seconds shown next
// to it. Called on the searching thread after every sample.
using ProgressFn = std::function<void(int percent, int elapsedSeconds)>;

enum class SolverKind { Fast, Reference };

// Samples per decision by the cards the computer holds (2..8).
int SampleCount(int cardsInHand);

game::CardCode ChooseClassicCard(game::MatchState& state, game::RandomSource& random,
                                  const ProgressFn& progress = {},
                                  SolverKind solver = SolverKind::Fast);

// Lead positions searched by the fast solver of ChooseClassicCard on the
// calling thread so far: a measure of the search's work for benchmarks.
std::uint64_t CardSearchNodes();

// The search's own legality test for an answer by the computer: a led six
// calls for the greatest-trump rule only when it was declared so, and that
// rule stops at the ten.
bool ComputerMayAnswer(const game::Hand& hand, game::CardCode led, int ledMode,
                       game::CardCode answer);

// The unseen pool: every card not known, in the pool's deck order.
int UnseenPool(const game::CardMemory& memory, game::CardCode pool[game::kDeckSize]);

// Counts the elapsed seconds shown with the progress bar from the seconds
// field of the wall clock: a change from p to q adds |q - p|, or q + 1 when
// that is more than 40 (a minute boundary was crossed).
class ElapsedSeconds {
 public:
  explicit ElapsedSeconds(int startSecond) : m_last(startSecond) {}
  int update(int second);
  int value() const { return m_total; }

 private:
  int m_last;
  int m_total = 0;
};

}  // namespace computer
