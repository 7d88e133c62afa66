// The arena plays whole matches between two engines without a window: the
// game core deals, checks every card with the table's own legality test and
// scores; the engines only decide. It measures strength (mean match score
// with a confidence interval, or the paired difference of duplicate matches
// that replay the same deals with the seats swapped) and speed (the median
// processor time of a card decision), and can log every deal as JSON.
//
// Seat 1 is the computer's seat of the window (player 1), seat 2 the user's:
// seat 2 bids first and leads in odd deals. An engine is a computer::Player:
// it always sees the game as player 1 of a mirrored state (SeatView), with its
// own card memory.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "computer/player.h"
#include "game/match_state.h"

namespace arena {

// The engines: the computer's levels (computer::Levels(): "classic",
// "strong", "strong-bid", "strong-play", "fallback") and the arena's own,
// "random" (random bids and legal cards) and "oracle" (solves the deal
// seeing both hands). nullptr for anything else.
const computer::Level* FindEngine(const std::string& name);
bool KnownEngine(const std::string& name);
// A player of the named engine drawing from a source seeded with `seed`;
// `threads` is the strong level's thread count (0: the machine's). nullptr
// for an unknown name.
std::unique_ptr<computer::Player> MakeEngine(const std::string& name, std::uint64_t seed,
                                             int threads = 0);

struct ArenaOptions {
  std::string engine1 = "classic";
  std::string engine2 = "random";
  int matches = 100;
  std::uint64_t seed = 1;
  bool duplicate = false;
  bool doubleInDark = false;
  std::ostream* log = nullptr;  // one JSON object per deal
  int threads = 0;              // the strong engine's threads (0: the machine's)
};

struct Interval {
  double mean = 0, lo = 0, hi = 0;
};

struct ArenaResult {
  int matches = 0;  // matches played (twice the seeded ones in duplicate)
  int pairs = 0;
  Interval score[3];         // by engine 1, 2: mean match score
  double decisionMs[3] = {};  // by engine: median processor time per card
  double decisionP95[3] = {};  // ... its 95th percentile
  double decisionMax[3] = {};  // ... and the slowest decision
  // Wall-clock time of every decision, bids included (an engine may use
  // several threads, which processor time of one thread would not show).
  double decisionWallMs[3] = {};
  double decisionWallMax[3] = {};
  double bidWallMs[3] = {};  // ... of the bids alone
  double bidWallMax[3] = {};
  // Bids made exactly, by engine, bidding first (0) or second (1) and cards
  // dealt; the dark deal is counted apart.
  int bidDeals[3][2][9] = {};
  int bidHits[3][2][9] = {};
  int darkDeals[3] = {};
  int darkHits[3] = {};
  Interval diff;             // duplicate: engine 1 minus engine 2 per pair
  long long cards = 0;       // cards played, every one checked legal
  std::string error;         // set when an engine broke the rules
};

ArenaResult RunArena(const ArenaOptions& options);

// Bid hit rates of engine 1 or 2: in all deals, the dark deal, and by cards
// dealt (index 1..8) bidding first [0], second [1] or either [2] (the dark
// deal left out).
struct BidHitRates {
  double all = 0, dark = 0;
  double byCards[3][9] = {};
};
BidHitRates BidHitRatesOf(const ArenaResult& result, int engine);

// The summary as text or as one JSON object.
void PrintSummary(std::ostream& out, const ArenaOptions& options, const ArenaResult& result,
                  bool json);

// Mean with a 95% confidence interval (normal approximation).
Interval MeanInterval(const std::vector<double>& values);

struct BenchSet {
  std::string name;  // "lead8", "answer8", ...
  int cards = 0;
  int positions = 0;
  double referenceMs = 0;  // medians of the processor time per decision
  double fastMs = 0;
  int forced = 0;      // positions whose decision needed no search
  // Lead positions the fast solver searched for the set (one pass): the
  // search's signature, unchanged as long as the search is.
  std::uint64_t fastNodes = 0;
  int mismatches = 0;  // positions where the two solvers chose differently
};

// Times ChooseClassicCard with both solvers on seeded first moves with 8, 7,
// 6 and 5 cards, leading and answering, and counts the fast solver's lead
// positions. Run it on a thread that has not chosen a card before (a fresh
// process) for node counts that depend on the positions alone: the solver of
// a thread keeps its move ordering from one decision to the next.
std::vector<BenchSet> RunBench(std::uint64_t seed, int positions, std::ostream* progress);
void PrintBench(std::ostream& out, const std::vector<BenchSet>& sets, bool json);

// Processor time of the calling thread, in milliseconds.
double ThreadMs();

}  // namespace arena
