// The arena's own engines beside the computer's levels: random play, and an
// oracle that sees both hands.

#include <algorithm>
#include <vector>

#include "arena.h"
#include "computer/bidding.h"
#include "computer/search.h"
#include "game/rules.h"

namespace arena {

namespace {

using computer::CardChoice;
using game::CardCode;

// In the mirrored view the engine is player 1. It answers when the turn is the user's and a lead
// card lies on the table.
bool answering(const game::MatchState& v) {
  return v.turn == game::Turn::User && !v.leadCard.isEmpty();
}

// Uniformly random bids and legal cards.
class Random : public computer::Player {
 public:
  explicit Random(std::unique_ptr<game::RandomSource> random) : m_random(std::move(random)) {}
  // Bids are drawn uniformly from 0 to the cards dealt, both ends included.
  int bid(const game::MatchState& v, bool) override { return m_random->uniform(0, v.cards()); }
  CardChoice card(game::MatchState& v, const computer::ProgressFn&) override {
    std::vector<CardCode> legal;
    const game::Hand& h = v.hand[1];
    for (int i = 1; i <= game::kMaxHand; ++i) {
      if (h.card[i].isEmpty()) continue;
      // When leading, every card in the hand is a candidate. When answering, only cards for which
      // CheckAnswer returns 0 are candidates.
      if (!answering(v) || game::CheckAnswer(h, v.leadCard, v.sixMode, h.card[i]) == 0)
        legal.push_back(h.card[i]);
    }
    // With no candidate, the choice is kNoCard with the current six mode.
    if (legal.empty()) return {game::kNoCard, v.sixMode};
    const CardCode c = legal[m_random->uniform(0, static_cast<int>(legal.size()) - 1)];
    // A chosen six gets a random mode, 0 or 1, written into the view and returned with the card.
    if (c.isSix()) v.sixMode = static_cast<std::uint8_t>(m_random->uniform(0, 1));
    return {c, v.sixMode};
  }

 private:
  std::unique_ptr<game::RandomSource> m_random;
};

// Sees both hands and solves the deal exactly under the table's rules: an
// upper bound for what card play can reach. Its bid is the one whose solved
// deal scores best, against the other's bid when known, else against the
// computer's bid for the other hand.
class Oracle : public computer::Player {
 public:

  // Tries every bid from 0 to n and keeps the first one with the highest solved value.
  int bid(const game::MatchState& v, bool bidsSecond) override {
    const int n = v.cards();
    int best = 0, bestValue = -100000;
    for (int b = 0; b <= n; ++b) {
      // Bidding second, the other bid is already in the view. Bidding first, the other bid is what
      // classic bidding would choose for the other hand after hearing b.
      const int other = bidsSecond ? v.bid[2] : computer::ChooseClassicBid(v.hand[2], n, true, b);
      // The first bidder leads the first trick.
      const bool leads = !bidsSecond;
      // As leader, the oracle takes its best root option. As second bidder, the other seat leads,
      // so the value is the worst case over its leads.
      const int value = leads ? bestOf(solve(v, b, other, false, game::kNoCard, 0))
                              : againstEveryLead(v, b, other);
      if (value > bestValue) {
        bestValue = value;
        best = b;
      }
    }
    return best;
  }

  CardChoice card(game::MatchState& v, const computer::ProgressFn&) override {
    game::Hand hand = v.hand[1];
    game::SortHand(hand);
    const bool answers = answering(v);
    const computer::RootValues r =
        solve(v, v.bid[1], v.bid[2], answers, v.leadCard, v.sixMode);
    // Scans the root options in order; the first one with the highest value wins ties.
    int best = 1;
    for (int i = 2; i <= r.options; ++i)
      if (r.value[i] > r.value[best]) best = i;
    // Options 1..hand.count are the sorted hand's cards. A six among them is played as the
    // greatest trump.
    if (best <= hand.count) {
      const CardCode c = hand.card[best];
      if (c.isSix()) v.sixMode = game::SixAsGreatestTrump;
      return {c, v.sixMode};
    }
    // Any option past the hand's cards is returned as the six of clubs played as a six.
    v.sixMode = game::SixAsSix;
    return {CardCode{game::ch::Six, game::ch::Clubs}, v.sixMode};
  }

 private:
  // Starts from kUnexamined, so a position with no options returns that value.
  static int bestOf(const computer::RootValues& r) {
    int best = computer::kUnexamined;
    for (int i = 1; i <= r.options; ++i) best = std::max(best, r.value[i]);
    return best;
  }

  // The value when the other seat leads the first trick and picks its lead
  // against the oracle's best answer.
  int againstEveryLead(const game::MatchState& v, int bid, int other) {
    // For each card the other seat could lead, removes it from that hand and solves the oracle's
    // best answer; a six lead is tried in both modes. The minimum over all leads is kept.
    int worst = 100000;
    const game::Hand& theirs = v.hand[2];
    for (int i = 1; i <= game::kMaxHand; ++i) {
      const CardCode x = theirs.card[i];
      if (x.isEmpty()) continue;
      game::MatchState w = v;
      game::RemoveCard(w.hand[2], x);
      game::SortHand(w.hand[2]);
      worst = std::min(worst, bestOf(solve(w, bid, other, true, x, game::SixAsGreatestTrump)));
      if (x.isSix())
        worst = std::min(worst, bestOf(solve(w, bid, other, true, x, game::SixAsSix)));
    }
    return worst;
  }

  computer::RootValues solve(const game::MatchState& v, int bid, int other, bool answers,
                             CardCode led, int ledMode) {
    computer::SearchPosition p;
    game::Hand mine = v.hand[1];
    game::SortHand(mine);
    for (int i = 1; i <= game::kMaxHand; ++i) p.computer[i] = mine.card[i];
    // The other hand's cards are sorted by bit index before they fill the human side of the
    // position.
    std::vector<int> bits;
    for (int i = 1; i <= game::kMaxHand; ++i)
      if (!v.hand[2].card[i].isEmpty()) bits.push_back(computer::BitOfCard(v.hand[2].card[i]));
    std::sort(bits.begin(), bits.end());
    for (std::size_t i = 0; i < bits.size(); ++i) p.human[i + 1] = computer::CardOfBit(bits[i]);
    p.computerBid = bid;
    p.humanBid = other;
    p.computerTricks = v.tricks[1];
    p.humanTricks = v.tricks[2];
    p.humanLed = answers;
    p.led = led;
    p.ledMode = ledMode;
    // Only cards out of play count as known: the skips are then exact.
    computer::CardSet inPlay = 0;
    for (int i = 1; i <= game::kMaxHand; ++i) inPlay |= computer::SetOfCard(mine.card[i]);
    for (int b : bits) inPlay |= computer::CardSet{1} << b;
    if (answers) inPlay |= computer::SetOfCard(led);
    p.known = ~inPlay & ((computer::CardSet{1} << 25) - 1);
    return m_solver.solve(p, computer::SearchRules::Exact);
  }

  // One solver per oracle, reused across all its decisions.
  computer::FastSolver m_solver;
};

// The oracle's maker ignores the random source it is given; only the random engine uses it.
constexpr computer::Level kArenaEngines[] = {
    {"random", 0,
     [](std::unique_ptr<game::RandomSource> random,
        const computer::PlayerOptions&) -> std::unique_ptr<computer::Player> {
       return std::make_unique<Random>(std::move(random));
     }},
    {"oracle", 0,
     [](std::unique_ptr<game::RandomSource>,
        const computer::PlayerOptions&) -> std::unique_ptr<computer::Player> {
       return std::make_unique<Oracle>();
     }},
};

}  // namespace

// Computer levels are searched first, so a level with the same name as an arena engine takes
// precedence.
const computer::Level* FindEngine(const std::string& name) {
  if (const computer::Level* level = computer::FindLevel(name)) return level;
  for (const computer::Level& engine : kArenaEngines)
    if (engine.id == name) return &engine;
  return nullptr;
}

bool KnownEngine(const std::string& name) { return FindEngine(name) != nullptr; }

std::unique_ptr<computer::Player> MakeEngine(const std::string& name, std::uint64_t seed,
                                             int threads) {
  const computer::Level* engine = FindEngine(name);
  if (!engine) return nullptr;
  computer::PlayerOptions options;
  options.threads = threads;
  // The engine gets its own seeded source, and the thread count is passed through the player
  // options.
  return engine->make(std::make_unique<game::SeededRandom>(seed), options);
}

}  // namespace arena
