#include "computer/strong.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/fallback.h"
#include "game/rules.h"

namespace computer {

namespace {

using game::CardCode;
using game::Hand;

constexpr CardSet kDeck = (CardSet{1} << game::kDeckSize) - 1;

CardSet setOfHand(const Hand& h) {
  CardSet s = 0;
  for (int i = 1; i <= game::kMaxHand; ++i) s |= SetOfCard(h.card[i]);
  return s;
}

int cardsIn(CardSet s) { return std::popcount(s); }

// Slots 1..k in deck order (suits together, ranks rising), "##" after.
void putSlots(std::array<CardCode, 9>& slots, CardSet set) {
  slots.fill(game::kNoCard);
  int k = 0;
  for (int b = 0; b < game::kDeckSize; ++b)
    if (set >> b & 1u) slots[++k] = CardOfBit(b);
}

Hand handOf(CardSet set) {
  Hand h;
  int k = 0;
  for (int b = 0; b < game::kDeckSize && k < game::kMaxHand; ++b)
    if (set >> b & 1u) h.card[++k] = CardOfBit(b);
  game::SortHand(h);
  return h;
}

// k distinct cards of the pool, uniformly (the pool holds at least k).
CardSet drawCards(CardSet pool, int k, game::RandomSource& random) {
  int bits[game::kDeckSize];
  int size = 0;
  for (int b = 0; b < game::kDeckSize; ++b)
    if (pool >> b & 1u) bits[size++] = b;
  CardSet out = 0;
  for (int i = 0; i < k && i < size; ++i) {
    const int j = random.uniform(i, size - 1);
    std::swap(bits[i], bits[j]);
    out |= CardSet{1} << bits[i];
  }
  return out;
}

// How likely a hand is kept, per mille, when the classic bidding would bid
// `distance` away from what the user actually bid. A computer opponent bids
// exactly so; a person mostly near it, and now and then anything. The hands
// one off are many, so even a small share of them keeps a bid that the
// classic bidding would not make well represented; and a bid that no hand
// explains ends the rejection, after which the samples come unfiltered.
// (Against the classic level, in 100 match pairs, keeping 20% and 3% won
// about 9 points less per pair, and no filter about 53 points less.)
int keepPerMille(int distance) {
  static constexpr int kKeep[3] = {1000, 50, 5};
  return kKeep[std::min(distance, 2)];
}

// The user's bid as a filter on sampled hands.
struct BidEvidence {
  bool active = false;
  int cards = 0;            // dealt per player
  bool bidsSecond = false;  // the user bid after the computer
  int computerBid = 0;      // what the user saw before bidding second
  int userBid = 0;
  CardSet alsoHeld = 0;     // the user's dealt cards already out of the hand

  bool keeps(CardSet userHand, game::RandomSource& random) const {
    if (!active) return true;
    const CardSet whole = userHand | alsoHeld;
    if (cardsIn(whole) != cards) return true;
    const int model = ChooseClassicBid(handOf(whole), cards, bidsSecond,
                                        bidsSecond ? computerBid : game::kNoBid);
    const int keep = keepPerMille(std::abs(model - userBid));
    return keep >= 1000 || random.uniform(0, 999) < keep;
  }
};

// Draws `count` hands of `m` cards from the pool that the evidence keeps.
// Rejection stops after a bounded number of tries; the hands still missing
// then come unfiltered, so that a bid no sample explains never leaves the
// search without samples.
std::vector<CardSet> drawHands(CardSet pool, int m, int count, const BidEvidence& evidence,
                               game::RandomSource& random) {
  std::vector<CardSet> hands;
  if (count <= 0 || m < 0 || cardsIn(pool) < m) return hands;
  hands.reserve(static_cast<std::size_t>(count));
  const int tries = 40 * count;
  for (int t = 0; t < tries && static_cast<int>(hands.size()) < count; ++t) {
    const CardSet h = drawCards(pool, m, random);
    if (evidence.keeps(h, random)) hands.push_back(h);
  }
  while (static_cast<int>(hands.size()) < count) hands.push_back(drawCards(pool, m, random));
  return hands;
}

int threadsFor(const StrongOptions& o) {
  if (o.threads > 0) return std::min(o.threads, 8);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 2 ? 2 : 1;
}

// Root values of every position, in order. The positions are split between
// threads, one solver each; the values are exact, so the split never changes
// them.
std::vector<RootValues> solveAll(const std::vector<SearchPosition>& positions, int threads) {
  std::vector<RootValues> out(positions.size());
  const int size = static_cast<int>(positions.size());
  threads = std::max(1, std::min(threads, size));
  auto work = [&](FastSolver& solver, int part) {
    for (int i = part; i < size; i += threads)
      out[static_cast<std::size_t>(i)] =
          solver.solve(positions[static_cast<std::size_t>(i)], SearchRules::Exact);
  };
  static thread_local FastSolver local;
  std::vector<std::thread> helpers;
  std::vector<int> leftOver;
  for (int part = 1; part < threads; ++part) {
    try {
      helpers.emplace_back([&work, part] {
        FastSolver solver;
        work(solver, part);
      });
    } catch (const std::system_error&) {
      leftOver.push_back(part);  // no thread to be had: do it here
    }
  }
  work(local, 0);
  for (int part : leftOver) work(local, part);
  for (std::thread& t : helpers) t.join();
  return out;
}

int bestValue(const RootValues& r) {
  int best = kUnexamined;
  for (int i = 1; i <= r.options; ++i) best = std::max(best, r.value[i]);
  return best;
}

bool humanHasLed(const game::MatchState& s) {
  return s.turn == game::Turn::User && !s.leadCard.isEmpty();
}

// The computer's dealt cards: the first ones its memory took in at the deal,
// and whatever it holds now.
CardSet computerDealt(const game::MatchState& s) {
  CardSet dealt = setOfHand(s.hand[1]);
  const int n = s.cards();
  for (int i = 1; i <= n && i <= game::kDeckSize; ++i) dealt |= SetOfCard(s.memory.knownCards[i]);
  return dealt;
}

CardSet playedCards(const game::CardMemory& m) {
  CardSet played = 0;
  for (int i = 1; i <= 16; ++i) played |= SetOfCard(m.playedCards[i]);
  return played;
}

// The dark deal's values, ComputeDarkValues over 20000 deals (rivlet2-arena
// --dark-table --deals 20000 --seed 9): [who leads][computer's bid][user's
// bid].
constexpr double kDarkValues[2][9][9] = {
    {  // the computer bids first and leads
        {0.31, 0.06, -0.38, 0.31, 3.71, 10.03, 18.87, 29.94, 43.53},
        {0.62, 0.36, -0.06, 0.65, 4.02, 10.19, 19.06, 30.42, 43.79},
        {1.88, 1.65, 1.13, 1.61, 4.66, 10.59, 19.64, 30.68, 44.14},
        {2.68, 2.51, 1.76, 1.87, 4.56, 10.29, 19.41, 30.56, 44.03},
        {0.87, 0.83, 0.19, 0.23, 1.90, 9.12, 18.03, 29.18, 42.65},
        {-3.85, -3.82, -4.35, -6.08, -1.08, 5.16, 14.06, 25.21, 38.68},
        {-11.92, -12.03, -14.26, -12.30, -9.03, -2.79, 6.11, 17.26, 30.73},
        {-24.46, -25.29, -25.15, -24.45, -21.19, -14.95, -6.04, 5.11, 18.57},
        {-40.11, -40.57, -40.58, -39.89, -36.62, -30.38, -21.48, -10.32, 3.14},
    },
    {  // the user bids first and leads
        {-0.30, -0.63, -1.89, -2.71, -0.80, 4.09, 11.67, 24.63, 40.12},
        {-0.06, -0.39, -1.67, -2.55, -0.78, 4.06, 11.87, 25.44, 40.55},
        {0.39, 0.04, -1.16, -1.79, -0.13, 4.66, 14.21, 25.37, 40.64},
        {-0.31, -0.67, -1.66, -1.86, -0.17, 6.23, 12.05, 24.54, 39.81},
        {-3.64, -3.98, -4.54, -4.47, -1.82, 1.44, 8.96, 21.44, 36.71},
        {-9.92, -10.11, -10.49, -10.12, -8.85, -4.70, 2.81, 15.30, 30.57},
        {-18.89, -19.04, -19.64, -19.54, -17.96, -13.81, -6.30, 6.19, 21.46},
        {-29.89, -30.35, -30.58, -30.60, -29.02, -24.87, -17.36, -4.87, 10.40},
        {-43.55, -43.84, -44.14, -44.16, -42.58, -38.43, -30.92, -18.43, -3.16},
    },
};

// The dark bid: the best by the table against the user's bid when it is
// known, else against the blind bid the classic level would answer with.
int darkBid(bool bidsSecond, int userBid) {
  const int leader = bidsSecond ? 1 : 0;
  const int other = userBid >= 0 ? userBid : kDarkDealBid;
  int best = 0;
  for (int bid = 1; bid <= game::kMaxHand; ++bid)
    if (kDarkValues[leader][bid][other] > kDarkValues[leader][best][other]) best = bid;
  return best;
}

// The bids that take the second round of samples, and its size in first
// rounds.
constexpr int kFinalists = 3;
constexpr int kSecondRound = 2;

}  // namespace

int StrongBidSamples(int cards) {
  static constexpr int kSamples[9] = {0, 300, 300, 300, 300, 250, 200, 150, 100};
  return cards >= 1 && cards <= 8 ? kSamples[cards] : 0;
}

int StrongPlaySamples(int cardsInHand) {
  return cardsInHand >= 2 && cardsInHand <= 8 ? 400 : 0;
}

std::vector<CardSet> SampleUserHands(const game::MatchState& s, int count,
                                     game::RandomSource& random) {
  const bool humanLed = humanHasLed(s);
  const CardSet led = humanLed ? SetOfCard(s.leadCard) : 0;
  int m = cardsIn(setOfHand(s.hand[2]) & ~led);
  const CardSet dealt = computerDealt(s);
  const CardSet played = playedCards(s.memory);
  const CardSet known = dealt | played | led | KnownCardSet(s.memory);
  CardSet pool = kDeck & ~known;
  // The memory's inference can rule out more than the user can lack (an
  // answer to a six led as the greatest trump, judged by the search's own
  // rule); only what was seen is certain then.
  if (cardsIn(pool) < m) pool = kDeck & ~(dealt | played | led);
  if (cardsIn(pool) < m) return {};

  BidEvidence evidence;
  const int n = s.cards();
  evidence.active = s.dealNumber != game::kDarkDeal && s.bid[1] <= n && s.bid[2] <= n;
  if (evidence.active) {
    // The first bidder leads the first trick.
    bool userFirst;
    if (s.memory.playedCards[1].isEmpty())
      userFirst = humanLed;
    else
      userFirst = (dealt & SetOfCard(s.memory.playedCards[1])) == 0;
    evidence.cards = n;
    evidence.bidsSecond = !userFirst;
    evidence.computerBid = s.bid[1];
    evidence.userBid = s.bid[2];
    evidence.alsoHeld = (played & ~dealt) | led;
  }
  return drawHands(pool, m, count, evidence, random);
}

DarkValues ComputeDarkValues(int deals, game::RandomSource& random, const StrongOptions& options) {
  constexpr int n = game::kMaxHand;
  DarkValues out{};
  // In parts of a thousand deals, to keep the positions in memory few.
  for (int done = 0; done < deals;) {
    const int part = std::min(1000, deals - done);
    std::vector<SearchPosition> positions;
    positions.reserve(static_cast<std::size_t>(part) * 2 * 81);
    for (int k = 0; k < part; ++k) {
      const CardSet mine = drawCards(kDeck, n, random);
      const CardSet user = drawCards(kDeck & ~mine, n, random);
      for (int leader = 0; leader < 2; ++leader)
        for (int bid = 0; bid <= n; ++bid)
          for (int other = 0; other <= n; ++other) {
            SearchPosition p;
            p.known = kDeck & ~(mine | user);
            putSlots(p.computer, leader == 0 ? mine : user);
            putSlots(p.human, leader == 0 ? user : mine);
            p.computerBid = leader == 0 ? bid : other;
            p.humanBid = leader == 0 ? other : bid;
            positions.push_back(p);
          }
    }
    const std::vector<RootValues> values = solveAll(positions, threadsFor(options));
    std::size_t i = 0;
    for (int k = 0; k < part; ++k)
      for (int leader = 0; leader < 2; ++leader)
        for (int bid = 0; bid <= n; ++bid)
          for (int other = 0; other <= n; ++other) {
            const int v = bestValue(values[i++]);
            out[leader][bid][other] += (leader == 0 ? v : -v) / static_cast<double>(deals);
          }
    done += part;
  }
  return out;
}

int ChooseStrongBid(const game::MatchState& s, bool bidsSecond, game::RandomSource& random,
                    const StrongOptions& options) {
  // 1. Nothing to bid on a deal that is not one.
  const int n = s.cards();
  if (n < 1 || n > game::kMaxHand) return 0;
  const bool dark = s.dealNumber == game::kDarkDeal;
  const int userBid = bidsSecond && s.bid[2] <= n ? s.bid[2] : -1;

  // 2. The hand may not be looked at in the dark deal: the bid comes from a
  // table of values over many random deals.
  if (dark) return darkBid(bidsSecond, userBid);

  // 3. The deals to value: the user's hand drawn from the unseen cards, kept
  // when it explains the user's bid; enough for both rounds below.
  const CardSet mine = setOfHand(s.hand[1]);
  BidEvidence evidence;
  evidence.active = userBid >= 0;
  evidence.cards = n;
  evidence.bidsSecond = false;
  evidence.userBid = userBid;
  const int first = StrongBidSamples(n);
  const std::vector<CardSet> users =
      drawHands(kDeck & ~mine, n, first * (1 + kSecondRound), evidence, random);

  // 4. The value of a bid: every deal under it, played out by both sides to
  // the end (the user answering with the bid the classic level would make
  // when the user has not bid yet). The first bidder leads: the computer when it bids first, otherwise the user, whose
  // lead is valued by putting it in the searching seat. The sum is the
  // computer's deal score minus the user's.
  auto value = [&](const std::vector<int>& bids, std::size_t from, std::size_t to) {
    std::vector<SearchPosition> positions;
    positions.reserve(bids.size() * (to - from));
    for (int bid : bids) {
      for (std::size_t k = from; k < to; ++k) {
        const CardSet user = users[k];
        const int other = userBid >= 0 ? userBid : ChooseClassicBid(handOf(user), n, true, bid);
        SearchPosition p;
        p.known = kDeck & ~(mine | user);
        if (bidsSecond) {
          putSlots(p.computer, user);
          putSlots(p.human, mine);
          p.computerBid = other;
          p.humanBid = bid;
        } else {
          putSlots(p.computer, mine);
          putSlots(p.human, user);
          p.computerBid = bid;
          p.humanBid = other;
        }
        positions.push_back(p);
      }
    }
    const std::vector<RootValues> values = solveAll(positions, threadsFor(options));
    std::vector<long long> totals(bids.size());
    for (std::size_t b = 0; b < bids.size(); ++b)
      for (std::size_t k = 0; k < to - from; ++k) {
        const int v = bestValue(values[b * (to - from) + k]);
        totals[b] += bidsSecond ? -v : v;
      }
    return totals;
  };

  // 5. A first round values every bid on the first samples.
  std::vector<int> bids(static_cast<std::size_t>(n + 1));
  for (int bid = 0; bid <= n; ++bid) bids[static_cast<std::size_t>(bid)] = bid;
  std::vector<long long> totals = value(bids, 0, static_cast<std::size_t>(first));
  // 6. Only the best few bids go on (the smaller on a tie), in rising order.
  if (n + 1 > kFinalists) {
    std::vector<int> order = bids;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return totals[static_cast<std::size_t>(a)] > totals[static_cast<std::size_t>(b)];
    });
    order.resize(kFinalists);
    std::sort(order.begin(), order.end());
    std::vector<long long> kept;
    for (int bid : order) kept.push_back(totals[static_cast<std::size_t>(bid)]);
    bids = order;
    totals = kept;
  }
  // 7. They take the remaining samples as well, and the best of them by all
  // their samples is bid (the smaller on a tie).
  const std::vector<long long> more = value(bids, static_cast<std::size_t>(first), users.size());
  std::size_t best = 0;
  for (std::size_t b = 0; b < bids.size(); ++b) {
    totals[b] += more[b];
    if (totals[b] > totals[best]) best = b;
  }
  return bids[best];
}

CardCode ChooseStrongCard(game::MatchState& s, game::RandomSource& random,
                          const ProgressFn& progress, const StrongOptions& options) {
  game::CardMemory& memory = s.memory;
  memory.tightDeal = ComputeTightDeal(s.cards(), s.bid[1], s.bid[2]);
  Hand hand = s.hand[1];
  game::SortHand(hand);
  const int c0 = hand.count;
  const bool humanLed = humanHasLed(s);
  // The last card (and the six's declaration with it) is an exact choice
  // already.
  if (c0 <= 1) return ChooseClassicCard(s, random, progress);
  if (humanLed) AddKnownCard(memory, s.leadCard);

  SearchPosition position;
  for (int i = 1; i <= c0; ++i) position.computer[i] = hand.card[i];
  position.computerBid = s.bid[1];
  position.humanBid = s.bid[2];
  position.computerTricks = s.tricks[1];
  position.humanTricks = s.tricks[2];
  position.humanLed = humanLed;
  position.led = humanLed ? s.leadCard : game::kNoCard;
  position.ledMode = s.sixMode;

  int best = 0;
  const unsigned examined = ExaminedRootOptions(position);
  if (std::popcount(examined) == 1) {
    best = std::countr_zero(examined);
  } else {
    const std::vector<CardSet> hands = SampleUserHands(s, StrongPlaySamples(c0), random);
    if (hands.empty()) return ChooseClassicCard(s, random, progress);
    // Everything the sampled hands leave out counts as out of play.
    CardSet possible = 0;
    for (CardSet h : hands) possible |= h;
    position.known = kDeck & ~(possible | setOfHand(hand));
    std::vector<SearchPosition> positions(hands.size(), position);
    for (std::size_t k = 0; k < hands.size(); ++k) putSlots(positions[k].human, hands[k]);
    if (progress) progress(0, 0);
    const std::vector<RootValues> values = solveAll(positions, c0 >= 5 ? threadsFor(options) : 1);
    long long totals[10] = {};
    for (std::size_t k = 0; k < values.size(); ++k)
      for (int option = 1; option <= c0 + 1; ++option)
        totals[option] += values[k].value[static_cast<std::size_t>(option)];
    best = 1;
    for (int option = 2; option <= c0 + 1; ++option)
      if (totals[option] > totals[best]) best = option;
    if (progress) progress(100, 0);
  }

  CardCode card;
  int mode = game::SixAsGreatestTrump;
  if (best >= 1 && best <= c0) {
    card = hand.card[best];
  } else {
    for (int i = 1; i <= c0; ++i)
      if (hand.card[i].isSix()) card = hand.card[i];
    mode = game::SixAsSix;
  }
  const bool accepted =
      !card.isEmpty() && hand.holds(card) &&
      (!humanLed || game::CheckAnswer(hand, s.leadCard, s.sixMode, card) == game::AnswerLegal);
  if (!accepted) return ChooseClassicCard(s, random, progress);
  if (card.isSix()) s.sixMode = static_cast<std::uint8_t>(mode);
  return card;
}

}  // namespace computer
