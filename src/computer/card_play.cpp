#include "computer/card_play.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "computer/card_memory.h"
#include "computer/fallback.h"
#include "game/rounding.h"
#include "game/rules.h"
#include "game/scoring.h"

namespace computer {

namespace {

using game::CardCode;
using game::Hand;
namespace ch = game::ch;

int wallClockSecond() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  return static_cast<int>(now % 60);
}

CardCode sixOf(const Hand& h) {
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (h.card[i].isSix()) return h.card[i];
  return game::kNoCard;
}

// The fixed rules, leading or answering.
CardCode fallbackCard(game::MatchState& s, const Hand& hand, bool humanLed) {
  int mode = s.sixMode;
  const CardCode card = humanLed ? FallbackAnswer(hand, s.leadCard, s.sixMode, mode)
                                 : FallbackLead(hand, s.memory, mode);
  if (card.isSix()) s.sixMode = static_cast<std::uint8_t>(mode);
  return card;
}

// One solver per thread: its table is reused by the samples of a decision.
FastSolver& cardSolver() {
  static thread_local FastSolver solver;
  return solver;
}

}  // namespace

std::uint64_t CardSearchNodes() { return cardSolver().nodes(); }

int SampleCount(int cards) {
  static constexpr int kSamples[9] = {0, 0, 130, 120, 110, 100, 50, 10, 5};
  return cards >= 2 && cards <= 8 ? kSamples[cards] : 0;
}

int ElapsedSeconds::update(int second) {
  if (second != m_last) {
    const int d = std::abs(second - m_last);
    m_total += d <= 40 ? d : second + 1;
    m_last = second;
  }
  return m_total;
}

bool ComputerMayAnswer(const Hand& hand, CardCode led, int ledMode, CardCode answer) {
  if (answer.isSix()) return true;
  std::uint8_t ledSuit = led.suit;
  if (led.isSix() && ledMode == game::SixAsGreatestTrump) {
    for (int v = 6; v >= 1; --v) {
      for (int i = 1; i <= game::kMaxHand; ++i) {
        const CardCode c = hand.card[i];
        if (c.isTrump() && game::RankValue(c) == v) return answer == c;
      }
    }
    for (int v = 6; v >= 2; --v)
      for (int i = 1; i <= game::kMaxHand; ++i) {
        const CardCode c = hand.card[i];
        if (!c.isEmpty() && !c.isSix() && game::RankValue(c) == v)
          return game::RankValue(answer) == v;
      }
    ledSuit = ch::Clubs;  // only nines: follow as if clubs were led
  }
  if (answer.suit != ledSuit && hand.holdsSuit(ledSuit)) return false;
  if (answer.suit != ledSuit && answer.suit != ch::Diamonds && hand.holdsSuit(ch::Diamonds))
    return false;
  return true;
}

int UnseenPool(const game::CardMemory& memory, CardCode pool[game::kDeckSize]) {
  const CardSet known = KnownCardSet(memory);
  int size = 0;
  for (int bit = 0; bit <= kSixBit; ++bit)
    if (!(known >> bit & 1u)) pool[size++] = CardOfBit(bit);
  return size;
}

CardCode ChooseClassicCard(game::MatchState& s, game::RandomSource& random,
                            const ProgressFn& progress, SolverKind solver) {
  game::CardMemory& memory = s.memory;
  const int bidC = s.bid[1], bidH = s.bid[2];
  const int tricksC = s.tricks[1], tricksH = s.tricks[2];

  // 1. The tight-deal flag depends only on the deal and the two bids, so it is
  // set at every move: the first move of the deal sets it as well, and a
  // caller that searches on a copy of the state still finds it right.
  memory.tightDeal = ComputeTightDeal(s.cards(), bidC, bidH);

  Hand hand = s.hand[1];
  game::SortHand(hand);
  const int c0 = hand.count;
  const bool humanLed = s.turn == game::Turn::User && !s.leadCard.isEmpty();

  // 2. The last card needs no search; as the six it is declared by which of
  // the two outcomes of the trick scores better.
  if (c0 == 0) return game::kNoCard;
  if (c0 == 1) {
    const CardCode card = hand.card[1];
    if (card.isSix()) {
      const int takes = game::DealScore(bidC, tricksC + 1) - game::DealScore(bidH, tricksH);
      const int gives = game::DealScore(bidC, tricksC) - game::DealScore(bidH, tricksH + 1);
      s.sixMode = takes > gives ? game::SixAsGreatestTrump : game::SixAsSix;
    }
    return card;
  }

  // 3. The search.
  if (humanLed) AddKnownCard(memory, s.leadCard);
  CardCode pool[game::kDeckSize];
  const int poolSize = UnseenPool(memory, pool);
  int m = s.hand[2].count;
  if (humanLed && s.hand[2].holds(s.leadCard)) --m;
  // A memory that rules out cards the user holds (the answer to a six led as
  // the greatest trump can do that) may leave fewer unseen cards than the
  // user holds; no sample exists then, and the fixed rules decide. A state
  // whose hands do not match the trick in progress is treated alike.
  if (m != (humanLed ? c0 - 1 : c0) || poolSize < m) return fallbackCard(s, hand, humanLed);

  SearchPosition position;
  for (int i = 1; i <= c0; ++i) position.computer[i] = hand.card[i];
  position.computerBid = bidC;
  position.humanBid = bidH;
  position.computerTricks = tricksC;
  position.humanTricks = tricksH;
  position.humanLed = humanLed;
  position.led = humanLed ? s.leadCard : game::kNoCard;
  position.ledMode = s.sixMode;
  position.known = KnownCardSet(memory);

  FastSolver& fast = cardSolver();
  const int samples = SampleCount(c0);
  const bool literal = solver == SolverKind::Reference;
  // Only one option valued at all decides the move without a search.
  const unsigned examined = ExaminedRootOptions(position);
  const bool forced = std::popcount(examined) == 1;
  // With few samples of a big hand the fast solver narrows each option's
  // value only as far as the choice needs (FastSolver::bestOption); with
  // many samples of a small hand it values them all and stops once no option
  // can catch up with the leader, even if every sample left scored it its best
  // and the leader its worst.
  const bool narrowing = !literal && samples <= 10;

  long long totals[10] = {};
  int worst = 1000, bestCase = -1000;
  for (int k = 0; k <= c0; ++k) {
    const int v = DealPoints(bidC, tricksC + k) - DealPoints(bidH, tricksH + c0 - k);
    worst = std::min(worst, v);
    bestCase = std::max(bestCase, v);
  }
  auto settle = [&](int left) {
    int leader = 1;
    for (int option = 2; option <= c0 + 1; ++option)
      if (totals[option] > totals[leader]) leader = option;
    const long long floor = totals[leader] + static_cast<long long>(left) * worst;
    for (int option = 1; option <= c0 + 1; ++option) {
      if (option == leader) continue;
      const int most = (examined >> option & 1u) ? bestCase : kUnexamined;
      const long long ceiling = totals[option] + static_cast<long long>(left) * most;
      if (option < leader ? ceiling >= floor : ceiling > floor) return 0;
    }
    return leader;
  };
  int decided = !literal && forced ? std::countr_zero(examined) : 0;

  // The samples are drawn in full even when the choice is already made, so
  // that the random stream and the progress are those of the full search.
  static thread_local std::vector<SearchPosition> drawnSamples;  // kept: no allocation per move
  drawnSamples.clear();
  ElapsedSeconds elapsed(wallClockSecond());
  for (int sample = 1; sample <= samples; ++sample) {
    // Draw m distinct pool positions; the hand keeps the pool's order.
    random.reseed();
    bool drawn[game::kDeckSize + 1] = {};
    for (int k = 0; k < m;) {
      const int p = random.uniform(1, poolSize);
      if (!drawn[p]) {
        drawn[p] = true;
        ++k;
      }
    }
    if (!decided) {
      position.human.fill(game::kNoCard);
      for (int p = 1, k = 0; p <= poolSize; ++p)
        if (drawn[p]) position.human[++k] = pool[p - 1];
      if (narrowing) {
        drawnSamples.push_back(position);
      } else {
        const RootValues values = literal ? ReferenceSolve(position) : fast.solve(position);
        for (int option = 1; option <= c0 + 1; ++option) totals[option] += values.value[option];
        if (!literal) decided = settle(samples - sample);
      }
    }
    if (progress)
      progress(game::RoundRatio(sample * 100, samples), elapsed.update(wallClockSecond()));
  }

  int best = decided;
  if (!best && narrowing) best = fast.bestOption(drawnSamples);
  if (!best) {
    best = 1;
    for (int option = 2; option <= c0 + 1; ++option)
      if (totals[option] > totals[best]) best = option;
  }

  // 4. The proposed card, accepted when held and, as an answer, legal.
  CardCode card;
  int mode = game::SixAsGreatestTrump;
  if (best <= c0) {
    card = hand.card[best];
  } else {
    card = sixOf(hand);
    mode = game::SixAsSix;
  }
  const bool accepted = !card.isEmpty() && hand.holds(card) &&
                        (!humanLed || ComputerMayAnswer(hand, s.leadCard, s.sixMode, card));
  // 5. Otherwise the fixed rules choose.
  if (!accepted) return fallbackCard(s, hand, humanLed);
  if (card.isSix()) s.sixMode = static_cast<std::uint8_t>(mode);
  return card;
}

}  // namespace computer
