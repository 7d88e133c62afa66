// The fast solver: hands as bit sets, negamax with alpha-beta and principal
// variation windows, a transposition table at the start of every trick that
// keeps both bounds of a position (keyed without the six by the shape of each
// suit, so that positions differing only in which low cards have gone meet),
// killer moves and an ordering that tries sure winners and cheap wins first,
// and a cut-off from the best and worst scores the remaining tricks can still
// give (trumps above all of the other's are sure tricks, and the leader can
// take its quick tricks first); the last two tricks are played out directly.
//
// The value of every node is the reference's. The options searched at a node
// are the reference's (same legality, same equivalence skips), less cards
// proven to play exactly like another option searched there (see
// computerOptions and humanOptions): such a card cannot change the best value
// of the node. solve() values every root option; bestOption() values options
// only as far as the choice among them needs.

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "computer/search.h"
#include "game/rules.h"

namespace computer {

namespace {

using Mask = std::uint32_t;

constexpr Mask kSix = 1u << kSixBit;
constexpr int kDiamonds = 1, kClubs = 2;
constexpr Mask kSuitMask(int s) { return 0x3Fu << (6 * s); }
constexpr Mask kRank(int r) {
  return (1u << r) | (1u << (r + 6)) | (1u << (r + 12)) | (1u << (r + 18));
}
constexpr int kInf = 1000;
// The six played as the six of clubs, as a move number.
constexpr int kSixAsSix = 25;

// A stored position: the value lies in lower..upper (both ends included);
// each search narrows what earlier ones found. Sixteen bytes, so that the
// table of one decision stays in the processor's cache.
struct Entry {
  std::uint64_t key = 0;
  std::uint16_t generation = 0;
  std::int16_t lower = 0;
  std::int16_t upper = 0;
  std::int8_t best = -1;
};
static_assert(sizeof(Entry) == 16);

using Table64 = std::array<std::array<std::uint8_t, 64>, 64>;

// kSkipKept[known][held]: the held ranks of a suit that the equivalence test
// examines. A held card is skipped when the next held card above it is
// reached over known cards only.
constexpr Table64 kSkipKept = [] {
  Table64 t{};
  for (unsigned k = 0; k < 64; ++k)
    for (unsigned h = 0; h < 64; ++h) {
      unsigned kept = h;
      for (int b = 0; b < 6; ++b) {
        if (!(h >> b & 1u)) continue;
        for (int j = b + 1; j < 6; ++j) {
          if (h >> j & 1u) {
            kept &= ~(1u << b);
            break;
          }
          if (!(k >> j & 1u)) break;
        }
      }
      t[k][h] = static_cast<std::uint8_t>(kept);
    }
  return t;
}();

// kTops[theirs][mine]: the highest of each run of `mine` in a suit that no
// card of `theirs` interrupts.
constexpr Table64 kTops = [] {
  Table64 t{};
  for (unsigned theirs = 0; theirs < 64; ++theirs)
    for (unsigned mine = 0; mine < 64; ++mine) {
      unsigned keep = mine;
      for (int b = 0; b < 6; ++b) {
        if (!(mine >> b & 1u)) continue;
        for (int j = b + 1; j < 6; ++j) {
          if (theirs >> j & 1u) break;
          if (mine >> j & 1u) {
            keep &= ~(1u << b);
            break;
          }
        }
      }
      t[theirs][mine] = static_cast<std::uint8_t>(keep);
    }
  return t;
}();

constexpr int suitOf(int bit) { return bit / 6; }

// Who takes a trick: kFollowerWins[lead][answer] holds bit m set when the
// answer wins with the six's declaration m (0 six of clubs, 1 greatest trump).
constexpr auto kFollowerWins = [] {
  std::array<std::array<std::uint8_t, 25>, 25> t{};
  for (int x = 0; x < 25; ++x)
    for (int y = 0; y < 25; ++y)
      for (int mode = 0; mode < 2; ++mode) {
        bool fw;
        if (x == kSixBit)
          fw = mode == game::SixAsGreatestTrump ? false
                                                : suitOf(y) == kClubs || suitOf(y) == kDiamonds;
        else if (y == kSixBit)
          fw = mode == game::SixAsGreatestTrump;
        else if (suitOf(x) == suitOf(y))
          fw = y > x;
        else
          fw = suitOf(x) != kDiamonds && suitOf(y) == kDiamonds;
        if (fw) t[x][y] |= static_cast<std::uint8_t>(1u << mode);
      }
  return t;
}();

inline bool followerWins(int x, int y, int mode) { return kFollowerWins[x][y] >> mode & 1u; }

inline Mask highestBit(Mask m) { return Mask{1} << (31 - std::countl_zero(m)); }

// kBeats[x][mode]: the answers that take the trick led with x (in `mode`
// when x is the six); an answering six counts as the greatest trump.
constexpr auto kBeats = [] {
  std::array<std::array<std::uint32_t, 2>, 25> t{};
  for (int x = 0; x < 25; ++x)
    for (int mode = 0; mode < 2; ++mode)
      for (int y = 0; y < 25; ++y)
        if (kFollowerWins[x][y] >> (y == kSixBit ? game::SixAsGreatestTrump : mode) & 1u)
          t[x][mode] |= 1u << y;
  return t;
}();

// kMasters[mine][theirs]: how many of the cards `mine` of a suit lie above
// every card of `theirs` in it.
constexpr Table64 kMasters = [] {
  Table64 t{};
  for (unsigned mine = 0; mine < 64; ++mine)
    for (unsigned theirs = 0; theirs < 64; ++theirs) {
      const unsigned above = theirs ? ~((1u << (32 - std::countl_zero(theirs))) - 1u) : ~0u;
      t[mine][theirs] = static_cast<std::uint8_t>(std::popcount(mine & above & 63u));
    }
  return t;
}();

// The number of cards in six bits of one suit, by table: the processor's own
// count is not in the baseline instruction set.
inline int countOf(unsigned suitBits) { return kMasters[suitBits][0]; }

// The user's options in a suit by known cards, the user's cards and the
// computer's cards of the suit: index known << 12 | theirs << 6 | mine.
const std::array<std::uint8_t, 1 << 18>& HumanKept() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<std::uint8_t, 1 << 18>>();
    for (unsigned k = 0; k < 64; ++k)
      for (unsigned theirs = 0; theirs < 64; ++theirs)
        for (unsigned mine = 0; mine < 64; ++mine) {
          const unsigned kept = kSkipKept[k][mine];
          unsigned out = kept;
          for (int u = 0; u < 6; ++u) {
            if (!(kept >> u & 1u)) continue;
            int v = u + 1;
            while (v < 6 && !(mine >> v & 1u)) ++v;
            if (v == 6 || !(kept >> v & 1u)) continue;
            const unsigned between = ((1u << v) - 1u) & ~((2u << u) - 1u);
            if (theirs & between) continue;
            int w = u - 1;
            while (w >= 0 && !(mine >> w & 1u)) --w;
            if (w >= 0 && !(kept >> w & 1u)) continue;
            out &= ~(1u << u);
          }
          (*t)[k << 12 | theirs << 6 | mine] = static_cast<std::uint8_t>(out);
        }
    return t;
  }();
  return *table;
}

// The shape of a suit by known cards, the computer's and the user's cards:
// index known << 12 | computer << 6 | user. It is the owners of the held
// cards from the lowest up, and for every two of the user's cards in a row
// whether only known cards lie between them.
const std::array<std::uint16_t, 1 << 18>& SuitShape() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<std::uint16_t, 1 << 18>>();
    for (unsigned k = 0; k < 64; ++k)
      for (unsigned comp = 0; comp < 64; ++comp)
        for (unsigned user = 0; user < 64; ++user) {
          if (comp & user) continue;
          unsigned owners = 0, length = 0, flags = 0, pairs = 0;
          int lastUser = -1;
          for (int b = 0; b < 6; ++b) {
            if (!((comp | user) >> b & 1u)) continue;
            const bool mine = user >> b & 1u;
            owners |= (mine ? 1u : 0u) << length++;
            if (!mine) continue;
            if (lastUser >= 0) {
              const unsigned gap = ((1u << b) - 1u) & ~((2u << lastUser) - 1u);
              if ((gap & k) == gap) flags |= 1u << pairs;
              ++pairs;
            }
            lastUser = b;
          }
          (*t)[k << 12 | comp << 6 | user] =
              static_cast<std::uint16_t>(((1u << length) | owners) | flags << 7);
        }
    return t;
  }();
  return *table;
}

}  // namespace

struct FastSolver::Impl {
  // The context of the stored results.
  bool haveContext = false;
  int bid[2] = {0, 0};  // 0 the computer, 1 the user
  CardSet known = 0;
  SearchRules rules = SearchRules::Computer;

  const std::uint8_t* skipRow[4] = {};  // kSkipKept rows of the known cards
  const std::uint8_t* humanRow[4] = {};  // HumanKept() rows of the known cards
  const std::uint16_t* canonRow[4] = {};  // SuitShape() rows of the known cards
  int points[2][17]{};                  // DealPoints by side and tricks
  int total = 0;                        // tricks of the deal
  // The least and the most a side can end with when it takes from a to b of
  // the deal's tricks (the other side takes the rest).
  std::int16_t rangeLo[2][9][9]{}, rangeHi[2][9][9]{};

  std::vector<Entry> table;
  int tableBits;
  std::uint16_t generation = 0;
  std::uint64_t nodes = 0;
  // Move ordering: the lead that last cut off, by side and tricks left, and
  // the answer that last cut off, by side and led card.
  std::int8_t killerLead[2][9];
  std::int8_t killerAnswer[2][25];

  explicit Impl(int bits) : table(std::size_t{1} << bits), tableBits(bits) {
    std::fill(&killerLead[0][0], &killerLead[0][0] + 18, std::int8_t{-1});
    std::fill(&killerAnswer[0][0], &killerAnswer[0][0] + 50, std::int8_t{-1});
  }

  void setContext(int computerBid, int humanBid, int tricks, CardSet knownCards,
                  SearchRules r) {
    if (haveContext && bid[0] == computerBid && bid[1] == humanBid && total == tricks &&
        known == knownCards && rules == r)
      return;
    haveContext = true;
    total = tricks;
    bid[0] = computerBid;
    bid[1] = humanBid;
    known = knownCards;
    rules = r;
    if (++generation == 0) {
      std::fill(table.begin(), table.end(), Entry{});
      generation = 1;
    }
    for (int s = 0; s < 2; ++s)
      for (int t = 0; t <= 16; ++t) points[s][t] = DealPoints(bid[s], t);
    for (int s = 0; s < 4; ++s) {
      skipRow[s] = kSkipKept[known >> (6 * s) & 63u].data();
      humanRow[s] = HumanKept().data() + ((known >> (6 * s) & 63u) << 12);
      canonRow[s] = SuitShape().data() + ((known >> (6 * s) & 63u) << 12);
    }
    for (int side = 0; side < 2; ++side)
      for (int a = 0; a <= total; ++a) {
        int lo = kInf, hi = -kInf;
        for (int b = a; b <= total; ++b) {
          const int v = points[side][b] - points[1 - side][total - b];
          lo = std::min(lo, v);
          hi = std::max(hi, v);
          rangeLo[side][a][b] = static_cast<std::int16_t>(lo);
          rangeHi[side][a][b] = static_cast<std::int16_t>(hi);
        }
      }
  }

  // The options the equivalence test leaves in a hand.
  Mask keptOf(Mask h) const {
    return Mask{skipRow[0][h & 63u]} | Mask{skipRow[1][h >> 6 & 63u]} << 6 |
           Mask{skipRow[2][h >> 12 & 63u]} << 12 | Mask{skipRow[3][h >> 18 & 63u]} << 18 |
           (h & kSix);
  }

  // The computer's options below the root. Its cards of a suit with none of
  // the user's cards between them play alike in every line to come (the user
  // can only lose cards), and the equivalence test keeps the top card of every
  // such run, since the cards it treats as gaps are never the user's. Once
  // the user cannot lead the six (whose answer rule compares ranks across
  // suits), searching only those tops leaves the value of the node unchanged.
  Mask computerOptions(Mask mine, Mask theirs) const {
    // While the user holds the six, the runs of diamonds still play alike:
    // the six's answer rule asks for the highest diamond first, and ranks
    // across suits only from a hand without diamonds.
    if (theirs & kSix)
      return (keptOf(mine) & ~kSuitMask(kDiamonds)) |
             Mask{kTops[theirs >> 6 & 63u][mine >> 6 & 63u]} << 6;
    return Mask{kTops[theirs & 63u][mine & 63u]} |
           Mask{kTops[theirs >> 6 & 63u][mine >> 6 & 63u]} << 6 |
           Mask{kTops[theirs >> 12 & 63u][mine >> 12 & 63u]} << 12 |
           Mask{kTops[theirs >> 18 & 63u][mine >> 18 & 63u]} << 18 | (mine & kSix);
  }
  // The user's options below the root. The equivalence test, through known
  // cards that may be the computer's, can make two cards of the user differ
  // in what they allow later; two neighbouring cards u < v of a suit with no
  // computer card between them still play alike when the test keeps v and the
  // user's next card below u (so that neither hand shape lets the test drop a
  // card the other keeps, now or after any card leaves), and the computer
  // cannot lead the six. Then u is not searched.
  Mask humanOptions(Mask mine, Mask theirs) const {
    const Mask kept = keptOf(mine);
    if (theirs & kSix)  // as for the computer: diamonds only
      return (kept & ~kSuitMask(kDiamonds)) |
             Mask{humanRow[1][(mine >> 6 & 63u) | (theirs >> 6 & 63u) << 6]} << 6;
    return Mask{humanRow[0][(mine & 63u) | (theirs & 63u) << 6]} |
           Mask{humanRow[1][(mine >> 6 & 63u) | (theirs >> 6 & 63u) << 6]} << 6 |
           Mask{humanRow[2][(mine >> 12 & 63u) | (theirs >> 12 & 63u) << 6]} << 12 |
           Mask{humanRow[3][(mine >> 18 & 63u) | (theirs >> 18 & 63u) << 6]} << 18 |
           (mine & kSix);
  }
  Mask optionsOf(int side, Mask mine, Mask theirs) const {
    return side == 0 ? computerOptions(mine, theirs) : humanOptions(mine, theirs);
  }

  static Mask follow(Mask f, int suit) {
    if (const Mask s = f & kSuitMask(suit)) return s | (f & kSix);
    if (const Mask d = f & kSuitMask(kDiamonds)) return d | (f & kSix);
    return f;
  }

  // The answers allowed to `f` when `x` is led (in `mode` if it is the six).
  Mask legal(Mask f, int x, int mode) const {
    if (x != kSixBit) return follow(f, suitOf(x));
    if (rules == SearchRules::Exact && mode == game::SixAsSix) return follow(f, kClubs);
    if (const Mask d = f & kSuitMask(kDiamonds)) return highestBit(d);
    for (int r = 5; r >= 1; --r)
      if (const Mask m = f & kRank(r)) return m;
    if (rules == SearchRules::Exact)
      if (const Mask nines = f & kRank(0)) return nines;
    return follow(f, kClubs);
  }

  std::uint64_t keyOf(int leader, Mask hLeader, Mask hOther, int tLeader, int tOther) const {
    const Mask h0 = leader == 0 ? hLeader : hOther;
    const Mask h1 = leader == 0 ? hOther : hLeader;
    const int t0 = leader == 0 ? tLeader : tOther;
    auto shape = [&](int suit) {
      return std::uint64_t{canonRow[suit][(h0 >> (6 * suit) & 63u) << 6 | (h1 >> (6 * suit) & 63u)]};
    };
    if ((h0 | h1) & kSix) {
      // The six's answer rule compares ranks across the plain suits, so only
      // diamonds are known by their shape.
      auto raw = [&](int suit) {
        return std::uint64_t{h0 >> (6 * suit) & 63u} | std::uint64_t{h1 >> (6 * suit) & 63u} << 6;
      };
      return std::uint64_t{1} << 62 | std::uint64_t{(h1 & kSix) != 0} << 61 |
             std::uint64_t(leader) << 52 | std::uint64_t(t0) << 48 | shape(kDiamonds) |
             raw(0) << 12 | raw(2) << 24 | raw(3) << 36;
    }
    // Without the six every rule compares cards only within a suit, so the
    // position is known by the order of the cards still held in each suit
    // (and what the equivalence test sees between the user's cards), not by
    // which lower cards have gone; and the three plain suits are alike.
    std::uint64_t a = shape(0), b = shape(2), c = shape(3);
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    return std::uint64_t{1} << 63 | std::uint64_t(leader) << 52 | std::uint64_t(t0) << 48 |
           shape(kDiamonds) | a << 12 | b << 24 | c << 36;
  }

  Entry& slot(std::uint64_t key) {
    return table[(key * 0x9E3779B97F4A7C15ull) >> (64 - tableBits)];
  }

  // The last trick: one card each; a six is declared the better way for its
  // holder.
  int lastTrick(int me, Mask hMe, Mask hOp, int tMe, int tOp) const {
    const int x = std::countr_zero(hMe);
    const int y = std::countr_zero(hOp);
    auto value = [&](int mode) {
      const bool fw = followerWins(x, y, mode);
      return points[me][tMe + !fw] - points[1 - me][tOp + fw];
    };
    if (x == kSixBit) return std::max(value(game::SixAsGreatestTrump), value(game::SixAsSix));
    if (y == kSixBit) return std::min(value(game::SixAsGreatestTrump), value(game::SixAsSix));
    return value(game::SixAsGreatestTrump);
  }

  // Two tricks left: every lead against every answer, with the options the
  // search allows.
  int lastTwo(int me, Mask hMe, Mask hOp, int tMe, int tOp, int beta) {
    const int op = 1 - me;
    const Mask options = optionsOf(me, hMe, hOp);
    const Mask replies = optionsOf(op, hOp, hMe);
    const bool opSix = (hOp & kSix) != 0;
    int best = -kInf;
    auto tryLead = [&](int x, int mode) __attribute__((always_inline)) {
      const Mask rest = hMe & ~(Mask{1} << x);
      const Mask ans = legal(hOp, x, mode) & replies;
      int worst = kInf;
      auto tryAnswer = [&](int y, int ymode) __attribute__((always_inline)) {
        const bool fw = followerWins(x, y, ymode);
        const Mask opRest = hOp & ~(Mask{1} << y);
        const int v = fw ? -lastTrick(op, opRest, rest, tOp + 1, tMe)
                         : lastTrick(me, rest, opRest, tMe + 1, tOp);
        if (v < worst) worst = v;
      };
      for (Mask m = ans; m && worst > best; m &= m - 1) {
        const int y = std::countr_zero(m);
        tryAnswer(y, y == kSixBit ? game::SixAsGreatestTrump : mode);
      }
      if (opSix && worst > best) tryAnswer(kSixBit, game::SixAsSix);
      if (worst > best) best = worst;
    };
    for (Mask m = options; m && best < beta; m &= m - 1)
      tryLead(std::countr_zero(m), game::SixAsGreatestTrump);
    if ((hMe & kSix) && best < beta) tryLead(kSixBit, game::SixAsSix);
    return best;
  }

  // The tricks a leader can make sure of by taking them in a row from the
  // top: trumps above all of the other's, the six as the greatest trump, and
  // the cards of a plain suit above all of the other's in it (only as many as
  // the other can follow to, while it can trump). The other's six may take
  // one of them and with it the lead; after that the top trumps still win
  // whenever played, so the leader is sure of them when it first leads a
  // plain winner.
  static int quickTricks(Mask hMe, Mask hOp) {
    const unsigned dOp = hOp >> 6 & 63u;
    const int trumps = kMasters[hMe >> 6 & 63u][dOp];
    // Enough top trumps draw all of the other's first, unless the other's
    // six can take the lead meanwhile.
    const bool canTrump = (hOp & kSix) ? dOp != 0 : trumps < countOf(dOp);
    int plain = 0;
    for (const int suit : {0, 2, 3}) {
      const unsigned mine = hMe >> (6 * suit) & 63u, theirs = hOp >> (6 * suit) & 63u;
      const int m = kMasters[mine][theirs];
      plain += canTrump ? std::min(m, countOf(theirs)) : m;
    }
    if (hOp & kSix) return plain ? trumps : std::max(trumps - 1, 0);
    return trumps + plain + ((hMe & kSix) ? 1 : 0);
  }

  // Value for the side `me` that leads the next trick; both hold r cards.
  // Fail-soft: a value at or below alpha is an upper bound, one at or above
  // beta a lower bound.
  int lead(int me, Mask hMe, Mask hOp, int r, int tMe, int tOp, int alpha, int beta) {
    ++nodes;
    // 1. The last trick is played out.
    if (r == 1) return lastTrick(me, hMe, hOp, tMe, tOp);

    // 2. Bounds from the tricks that are certain. The leader ends with
    // tMe + k tricks, k from sureMe to r - sureOp: trumps above all of the
    // other's take a trick whenever played, except one that the other's six
    // may beat.
    const unsigned dMe = hMe >> 6 & 63u, dOp = hOp >> 6 & 63u;
    const int sureMe = std::max(kMasters[dMe][dOp] - ((hOp & kSix) ? 1 : 0), 0);
    const int sureOp = std::max(kMasters[dOp][dMe] - ((hMe & kSix) ? 1 : 0), 0);
    const int hi = rangeHi[me][tMe + sureMe][tMe + r - sureOp];
    int lo = rangeLo[me][tMe + sureMe][tMe + r - sureOp];
    // The leader can also take its quick tricks first and so end with at
    // least that many.
    if (lo < beta) lo = rangeLo[me][tMe + std::min(quickTricks(hMe, hOp), r - sureOp)][tMe + r - sureOp];
    if (lo == hi || hi <= alpha) return hi;
    if (lo >= beta) return lo;
    // 3. Two tricks left are played out, every lead against every answer.
    if (r == 2) return lastTwo(me, hMe, hOp, tMe, tOp, beta);

    // 4. What an earlier search stored for this position narrows the bounds
    // (or decides at once) and names the lead to try first.
    const std::uint64_t key = keyOf(me, hMe, hOp, tMe, tOp);
    Entry& e = slot(key);

    int ttMove = -1;
    int lower = lo, upper = hi;
    if (e.generation == generation && e.key == key) {
      lower = e.lower;
      upper = e.upper;
      if (lower == upper || lower >= beta) return lower;
      if (upper <= alpha) return upper;
      ttMove = e.best;
    }
    alpha = std::max(alpha, lower - 1);
    beta = std::min(beta, upper + 1);
    const int alpha0 = alpha;

    // 5. Every lead, within the narrowed window.
    const auto [best, bestMove] = searchLeads(me, hMe, hOp, r, tMe, tOp, alpha, beta, ttMove);
    // 6. Store what the search proved: an upper bound when every lead failed
    // low, a lower bound when one cut off, else the exact value.
    if (best <= alpha0)
      upper = std::min(upper, best);
    else if (best >= beta)
      lower = std::max(lower, best);
    else
      lower = upper = best;
    e.key = key;
    e.generation = generation;
    e.lower = static_cast<std::int16_t>(lower);
    e.upper = static_cast<std::int16_t>(upper);
    e.best = static_cast<std::int8_t>(bestMove);
    return best;
  }

  // The leads among `options` that no card of `hOp` can beat (none while it
  // holds the six): the highest card of a suit, or any card of a suit the
  // other lacks when it cannot trump either.
  static Mask sureLeads(Mask options, Mask hOp) {
    if (hOp & kSix) return 0;
    Mask sure = 0;
    for (int suit = 0; suit < 4; ++suit) {
      const Mask mine = options & kSuitMask(suit);
      if (!mine) continue;
      if (const Mask theirs = hOp & kSuitMask(suit))
        sure |= mine & ~((highestBit(theirs) << 1) - 1);
      else if (suit == kDiamonds || !(hOp & kSuitMask(kDiamonds)))
        sure |= mine;
    }
    return sure;
  }

  // Every lead of `me`, the stored best first; returns the value and the lead.
  // Most positions are decided by their first lead, so the others are only
  // put in order once that one has failed to cut off.
  std::pair<int, int> searchLeads(int me, Mask hMe, Mask hOp, int r, int tMe, int tOp, int alpha,
                                  int beta, int ttMove) {
    const Mask options = optionsOf(me, hMe, hOp);
    const Mask replies = optionsOf(1 - me, hOp, hMe);
    int best = -kInf;
    int bestMove = -1;
    bool first = true;
    // Searches one lead; true when it cuts off. (The helpers of the search
    // are inlined by force: left to itself the compiler calls them, which
    // costs a few percent on the hottest path.)
    auto tryLead = [&](int mv) __attribute__((always_inline)) {
      const int x = mv == kSixAsSix ? kSixBit : mv;
      const int mode = mv == kSixAsSix ? game::SixAsSix : game::SixAsGreatestTrump;
      const Mask rest = hMe & ~(Mask{1} << x);
      int v;
      if (first || beta - alpha <= 1) {
        v = -answer(1 - me, x, mode, hOp, rest, replies, r, tOp, tMe, -beta, -alpha);
      } else {
        // Later leads only have to be shown no better than the best so far.
        v = -answer(1 - me, x, mode, hOp, rest, replies, r, tOp, tMe, -alpha - 1, -alpha);
        if (v > alpha && v < beta)
          v = -answer(1 - me, x, mode, hOp, rest, replies, r, tOp, tMe, -beta, -v);
      }
      first = false;
      if (v <= best) return false;
      best = v;
      bestMove = mv;
      if (v > alpha) alpha = v;
      if (alpha < beta) return false;
      killerLead[me][r] = static_cast<std::int8_t>(mv);
      return true;
    };
    Mask todo = options;
    bool sixTodo = (hMe & kSix) != 0;
    // Takes a remembered lead off the list when it is still there.
    auto take = [&](int mv) {
      if (mv == kSixAsSix) return std::exchange(sixTodo, false);
      if (mv < 0 || !(todo >> mv & 1u)) return false;
      todo &= ~(Mask{1} << mv);
      return true;
    };
    // 1. The lead stored for this position, then the last lead that cut off
    // with as many tricks left.
    if (take(ttMove) && tryLead(ttMove)) return {best, bestMove};
    const int killer = killerLead[me][r];
    if (take(killer) && tryLead(killer)) return {best, bestMove};
    // 2. Leads the other cannot beat (unless `me` holds exactly its bid and
    // so would rather lose), then the rest, high to low.
    const Mask sure = tMe == bid[me] ? 0 : sureLeads(todo, hOp);
    for (const Mask group : {sure, todo & ~sure})
      for (Mask m = group; m;) {
        const int b = 31 - std::countl_zero(m);
        m ^= Mask{1} << b;
        if (tryLead(b)) return {best, bestMove};
      }
    // 3. The six led as the six of clubs (as the greatest trump it is bit 24
    // of the options, searched above).
    if (sixTodo) tryLead(kSixAsSix);
    return {best, bestMove};
  }

  // Value for the follower `fo` answering `x` with one of its r cards; `hLd`
  // is the leader's rest.
  // `replies` are the follower's options against the leader's whole hand
  // (the led card splits runs like a held one).
  int answer(int fo, int x, int mode, Mask hFo, Mask hLd, Mask replies, int r, int tFo, int tLd,
             int alpha, int beta) {
    const Mask options = legal(hFo, x, mode) & replies;
    int best = -kInf;
    bool first = true;
    // Searches one answer; true when it cuts off.
    auto tryAnswer = [&](int mv) __attribute__((always_inline)) {
      const int y = mv == kSixAsSix ? kSixBit : mv;
      const int ymode = mv == kSixAsSix ? game::SixAsSix
                        : y == kSixBit   ? game::SixAsGreatestTrump
                                        : mode;
      const bool fw = followerWins(x, y, ymode);
      const Mask rest = hFo & ~(Mask{1} << y);
      int v;
      if (r == 1) {
        v = points[fo][tFo + fw] - points[1 - fo][tLd + !fw];
      } else if (r == 2) {
        v = fw ? lastTrick(fo, rest, hLd, tFo + 1, tLd) : -lastTrick(1 - fo, hLd, rest, tLd + 1, tFo);
      } else {
        auto child = [&](int a, int b) {
          return fw ? lead(fo, rest, hLd, r - 1, tFo + 1, tLd, a, b)
                    : -lead(1 - fo, hLd, rest, r - 1, tLd + 1, tFo, -b, -a);
        };
        if (first || beta - alpha <= 1) {
          v = child(alpha, beta);
        } else {
          v = child(alpha, alpha + 1);
          if (v > alpha && v < beta) v = child(v, beta);
        }
      }
      first = false;
      if (v <= best) return false;
      best = v;
      if (v > alpha) alpha = v;
      if (alpha < beta) return false;
      killerAnswer[fo][x] = static_cast<std::int8_t>(mv);
      return true;
    };
    Mask todo = options;
    bool sixTodo = (hFo & kSix) != 0;
    const int killer = killerAnswer[fo][x];
    if (killer == kSixAsSix ? std::exchange(sixTodo, false)
                            : killer >= 0 && (todo >> killer & 1u)) {
      if (killer != kSixAsSix) todo &= ~(Mask{1} << killer);
      if (tryAnswer(killer)) return best;
    }
    // The cheapest answer that takes the trick first, then the rest from the
    // lowest up; a follower that holds exactly its bid usually wants to lose,
    // so its cards simply go from the lowest up.
    const Mask winners = tFo == bid[fo] ? 0 : options & kBeats[x][mode];
    const Mask cheapest = winners & (0u - winners) & todo;
    if (cheapest) {
      todo &= ~cheapest;
      if (tryAnswer(std::countr_zero(cheapest))) return best;
    }
    for (Mask m = todo; m; m &= m - 1)
      if (tryAnswer(std::countr_zero(m))) return best;
    if (sixTodo) tryAnswer(kSixAsSix);
    return best;
  }

  // The top of the run of the computer's cards that holds `b` (see
  // computerOptions). Runs count only while the user cannot lead the six,
  // except in diamonds.
  static int runTop(Mask mine, Mask theirs, int b) {
    if (b == kSixBit || ((theirs & kSix) && suitOf(b) != kDiamonds)) return b;
    int top = b;
    for (int j = b + 1; j < (suitOf(b) + 1) * 6; ++j) {
      if (theirs >> j & 1u) break;
      if (mine >> j & 1u) top = j;
    }
    return top;
  }

  // The root of one sample, ready to value its options with any window.
  struct Root {
    Mask c = 0, h = 0;
    int slots = 0;
    int bit[10] = {};  // option -> the card it plays
    int tC = 0, tH = 0, total = 0;
    bool humanLed = false;
    int x = 0, ledMode = 0;
    Mask replies = 0;       // the user's options against the whole hand (leading)
    unsigned examined = 0;  // bit i: option i is valued
    // An option worth exactly what a later option of the same run is worth.
    int link[10] = {};
    int bids[2] = {};
    CardSet known = 0;
    SearchRules rules = SearchRules::Computer;
  };

  bool prepare(const SearchPosition& p, SearchRules r, Root& root) {
    int slots = 0;
    while (slots < game::kMaxHand && !p.computer[slots + 1].isEmpty()) ++slots;
    root.total = p.computerTricks + p.humanTricks + slots;
    if (root.total > game::kMaxHand || p.computerTricks < 0 || p.humanTricks < 0) return false;
    root.bids[0] = p.computerBid;
    root.bids[1] = p.humanBid;
    root.known = p.known;
    root.rules = r;
    enter(root);
    root.slots = slots;
    for (int i = 1; i <= slots; ++i) {
      root.bit[i] = BitOfCard(p.computer[i]);
      root.c |= Mask{1} << root.bit[i];
    }
    root.bit[slots + 1] = kSixBit;
    for (int i = 1; i <= game::kMaxHand && !p.human[i].isEmpty(); ++i)
      root.h |= Mask{1} << BitOfCard(p.human[i]);
    root.tC = p.computerTricks;
    root.tH = p.humanTricks;
    root.humanLed = p.humanLed;
    Mask options;
    Mask theirs = root.h;
    if (p.humanLed) {
      root.x = BitOfCard(p.led);
      root.ledMode = p.ledMode;
      options = legal(root.c, root.x, p.ledMode) & keptOf(root.c);
      // The led card splits runs; as a known card it may also have let the
      // skips drop a top, whose run is then valued card by card.
      theirs |= Mask{1} << root.x;
    } else {
      options = keptOf(root.c);
      root.replies = optionsOf(1, root.h, root.c);
    }
    for (int i = 1; i <= slots; ++i)
      if (options >> root.bit[i] & 1u) root.examined |= 1u << i;
    if (root.c & kSix) root.examined |= 1u << (slots + 1);
    for (int i = 1; i <= slots + 1; ++i) {
      root.link[i] = i;
      if (i > slots) continue;
      const int top = runTop(root.c, theirs, root.bit[i]);
      for (int j = i + 1; j <= slots; ++j)
        if (root.bit[j] == top && (root.examined >> j & 1u)) root.link[i] = j;
    }
    return true;
  }

  void enter(const Root& root) {
    setContext(root.bids[0], root.bids[1], root.total, root.known, root.rules);
  }

  // The value of a valued option with a window (fail-soft, as lead()).
  int optionValue(const Root& root, int option, int alpha, int beta) {
    const int slots = root.slots;
    if (!root.humanLed) {
      const int x = root.bit[option];
      const int mode = option > slots ? game::SixAsSix : game::SixAsGreatestTrump;
      return -answer(1, x, mode, root.h, root.c & ~(Mask{1} << x), root.replies, slots, root.tH,
                     root.tC, -beta, -alpha);
    }
    const int y = root.bit[option];
    const int ymode = option > slots ? game::SixAsSix
                      : y == kSixBit  ? game::SixAsGreatestTrump
                                     : root.ledMode;
    const bool fw = followerWins(root.x, y, ymode);
    const Mask rest = root.c & ~(Mask{1} << y);
    if (slots == 1) return points[0][root.tC + fw] - points[1][root.tH + !fw];
    return fw ? lead(0, rest, root.h, slots - 1, root.tC + 1, root.tH, alpha, beta)
              : -lead(1, root.h, rest, slots - 1, root.tH + 1, root.tC, -beta, -alpha);
  }

  RootValues solve(const SearchPosition& p, SearchRules r) {
    Root root;
    if (!prepare(p, r, root)) return {};
    RootValues out;
    out.value.fill(kUnexamined);
    out.value[0] = 0;
    out.options = root.slots + 1;
    // Tops lie in later slots, so they are valued first.
    for (int i = root.slots + 1; i >= 1; --i) {
      if (!(root.examined >> i & 1u)) continue;
      out.value[i] = root.link[i] != i ? out.value[root.link[i]]
                                       : optionValue(root, i, -kInf, kInf);
    }
    return out;
  }

  // The option with the largest total over the samples, ties to the smallest
  // option, as summing solve() over them would choose; but an option's value
  // in a sample is only narrowed as far as the choice needs. Each value is
  // one of the few scores the remaining tricks allow, and null-window tests
  // halve that set; the choice is certain when the chosen option's total is
  // bound to beat every other's (equal to those after it is enough).
  // A range of values in bestOption(), as indices into its set of scores.
  struct Cell {
    std::int8_t lo = 0, hi = 0;
  };
  // The working arrays of bestOption(), kept from one decision to the next so
  // that a decision allocates nothing once the first has run.
  struct Scratch {
    std::vector<Root> roots;
    std::vector<Cell> range;
    std::vector<int> low, high;
    std::vector<std::int8_t> repOf;
    std::vector<unsigned> valuedSet;
  } scratch;

  int bestOption(const std::vector<SearchPosition>& samples, SearchRules r) {
    const int count = static_cast<int>(samples.size());
    if (count == 0) return 0;
    std::vector<Root>& roots = scratch.roots;
    roots.assign(count, Root{});
    for (int s = 0; s < count; ++s)
      if (!prepare(samples[s], r, roots[s])) return 0;
    const int options = roots[0].slots + 1;

    // The scores the deal can end with, as seen from the root.
    const Root& r0 = roots[0];
    enter(r0);
    int values[16];  // room beyond the nine scores keeps std::sort in bounds
    int nValues = 0;
    for (int k = 0; k <= r0.slots; ++k)
      values[nValues++] = points[0][r0.tC + k] - points[1][r0.tH + r0.slots - k];
    std::sort(values, values + nValues);
    nValues = static_cast<int>(std::unique(values, values + nValues) - values);

    // Per sample and option: the option it is worth the same as (its
    // representative), whether it is valued, and the least and most it can
    // still be worth (-200 both when not valued). The range is kept as
    // indices into `values` at the representative, and copied as values to
    // every option it represents; `guess` sums each option's point three
    // quarters of the way down its ranges.
    constexpr int kStride = 11;
    const std::size_t cells = static_cast<std::size_t>(count) * kStride;
    std::vector<Cell>& range = scratch.range;
    std::vector<int>& low = scratch.low;
    std::vector<int>& high = scratch.high;
    std::vector<std::int8_t>& repOf = scratch.repOf;
    std::vector<unsigned>& valuedSet = scratch.valuedSet;
    range.assign(cells, Cell{});
    low.assign(cells, kUnexamined);
    high.assign(cells, kUnexamined);
    repOf.assign(cells, 0);
    valuedSet.assign(count, 0);
    long long guess[kStride] = {};
    auto idx = [](int s, int i) { return static_cast<std::size_t>(s) * kStride + i; };
    for (int s = 0; s < count; ++s) {
      valuedSet[s] = roots[s].examined;
      for (int i = 1; i <= options; ++i) {
        repOf[idx(s, i)] = static_cast<std::int8_t>(roots[s].link[i]);
        range[idx(s, i)] = {0, static_cast<std::int8_t>(nValues - 1)};
        if (valuedSet[s] >> i & 1u) {
          low[idx(s, i)] = values[0];
          high[idx(s, i)] = values[nValues - 1];
        }
        guess[i] += 3 * low[idx(s, i)] + high[idx(s, i)];
      }
    }
    auto valued = [&](int s, int i) { return (valuedSet[s] >> i & 1u) != 0; };
    auto rep = [&](int s, int i) { return int{repOf[idx(s, i)]}; };
    // Narrows the range of representative j in sample s.
    auto narrow = [&](int s, int j, int lo, int hi) {
      range[idx(s, j)] = {static_cast<std::int8_t>(lo), static_cast<std::int8_t>(hi)};
      for (int i = 1; i <= options; ++i) {
        if (!valued(s, i) || rep(s, i) != j) continue;
        const std::size_t k = idx(s, i);
        guess[i] += 3 * (values[lo] - low[k]) + (values[hi] - high[k]);
        low[k] = values[lo];
        high[k] = values[hi];
      }
    };
    auto indexOf = [&](int v) {
      return static_cast<int>(std::lower_bound(values, values + nValues, v) - values);
    };

    int beatenBy[kStride] = {};  // the choice an option is known to lose to
    for (;;) {
      // The likeliest choice, judged by a point three quarters of the way
      // down every range: an option not yet searched is not trusted to beat
      // one whose values are known, which saves switching back and forth.
      int choice = 1;
      for (int i = 2; i <= options; ++i)
        if (guess[i] > guess[choice]) choice = i;
      // The rival it is least sure to beat. Ranges only narrow, so an
      // option once shown beaten stays beaten while the choice stands.
      int rival = 0;
      long long rivalMargin = 0;
      for (int o = 1; o <= options; ++o) {
        if (o == choice || beatenBy[o] == choice) continue;
        long long margin = 0;
        for (int s = 0; s < count; ++s)
          if (rep(s, o) != rep(s, choice) || !valued(s, o))
            margin += low[idx(s, choice)] - high[idx(s, o)];
        const bool sure = o < choice ? margin > 0 : margin >= 0;
        if (sure) beatenBy[o] = choice;
        if (!sure && (rival == 0 || margin < rivalMargin)) {
          rival = o;
          rivalMargin = margin;
        }
      }
      if (rival == 0) return choice;

      auto apart = [&](int s) { return rep(s, rival) != rep(s, choice) || !valued(s, rival); };

      // First the chosen option's value, exactly, in every sample where the
      // two differ: null-window tests around a guess (its mean value in the
      // samples known so far), each narrowing the range to the side the
      // test fails on, with the stored bounds of one test serving the next;
      // the first value of an option is searched with its whole range.
      bool searched = false;
      for (int s = 0; s < count && !searched; ++s) {
        if (!apart(s) || !valued(s, choice)) continue;
        const int j = rep(s, choice);
        const Cell rg = range[idx(s, j)];
        if (rg.lo == rg.hi) continue;
        long long sum = 0;
        int known = 0;
        for (int t = 0; t < count; ++t) {
          if (!valued(t, choice)) continue;
          const std::size_t k = idx(t, choice);
          if (low[k] == high[k]) {
            sum += low[k];
            ++known;
          }
        }
        int lowV = values[rg.lo], highV = values[rg.hi];
        enter(roots[s]);
        if (!known) {  // nothing to guess from: one search with the whole range
          lowV = highV = optionValue(roots[s], j, lowV - 1, highV + 1);
        }
        int g = known ? static_cast<int>(sum / known) : lowV;
        g = std::clamp(g, lowV, highV);
        while (lowV < highV) {
          const int test = g == lowV ? g + 1 : g;
          g = optionValue(roots[s], j, test - 1, test);
          if (g < test)
            highV = g;
          else
            lowV = g;
        }
        narrow(s, j, indexOf(lowV), indexOf(lowV));
        searched = true;
      }
      if (searched) continue;

      // Then, in the sample where the rival may still gain most over the
      // chosen option, only whether it beats the chosen one's value: its
      // least possible value above that is the test.
      int bestS = -1, gain = 0;
      for (int s = 0; s < count; ++s) {
        if (!apart(s) || !valued(s, rival)) continue;
        if (high[idx(s, rival)] == low[idx(s, rival)]) continue;
        const int g = high[idx(s, rival)] - low[idx(s, choice)] + 1000;
        if (g > gain) {
          gain = g;
          bestS = s;
        }
      }
      if (bestS < 0) return choice;  // every range exact: cannot happen
      const int j = rep(bestS, rival);
      Cell rg = range[idx(bestS, j)];
      int k = rg.lo + 1;
      while (k < rg.hi && values[k] <= low[idx(bestS, choice)]) ++k;
      const int probe = values[k];
      enter(roots[bestS]);
      const int v = optionValue(roots[bestS], j, probe - 1, probe);
      if (v >= probe) {
        while (values[rg.lo] < v) ++rg.lo;
      } else {
        while (values[rg.hi] > v) --rg.hi;
      }
      narrow(bestS, j, rg.lo, rg.hi);
    }
  }
};

FastSolver::FastSolver(int tableBits) : m_impl(std::make_unique<Impl>(tableBits)) {}
FastSolver::~FastSolver() = default;

RootValues FastSolver::solve(const SearchPosition& position, SearchRules rules) {
  return m_impl->solve(position, rules);
}

int FastSolver::bestOption(const std::vector<SearchPosition>& samples, SearchRules rules) {
  return m_impl->bestOption(samples, rules);
}

std::uint64_t FastSolver::nodes() const { return m_impl->nodes; }

}  // namespace computer
