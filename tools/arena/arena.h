// The arena plays whole matches between two engines without a window: the
// game core deals, checks every card with the table's own legality test and
// scores; the engines only decide. It measures strength (mean match score
// with a confidence interval, or the paired difference of duplicate matches
// that replay the same deals with the seats swapped) and speed (the median
// processor time of a card decision), and can log every deal as JSON.
//
// Seat 1 is the computer's seat of the window (player 1), seat 2 the user's:
// seat 2 bids first and leads in odd deals. An engine always sees the game as
// player 1 of a mirrored state, with its own card memory.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "duo/headless_table.h"
#include "game/match_state.h"

namespace arena {

class Engine {
 public:
  virtual ~Engine() = default;
  virtual std::string name() const = 0;
  // The hands are dealt (sorted); the engine's memory is reset here.
  virtual void dealStarted(game::MatchState& view);
  // The bid 0..n; `bidsSecond` when the other seat has bid (view.Bid[2]).
  virtual int bid(const game::MatchState& view, bool bidsSecond) = 0;
  // The card to lead or answer; sets view.SixMode when it is the six.
  virtual game::CardCode card(game::MatchState& view) = 0;
  // Both cards of a trick are down (view.LeadCard, view.AnswerCard).
  virtual void trickDown(game::MatchState& view, int sixMode);
};

// "classic", "fallback", "random", "oracle", "strong", or "strong-bid" and
// "strong-play" (the strong level's bids or card play only, the rest
// classic); nullptr for anything else. `threads` is the strong level's thread
// count (0: the machine's).
std::unique_ptr<Engine> MakeEngine(const std::string& name, std::uint64_t seed, int threads = 0);
bool KnownEngine(const std::string& name);

// An arena engine playing the local user of a duo match (player 2): it sees
// the state mirrored, as player 1, with its own card memory. nullptr for an
// unknown name.
std::unique_ptr<duo::Engine> MakeDuoEngine(const std::string& name, std::uint64_t seed,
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
  int mismatches = 0;  // positions where the two solvers chose differently
};

// Times ChooseComputerCard with both solvers on seeded first moves with 8, 7,
// 6 and 5 cards, leading and answering.
std::vector<BenchSet> RunBench(std::uint64_t seed, int positions, std::ostream* progress);
void PrintBench(std::ostream& out, const std::vector<BenchSet>& sets, bool json);

// Processor time of the calling thread, in milliseconds.
double ThreadMs();

// The state as the seat sees it: its own hand is hand 1, with its card memory.
game::MatchState viewFor(const game::MatchState& s, int seat, const game::CardMemory& memory);

}  // namespace arena
