#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "computer/search.h"
#include "game/hand.h"
#include "game/rules.h"
#include "test_cards.h"

using namespace computer;
using testing_cards::C;
using testing_cards::H;

namespace {

CardSet setOf(const char* cards) {
  CardSet s = 0;
  std::istringstream in(cards);
  for (std::string w; in >> w;) s |= CardSet{1} << BitOfCard(C(w));
  return s;
}

SearchPosition position(const char* computer, const char* human, int bidC, int bidH) {
  SearchPosition p;
  game::Hand c = H(computer);
  game::SortHand(c);
  for (int i = 1; i <= game::kMaxHand; ++i) p.computer[i] = c.card[i];
  // The user's hand in the pool's order.
  std::vector<int> bits;
  std::istringstream in(human);
  for (std::string w; in >> w;) bits.push_back(BitOfCard(C(w)));
  std::sort(bits.begin(), bits.end());
  for (std::size_t i = 0; i < bits.size(); ++i) p.human[i + 1] = CardOfBit(bits[i]);
  p.computerBid = bidC;
  p.humanBid = bidH;
  p.known = setOf(computer);
  return p;
}

std::vector<int> values(const RootValues& r) {
  return std::vector<int>(r.value.begin() + 1, r.value.begin() + 1 + r.options);
}

TEST(Search, CardOrderOfThePool) {
  EXPECT_EQ(CardOfBit(0), C("9ч"));
  EXPECT_EQ(CardOfBit(5), C("Тч"));
  EXPECT_EQ(CardOfBit(6), C("9б"));
  EXPECT_EQ(CardOfBit(12), C("9к"));
  EXPECT_EQ(CardOfBit(23), C("Тп"));
  EXPECT_EQ(CardOfBit(24), C("6к"));
  for (int b = 0; b <= kSixBit; ++b) EXPECT_EQ(BitOfCard(CardOfBit(b)), b);
  EXPECT_EQ(BitOfCard(game::kNoCard), -1);
}

// Small positions whose values are worked out by hand; both solvers agree.
TEST(Search, ValuesOfSmallPositions) {
  FastSolver fast;
  struct Case {
    SearchPosition p;
    std::vector<int> expected;
  };
  std::vector<Case> cases;

  // The last trick: the ace of trumps takes it. Bid 1 made (10) against the
  // user's zero made (5).
  cases.push_back({position("Тб", "9ч", 1, 0), {5, kUnexamined}});
  // The six as the last card: as the greatest trump it takes the trick, as
  // the six of clubs it loses to a club.
  cases.push_back({position("6к", "9к", 1, 0), {10 - 5, -10 - 1}});
  cases.push_back({position("6к", "9к", 0, 0), {1 - 5, 5 - 1}});

  // Two cards, the computer bid both tricks: whichever it leads, each side
  // takes one trick (bid 2 missed by one: -10; the user's zero bid: 1).
  cases.push_back({position("Тч Кб", "9ч Тб", 2, 0), {-10 - 1, -10 - 1, kUnexamined}});
  // With the jack and queen of spades only the queen is searched.
  cases.push_back({position("Вп Дп", "Кп 9ч", 0, 2), {kUnexamined, 5 - 20, kUnexamined}});

  // The user has led: the computer must follow hearts.
  SearchPosition answer = position("9ч Кч Тб", "9п 1п", 1, 2);
  answer.humanLed = true;
  answer.led = C("Дч");
  answer.known |= setOf("Дч");
  // Кч takes the trick and the other two follow: 3 tricks against a bid of 1
  // (3), none against 2 (-20). 9ч loses it, the user leads a spade and loses
  // the rest: 2 tricks (2) against 1 of 2 (-10). Тб may not be played.
  cases.push_back({answer, {2 + 10, 3 + 20, kUnexamined, kUnexamined}});

  for (const Case& c : cases) {
    const RootValues ref = ReferenceSolve(c.p);
    EXPECT_EQ(values(ref), c.expected);
    EXPECT_EQ(values(fast.solve(c.p)), c.expected);
  }
}

// Random positions like the samples of a decision: the computer's sorted
// hand, a user's hand from the unseen cards, a known set holding the
// computer's cards and more, any bids and tricks, leading or answering, the
// six anywhere.
struct Generator {
  std::mt19937_64 rng;
  explicit Generator(std::uint64_t seed) : rng(seed) {}
  int below(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }

  std::vector<SearchPosition> decision(int c, bool humanLed, int samples) {
    std::vector<int> cards(25);
    for (int i = 0; i < 25; ++i) cards[i] = i;
    std::shuffle(cards.begin(), cards.end(), rng);
    // Put the six where this decision wants it.
    const int sixPlace = below(4);  // 0 computer, 1 user or led, 2 gone, 3 anywhere
    auto six = std::find(cards.begin(), cards.end(), kSixBit);
    if (sixPlace == 0) std::iter_swap(six, cards.begin());
    if (sixPlace == 1) std::iter_swap(six, cards.begin() + c + below(2));
    if (sixPlace == 2) std::iter_swap(six, cards.end() - 1);

    SearchPosition base;
    game::Hand hand;
    for (int i = 0; i < c; ++i) hand.card[i + 1] = CardOfBit(cards[i]);
    game::SortHand(hand);
    for (int i = 1; i <= c; ++i) base.computer[i] = hand.card[i];
    CardSet known = 0;
    for (int i = 0; i < c; ++i) known |= CardSet{1} << cards[i];
    std::vector<int> unseen(cards.begin() + c, cards.end());
    if (humanLed) {
      base.humanLed = true;
      base.led = CardOfBit(unseen[0]);
      base.ledMode = below(2);
      known |= CardSet{1} << unseen[0];
      unseen.erase(unseen.begin());
    }
    // Cards gone or ruled out; never all, so that the user's cards fit.
    const int m = humanLed ? c - 1 : c;
    std::shuffle(unseen.begin(), unseen.end(), rng);
    for (std::size_t i = m + 1; i < unseen.size(); ++i)
      if (below(3) == 0) known |= CardSet{1} << unseen[i];
    base.known = known;
    const int n = c + below(9 - c);
    base.computerBid = below(n + 1);
    base.humanBid = below(n + 1);
    base.computerTricks = below(n - c + 1);
    base.humanTricks = n - c - base.computerTricks;

    std::vector<int> pool;
    for (int b : unseen)
      if (!(known >> b & 1u)) pool.push_back(b);
    std::vector<SearchPosition> out;
    for (int s = 0; s < samples; ++s) {
      std::shuffle(pool.begin(), pool.end(), rng);
      std::vector<int> mine(pool.begin(), pool.begin() + m);
      std::sort(mine.begin(), mine.end());
      SearchPosition p = base;
      for (int i = 0; i < m; ++i) p.human[i + 1] = CardOfBit(mine[i]);
      out.push_back(p);
    }
    return out;
  }
};

std::string describe(const SearchPosition& p) {
  std::ostringstream s;
  s << "computer";
  for (int i = 1; i <= 8 && !p.computer[i].isEmpty(); ++i) s << ' ' << p.computer[i].utf8();
  s << " / user";
  for (int i = 1; i <= 8 && !p.human[i].isEmpty(); ++i) s << ' ' << p.human[i].utf8();
  if (p.humanLed) s << " / led " << p.led.utf8() << " mode " << p.ledMode;
  s << " / bids " << p.computerBid << '-' << p.humanBid << " tricks " << p.computerTricks << '-'
    << p.humanTricks;
  return s.str();
}

// The fast solver gives every root option the reference's value, on
// thousands of positions of every size, leading and answering, with the six
// in either hand, led or gone; one solver serves them all, so its stored
// results must never leak from one decision into another.
TEST(Search, FastEqualsReferenceOnRandomPositions) {
  Generator gen(20240611);
  FastSolver fast;
  const int decisions[9] = {0, 600, 600, 600, 500, 300, 120, 16, 4};
  int compared = 0;
  for (int c = 1; c <= 8; ++c) {
    for (int d = 0; d < decisions[c]; ++d) {
      for (const SearchPosition& p : gen.decision(c, d % 2 == 1, c >= 7 ? 2 : 3)) {
        const RootValues ref = ReferenceSolve(p);
        const RootValues got = fast.solve(p);
        ASSERT_EQ(values(got), values(ref)) << describe(p);
        EXPECT_EQ(ExaminedRootOptions(p) & ~1u,
                  [&] {
                    unsigned bits = 0;
                    for (int i = 1; i <= ref.options; ++i)
                      if (ref.value[i] != kUnexamined) bits |= 1u << i;
                    return bits;
                  }())
            << describe(p);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 8000);
}

// The option chosen by narrowing values only as far as needed is the one
// the summed exact values choose, ties included.
TEST(Search, BestOptionMatchesTheSummedValues) {
  Generator gen(99);
  FastSolver fast, exact;
  int decisions = 0;
  for (int c = 1; c <= 8; ++c) {
    for (int d = 0; d < (c >= 7 ? 40 : 300); ++d) {
      const int samples = 1 + gen.below(c >= 7 ? 6 : 12);
      const std::vector<SearchPosition> ps = gen.decision(c, d % 2 == 1, samples);
      long long totals[10] = {};
      for (const SearchPosition& p : ps) {
        const RootValues v = exact.solve(p);
        for (int i = 1; i <= v.options; ++i) totals[i] += v.value[i];
      }
      int best = 1;
      for (int i = 2; i <= c + 1; ++i)
        if (totals[i] > totals[best]) best = i;
      ASSERT_EQ(fast.bestOption(ps), best) << describe(ps[0]) << ", " << samples << " samples";
      ++decisions;
    }
  }
  EXPECT_EQ(decisions, 6 * 300 + 2 * 40);
  EXPECT_EQ(fast.bestOption({}), 0);
}

// The search's signature: for fixed seeded decisions, the root values of the
// first sample, the lead positions each solver searches to value every
// sample, and the option the fast solver chooses with the work that took.
// A change meant only to speed the search up must leave every figure here
// as it is; one that prunes differently changes the node counts first.
TEST(Search, GoldenNodeCounts) {
  struct Case {
    int cards;
    bool humanLed;
    int samples;
    std::uint64_t seed;
    std::vector<int> firstValues;  // options 1..cards + 1 of the first sample
    std::uint64_t fastNodes;       // solve() of every sample, one fresh solver
    std::uint64_t referenceNodes;  // ReferenceSolve() of every sample
    int chosen;                    // bestOption() over the samples
    std::uint64_t chosenNodes;     // ... its work, on a fresh solver
  };
  constexpr int U = kUnexamined;
  const Case cases[] = {
      {8, false, 3, 11, {36, 36, 25, 47, 25, U, U, 47, U}, 526, 423316, 8, 438},
      {8, true, 3, 12, {U, U, U, U, U, U, -14, 2, U}, 553, 58286, 8, 586},
      {7, false, 5, 13, {56, U, 56, 45, 45, U, 56, U}, 761, 1251348, 7, 533},
      // A forced answer: only one option is valued, and choosing costs nothing.
      {7, true, 5, 14, {25, U, U, U, U, U, U, U}, 207, 19007, 1, 0},
      {6, false, 8, 15, {U, 12, 12, 12, 12, 12, U}, 491, 33092, 6, 335},
      {5, true, 8, 16, {U, U, -44, U, -44, -44}, 312, 2766, 5, 234},
  };
  for (const Case& c : cases) {
    Generator gen(c.seed);
    const std::vector<SearchPosition> ps = gen.decision(c.cards, c.humanLed, c.samples);
    SCOPED_TRACE(describe(ps[0]));
    FastSolver fast;
    std::uint64_t referenceNodes = 0;
    for (std::size_t k = 0; k < ps.size(); ++k) {
      std::uint64_t nodes = 0;
      const RootValues ref = ReferenceSolve(ps[k], &nodes);
      referenceNodes += nodes;
      const RootValues got = fast.solve(ps[k]);
      ASSERT_EQ(values(got), values(ref));
      if (k == 0) {
        EXPECT_EQ(values(got), c.firstValues);
      }
    }
    EXPECT_EQ(fast.nodes(), c.fastNodes);
    EXPECT_EQ(referenceNodes, c.referenceNodes);
    FastSolver chooser;
    EXPECT_EQ(chooser.bestOption(ps), c.chosen);
    EXPECT_EQ(chooser.nodes(), c.chosenNodes);
  }
}

TEST(Search, ExactRulesFollowTheTable) {
  FastSolver fast;
  // The user leads the six as the six of clubs: under the table's rules the
  // computer must follow clubs with 9к; the search's own rule asks for the
  // highest diamond instead.
  SearchPosition p = position("9к Тб", "9ч", 0, 0);
  p.humanLed = true;
  p.led = C("6к");
  p.ledMode = game::SixAsSix;
  const RootValues own = fast.solve(p);
  EXPECT_EQ(own.value[1], kUnexamined);
  EXPECT_NE(own.value[2], kUnexamined);
  const RootValues exact = fast.solve(p, SearchRules::Exact);
  EXPECT_NE(exact.value[1], kUnexamined);
  EXPECT_EQ(exact.value[2], kUnexamined);
}

}  // namespace
