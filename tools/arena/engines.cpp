// The engines of the arena.

#include <algorithm>
#include <vector>

#include "arena.h"
#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/card_play.h"
#include "computer/fallback.h"
#include "computer/search.h"
#include "computer/strong.h"
#include "game/rules.h"

namespace arena {

void Engine::dealStarted(game::MatchState& view) { computer::ResetCardMemory(view); }

void Engine::trickDown(game::MatchState& view, int sixMode) {
  computer::RecordTrick(view, sixMode);
}

namespace {

using game::CardCode;

bool answering(const game::MatchState& v) {
  return v.TurnMarker == game::Turn::User && !v.LeadCard.isEmpty();
}

int classicBid(const game::MatchState& v, bool bidsSecond) {
  if (v.DealNumber == game::DarkDeal) return 3;
  return computer::ChooseComputerBid(v.hand[1], v.cards(), bidsSecond, v.Bid[2]);
}

// The computer of the window.
class Classic : public Engine {
 public:
  explicit Classic(std::uint64_t seed) : m_random(seed) {}
  std::string name() const override { return "classic"; }
  int bid(const game::MatchState& v, bool bidsSecond) override { return classicBid(v, bidsSecond); }
  CardCode card(game::MatchState& v) override { return computer::ChooseComputerCard(v, m_random); }

 private:
  game::SeededRandom m_random;
};

// The strong level of the computer; "strong-bid" and "strong-play" take only
// its bids or only its card play, the rest classic, to tell the two apart.
class Strong : public Engine {
 public:
  Strong(std::string name, std::uint64_t seed, int threads)
      : m_name(std::move(name)), m_random(seed) {
    m_options.threads = threads;
  }
  std::string name() const override { return m_name; }
  int bid(const game::MatchState& v, bool bidsSecond) override {
    if (m_name == "strong-play") return classicBid(v, bidsSecond);
    return computer::ChooseStrongBid(v, bidsSecond, m_random, m_options);
  }
  CardCode card(game::MatchState& v) override {
    if (m_name == "strong-bid") return computer::ChooseComputerCard(v, m_random);
    return computer::ChooseStrongCard(v, m_random, {}, m_options);
  }

 private:
  std::string m_name;
  game::SeededRandom m_random;
  computer::StrongOptions m_options;
};

// Only the fixed rules; bids like the computer.
class Fallback : public Engine {
 public:
  std::string name() const override { return "fallback"; }
  int bid(const game::MatchState& v, bool bidsSecond) override { return classicBid(v, bidsSecond); }
  CardCode card(game::MatchState& v) override {
    if (v.memory.TrickNumber == 1)
      v.memory.TightDeal = computer::ComputeTightDeal(v.cards(), v.Bid[1], v.Bid[2]);
    game::Hand hand = v.hand[1];
    game::SortHand(hand);
    int mode = v.SixMode;
    const CardCode c = answering(v) ? computer::FallbackAnswer(hand, v.LeadCard, v.SixMode, mode)
                                    : computer::FallbackLead(hand, v.memory, mode);
    if (c.isSix()) v.SixMode = static_cast<std::uint8_t>(mode);
    return c;
  }
};

// Uniformly random bids and legal cards.
class Random : public Engine {
 public:
  explicit Random(std::uint64_t seed) : m_random(seed) {}
  std::string name() const override { return "random"; }
  int bid(const game::MatchState& v, bool) override { return m_random.uniform(0, v.cards()); }
  CardCode card(game::MatchState& v) override {
    std::vector<CardCode> legal;
    const game::Hand& h = v.hand[1];
    for (int i = 1; i <= game::MaxHand; ++i) {
      if (h.card[i].isEmpty()) continue;
      if (!answering(v) || game::CheckAnswer(h, v.LeadCard, v.SixMode, h.card[i]) == 0)
        legal.push_back(h.card[i]);
    }
    if (legal.empty()) return game::NoCard;
    const CardCode c = legal[m_random.uniform(0, static_cast<int>(legal.size()) - 1)];
    if (c.isSix()) v.SixMode = static_cast<std::uint8_t>(m_random.uniform(0, 1));
    return c;
  }

 private:
  game::SeededRandom m_random;
};

// Sees both hands and solves the deal exactly under the table's rules: an
// upper bound for what card play can reach. Its bid is the one whose solved
// deal scores best, against the other's bid when known, else against the
// computer's bid for the other hand.
class Oracle : public Engine {
 public:
  std::string name() const override { return "oracle"; }

  int bid(const game::MatchState& v, bool bidsSecond) override {
    const int n = v.cards();
    int best = 0, bestValue = -100000;
    for (int b = 0; b <= n; ++b) {
      const int other = bidsSecond ? v.Bid[2] : computer::ChooseComputerBid(v.hand[2], n, true, b);
      // The first bidder leads the first trick.
      const bool leads = !bidsSecond;
      const int value = leads ? bestOf(solve(v, b, other, false, game::NoCard, 0))
                              : againstEveryLead(v, b, other);
      if (value > bestValue) {
        bestValue = value;
        best = b;
      }
    }
    return best;
  }

  CardCode card(game::MatchState& v) override {
    game::Hand hand = v.hand[1];
    game::SortHand(hand);
    const bool answers = answering(v);
    const computer::RootValues r =
        solve(v, v.Bid[1], v.Bid[2], answers, v.LeadCard, v.SixMode);
    int best = 1;
    for (int i = 2; i <= r.options; ++i)
      if (r.value[i] > r.value[best]) best = i;
    if (best <= hand.count) {
      const CardCode c = hand.card[best];
      if (c.isSix()) v.SixMode = game::SixAsGreatestTrump;
      return c;
    }
    v.SixMode = game::SixAsSix;
    return CardCode{game::ch::Six, game::ch::Clubs};
  }

 private:
  static int bestOf(const computer::RootValues& r) {
    int best = computer::Unexamined;
    for (int i = 1; i <= r.options; ++i) best = std::max(best, r.value[i]);
    return best;
  }

  // The value when the other seat leads the first trick and picks its lead
  // against the oracle's best answer.
  int againstEveryLead(const game::MatchState& v, int bid, int other) {
    int worst = 100000;
    const game::Hand& theirs = v.hand[2];
    for (int i = 1; i <= game::MaxHand; ++i) {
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
    for (int i = 1; i <= game::MaxHand; ++i) p.computer[i] = mine.card[i];
    std::vector<int> bits;
    for (int i = 1; i <= game::MaxHand; ++i)
      if (!v.hand[2].card[i].isEmpty()) bits.push_back(computer::BitOfCard(v.hand[2].card[i]));
    std::sort(bits.begin(), bits.end());
    for (std::size_t i = 0; i < bits.size(); ++i) p.human[i + 1] = computer::CardOfBit(bits[i]);
    p.computerBid = bid;
    p.humanBid = other;
    p.computerTricks = v.Tricks[1];
    p.humanTricks = v.Tricks[2];
    p.humanLed = answers;
    p.led = led;
    p.ledMode = ledMode;
    // Only cards out of play count as known: the skips are then exact.
    computer::CardSet inPlay = 0;
    for (int i = 1; i <= game::MaxHand; ++i) {
      if (!mine.card[i].isEmpty()) inPlay |= computer::CardSet{1} << computer::BitOfCard(mine.card[i]);
    }
    for (int b : bits) inPlay |= computer::CardSet{1} << b;
    if (answers) inPlay |= computer::CardSet{1} << computer::BitOfCard(led);
    p.known = ~inPlay & ((computer::CardSet{1} << 25) - 1);
    return m_solver.solve(p, computer::SearchRules::Exact);
  }

  computer::FastSolver m_solver;
};

// The duo table asks for player 2's moves; arena engines decide as player 1.
class DuoSeat : public duo::Engine {
 public:
  explicit DuoSeat(std::unique_ptr<arena::Engine> engine) : m_engine(std::move(engine)) {}

  int chooseBid(const game::MatchState& s, bool bidsSecond) override {
    game::MatchState v = view(s);
    return m_engine->bid(v, bidsSecond);
  }
  CardCode chooseCard(const game::MatchState& s, int& sixMode) override {
    game::MatchState v = view(s);
    const CardCode c = m_engine->card(v);
    m_memory = v.memory;
    if (c.isSix()) sixMode = v.SixMode;
    return c;
  }
  void dealStarted(const game::MatchState& s) override {
    game::MatchState v = view(s);
    m_engine->dealStarted(v);
    m_memory = v.memory;
  }
  void trickDown(const game::MatchState& s, int sixMode) override {
    game::MatchState v = view(s);
    m_engine->trickDown(v, sixMode);
    m_memory = v.memory;
  }

 private:
  game::MatchState view(const game::MatchState& s) const { return viewFor(s, 2, m_memory); }

  std::unique_ptr<arena::Engine> m_engine;
  game::CardMemory m_memory;
};

}  // namespace

std::unique_ptr<duo::Engine> MakeDuoEngine(const std::string& name, std::uint64_t seed,
                                           int threads) {
  auto engine = MakeEngine(name, seed, threads);
  if (!engine) return nullptr;
  return std::make_unique<DuoSeat>(std::move(engine));
}

bool KnownEngine(const std::string& name) {
  return name == "classic" || name == "fallback" || name == "random" || name == "oracle" ||
         name == "strong" || name == "strong-bid" || name == "strong-play";
}

std::unique_ptr<Engine> MakeEngine(const std::string& name, std::uint64_t seed, int threads) {
  if (name == "classic") return std::make_unique<Classic>(seed);
  if (name == "fallback") return std::make_unique<Fallback>();
  if (name == "random") return std::make_unique<Random>(seed);
  if (name == "oracle") return std::make_unique<Oracle>();
  if (name == "strong" || name == "strong-bid" || name == "strong-play")
    return std::make_unique<Strong>(name, seed, threads);
  return nullptr;
}

}  // namespace arena
