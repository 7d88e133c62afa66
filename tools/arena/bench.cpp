// The benchmark of the card choice: seeded first moves of a deal, the
// computer leading or answering the user's lead, timed with the reference
// and the fast solver, with the fast solver's node count as the search's
// signature.

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "arena.h"
#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/card_play.h"
#include "computer/search.h"
#include "game/rules.h"

namespace arena {

namespace {

struct SetSpec {
  const char* name;
  int cards;
  int deal;  // a deal with that many cards where the computer leads or answers
};

constexpr SetSpec kSets[] = {{"lead8", 8, 8},   {"answer8", 8, 9},  {"lead7", 7, 10},
                             {"answer7", 7, 7}, {"lead6", 6, 6},   {"answer6", 6, 11},
                             {"lead5", 5, 12},  {"answer5", 5, 5}};

// The first move of a seeded deal: bids by the computer's rules for both
// hands (its dark-deal bid in the dark deal), the user's lead a random card.
game::MatchState firstMove(const SetSpec& spec, std::uint64_t seed) {
  game::MatchState s;
  s.dealNumber = static_cast<std::uint8_t>(spec.deal);
  game::SeededRandom random(seed);
  game::ShuffleDeck(s.deck, random);
  game::DealCards(s.deck, spec.deal, s.hand[1], s.hand[2]);
  game::SortHand(s.hand[1]);
  game::SortHand(s.hand[2]);
  computer::ResetCardMemory(s);
  const int n = spec.cards;
  const bool userFirst = game::FirstBidderAgainstComputer(spec.deal) == 2;
  if (userFirst) {
    s.bid[2] = static_cast<std::uint8_t>(computer::ChooseClassicBid(s.hand[2], n, false, 10));
    s.bid[1] = static_cast<std::uint8_t>(computer::ChooseClassicBidForDeal(s.hand[1], spec.deal, s.bid[2]));
    s.turn = game::Turn::User;
    s.leadCard = s.hand[2].card[random.uniform(1, n)];
    if (s.leadCard.isSix()) s.sixMode = static_cast<std::uint8_t>(random.uniform(0, 1));
    game::RemoveCard(s.hand[2], s.leadCard);
    game::SortHand(s.hand[2]);
  } else {
    s.bid[1] = static_cast<std::uint8_t>(computer::ChooseClassicBidForDeal(s.hand[1], spec.deal, 10));
    s.bid[2] = static_cast<std::uint8_t>(computer::ChooseClassicBid(s.hand[2], n, true, s.bid[1]));
    s.turn = game::Turn::Opponent;
  }
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

std::string number(double x, int digits) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(digits) << x;
  return s.str();
}

}  // namespace

std::vector<BenchSet> RunBench(std::uint64_t seed, int positions, std::ostream* progress) {
  std::vector<BenchSet> sets;
  for (const SetSpec& spec : kSets) {
    BenchSet set;
    set.name = spec.name;
    set.cards = spec.cards;
    set.positions = positions;
    std::vector<game::MatchState> states;
    for (int i = 0; i < positions; ++i)
      states.push_back(firstMove(spec, seed * 1000003u + static_cast<std::uint64_t>(i) * 7919u +
                                           static_cast<std::uint64_t>(spec.deal)));

    // The fast solver is timed three times over all positions and keeps each
    // position's best time, which filters out other work on a shared machine;
    // the reference, a hundred times slower, once.
    std::vector<double> fast(positions, 1e300), reference(positions);
    std::vector<game::CardCode> fastCards(positions);
    for (int pass = 0; pass < 3; ++pass) {
      const std::uint64_t nodesBefore = computer::CardSearchNodes();
      for (int i = 0; i < positions; ++i) {
        game::MatchState s = states[i];
        game::SeededRandom random(seed + static_cast<std::uint64_t>(i));
        const double start = ThreadMs();
        fastCards[i] = computer::ChooseClassicCard(s, random, {}, computer::SolverKind::Fast);
        fast[i] = std::min(fast[i], ThreadMs() - start);
      }
      if (pass == 0) set.fastNodes = computer::CardSearchNodes() - nodesBefore;
    }
    for (int i = 0; i < positions; ++i) {
      game::MatchState s = states[i];
      game::SeededRandom random(seed + static_cast<std::uint64_t>(i));
      const double start = ThreadMs();
      const game::CardCode card =
          computer::ChooseClassicCard(s, random, {}, computer::SolverKind::Reference);
      reference[i] = ThreadMs() - start;
      if (!(card == fastCards[i])) ++set.mismatches;

      // A decision is forced when a single root option is ever valued.
      computer::SearchPosition p;
      game::Hand hand = states[i].hand[1];
      game::SortHand(hand);
      for (int k = 1; k <= game::kMaxHand; ++k) p.computer[k] = hand.card[k];
      const bool answering = states[i].turn == game::Turn::User;
      p.humanLed = answering;
      p.led = states[i].leadCard;
      p.known = computer::KnownCardSet(states[i].memory);
      if (answering) p.known |= computer::SetOfCard(p.led);
      if (__builtin_popcount(computer::ExaminedRootOptions(p)) == 1) ++set.forced;
    }
    set.fastMs = median(fast);
    set.referenceMs = median(reference);
    if (progress)
      *progress << set.name << ": reference " << number(set.referenceMs, 3) << " ms, fast "
                << number(set.fastMs, 4) << " ms" << std::endl;
    sets.push_back(set);
  }
  return sets;
}

void PrintBench(std::ostream& out, const std::vector<BenchSet>& sets, bool json) {
  if (json) {
    out << "{\"positions\": [";
    for (std::size_t i = 0; i < sets.size(); ++i) {
      const BenchSet& s = sets[i];
      out << (i ? ", " : "") << "{\"name\": \"" << s.name << "\", \"cards\": " << s.cards
          << ", \"reference_ms\": " << number(s.referenceMs, 4)
          << ", \"fast_ms\": " << number(s.fastMs, 5) << ", \"ratio\": "
          << number(s.fastMs > 0 ? s.referenceMs / s.fastMs : 0, 1) << ", \"count\": "
          << s.positions << ", \"forced\": " << s.forced << ", \"mismatches\": " << s.mismatches
          << ", \"fast_nodes\": " << s.fastNodes << "}";
    }
    out << "]}\n";
    return;
  }
  out << "median processor time of ChooseClassicCard per first move\n";
  out << "set       cards  positions  forced  reference ms   fast ms    ratio  mismatches  "
         "fast nodes\n";
  for (const BenchSet& s : sets) {
    out << std::left << std::setw(10) << s.name << std::right << std::setw(5) << s.cards
        << std::setw(11) << s.positions << std::setw(8) << s.forced << std::setw(15)
        << number(s.referenceMs, 3) << std::setw(10) << number(s.fastMs, 4) << std::setw(9)
        << number(s.fastMs > 0 ? s.referenceMs / s.fastMs : 0, 0) << std::setw(12)
        << s.mismatches << std::setw(12) << s.fastNodes << "\n";
  }
}

}  // namespace arena
