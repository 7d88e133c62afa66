// One sampled deal as the card search sees it, and the two solvers that value
// the computer's options in it by examining every line of play to the end of
// the deal.
//
// The computer is to move at the root: it leads, or it answers the user's led
// card. Options 1..c are the cards of the computer's hand in its slot order (a
// six there is played as the greatest trump); option c + 1 is the six played
// as the six of clubs. The value of an option is the computer's deal score
// minus the user's at the end of the deal, both playing to maximise their own
// difference; options never examined (an equivalent lower card, an illegal
// answer, a six not held) keep the value -200.
//
// Inside the search a led six always calls for the greatest-trump answer rule
// (which stops at the ten), and of two cards of a suit held in a row, or with
// only known cards between them, only the higher is examined. Both solvers
// apply exactly these rules; `ReferenceSolve` does it literally and slowly,
// `FastSolver` with alpha-beta, a transposition table and further cards
// proven to play alike, and both return the same values for every position.
//
// Hands here are in a fixed card order: the computer's as sorted for display,
// the user's sampled hand in the deck order of the unseen pool. Not
// thread-safe per object; use one FastSolver per thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/cards.h"

namespace computer {

inline constexpr int kUnexamined = -200;

// Option values 1..options (index 0 unused).
struct RootValues {
  std::array<int, 10> value{};
  int options = 0;
};

// A set of the 25 cards, one bit per card in the pool's deck order: hearts
// nine to ace (bits 0-5), diamonds (6-11), clubs (12-17), spades (18-23), the
// six of clubs (24).
using CardSet = std::uint32_t;
inline constexpr int kSixBit = 24;
// The card of a bit and back; -1 and "##" for anything else.
namespace detail {
// By table, inline: every sample turns its cards into bits and back.
inline constexpr auto kRankIndex = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  const std::uint8_t ranks[6] = {game::ch::Nine,  game::ch::Ten,  game::ch::Jack,
                                 game::ch::Queen, game::ch::King, game::ch::Ace};
  for (int i = 0; i < 6; ++i) t[ranks[i]] = static_cast<std::int8_t>(i);
  return t;
}();
inline constexpr auto kSuitBase = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  t[game::ch::Hearts] = 0;
  t[game::ch::Diamonds] = 6;
  t[game::ch::Clubs] = 12;
  t[game::ch::Spades] = 18;
  return t;
}();
}  // namespace detail

inline int BitOfCard(game::CardCode card) {
  if (card.isSix()) return kSixBit;
  const int rank = detail::kRankIndex[card.rank], base = detail::kSuitBase[card.suit];
  return rank < 0 || base < 0 ? -1 : base + rank;
}

inline game::CardCode CardOfBit(int bit) {
  constexpr std::uint8_t kSuits[4] = {game::ch::Hearts, game::ch::Diamonds, game::ch::Clubs,
                                      game::ch::Spades};
  constexpr std::uint8_t kRanks[6] = {game::ch::Nine,  game::ch::Ten,  game::ch::Jack,
                                      game::ch::Queen, game::ch::King, game::ch::Ace};
  if (bit == kSixBit) return game::CardCode{game::ch::Six, game::ch::Clubs};
  if (bit < 0 || bit > 23) return game::kNoCard;
  return game::CardCode{kRanks[bit % 6], kSuits[bit / 6]};
}

// The card's bit as a set; the empty set for no card.
inline CardSet SetOfCard(game::CardCode card) {
  const int bit = BitOfCard(card);
  return bit < 0 ? 0 : CardSet{1} << bit;
}

struct SearchPosition {
  std::array<game::CardCode, 9> computer{};  // slots 1..c, "##" after
  std::array<game::CardCode, 9> human{};     // slots 1..m, "##" after
  int computerBid = 0;
  int humanBid = 0;
  int computerTricks = 0;
  int humanTricks = 0;
  bool humanLed = false;      // the user's card is on the table
  game::CardCode led;         // that card
  int ledMode = 0;            // its declaration when it is the six
  CardSet known = 0;          // the computer's known cards (for the skips)
};

// Which answers a led six calls for. `Computer` is the search's own rule; the
// `Exact` rules of the table serve the all-seeing oracle of the arena.
enum class SearchRules { Computer, Exact };

// Deal score without doubling.
int DealPoints(int bid, int tricks);

// The literal search: every legal line, no pruning but the equivalence skips.
// `nodes`, when given, receives the number of lead positions searched.
RootValues ReferenceSolve(const SearchPosition& position, std::uint64_t* nodes = nullptr);

// The root options that are valued in this position (bit i for option i).
// They depend on the computer's hand, the known cards and the led card only,
// not on the user's hand.
unsigned ExaminedRootOptions(const SearchPosition& position);

class FastSolver {
 public:
  explicit FastSolver(int tableBits = 15);
  ~FastSolver();
  FastSolver(const FastSolver&) = delete;
  FastSolver& operator=(const FastSolver&) = delete;

  // Stored results are reused as long as the bids, the known cards and the
  // rules stay the same (the samples of one decision).
  RootValues solve(const SearchPosition& position, SearchRules rules = SearchRules::Computer);
  // The option with the largest sum of values over the samples (all of one
  // decision: same computer hand, bids, tricks and known cards), the smallest
  // one on a tie: what summing solve() over them gives, found by searching
  // each option only as far as the choice needs. 0 for no sample.
  int bestOption(const std::vector<SearchPosition>& samples,
                 SearchRules rules = SearchRules::Computer);
  // Lead positions searched since construction: the work of the search,
  // which a change that keeps the search the same leaves unchanged.
  std::uint64_t nodes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace computer
