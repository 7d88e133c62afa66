// The fast solver: hands as bit sets, negamax with alpha-beta below each root
// option (every root option itself is valued with a full window), a
// transposition table at the start of every trick keyed by both hands, both
// trick counts and the leader, and a cut-off from the best and worst scores
// the remaining tricks can still give. The options examined at every node are
// exactly the reference's (same legality, same equivalence skips), so the
// value of every node, and hence of every root option, is the same.

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "computer/search.h"
#include "game/rules.h"

namespace computer {

namespace {

using Mask = std::uint32_t;

constexpr Mask kSix = 1u << SixBit;
constexpr Mask kSuit[4] = {0x3Fu, 0x3Fu << 6, 0x3Fu << 12, 0x3Fu << 18};
constexpr int kHearts = 0, kDiamonds = 1, kClubs = 2;
constexpr Mask kRank(int r) {
  return (1u << r) | (1u << (r + 6)) | (1u << (r + 12)) | (1u << (r + 18));
}
constexpr int kInf = 1000;
// The six played as the six of clubs, as a move number.
constexpr int kSixAsSix = 25;

enum Bound : std::uint8_t { Exact = 1, Lower = 2, Upper = 3 };

struct Entry {
  std::uint64_t key = 0;
  std::uint32_t generation = 0;
  std::int16_t value = 0;
  std::uint8_t bound = 0;
  std::int8_t best = -1;
};

inline int suitOf(int bit) { return bit / 6; }

constexpr auto kBits = [] {
  std::array<std::uint8_t, 64> bits{};
  for (unsigned i = 0; i < 64; ++i) bits[i] = static_cast<std::uint8_t>(std::popcount(i));
  return bits;
}();
inline Mask highestBit(Mask m) { return Mask{1} << (31 - std::countl_zero(m)); }

}  // namespace
unsigned long long g_nodesByR[10];
unsigned long long g_ttHits, g_cut;

struct FastSolver::Impl {
  // The context of the stored results.
  bool haveContext = false;
  int bid[2] = {0, 0};  // 0 the computer, 1 the user
  CardSet known = 0;
  SearchRules rules = SearchRules::Computer;

  std::uint8_t keep[4][64]{};  // per suit: the held ranks that are examined
  int points[2][17]{};         // DealPoints by side and tricks
  // Best and worst final value for the leader by leader, its tricks, the
  // other's tricks and the tricks left.
  std::int16_t rangeLo[2][9][9][9]{}, rangeHi[2][9][9][9]{};

  std::vector<Entry> table;
  int tableBits;
  std::uint32_t generation = 0;
  std::uint64_t nodes = 0;
  unsigned history[2][26]{};  // move ordering: cut-offs by side and move

  explicit Impl(int bits) : table(std::size_t{1} << bits), tableBits(bits) {}

  void setContext(int computerBid, int humanBid, CardSet knownCards, SearchRules r) {
    if (haveContext && bid[0] == computerBid && bid[1] == humanBid && known == knownCards &&
        rules == r)
      return;
    haveContext = true;
    bid[0] = computerBid;
    bid[1] = humanBid;
    known = knownCards;
    rules = r;
    ++generation;
    if (generation == 0) {
      std::fill(table.begin(), table.end(), Entry{});
      generation = 1;
    }
    for (int s = 0; s < 2; ++s)
      for (int t = 0; t <= 16; ++t) points[s][t] = DealPoints(bid[s], t);
    for (int me = 0; me < 2; ++me)
      for (int tMe = 0; tMe <= 8; ++tMe)
        for (int tOp = 0; tOp <= 8; ++tOp)
          for (int r = 0; r <= 8; ++r) {
            int lo = kInf, hi = -kInf;
            for (int k = 0; k <= r; ++k) {
              const int v = points[me][tMe + k] - points[1 - me][tOp + r - k];
              lo = std::min(lo, v);
              hi = std::max(hi, v);
            }
            rangeLo[me][tMe][tOp][r] = static_cast<std::int16_t>(lo);
            rangeHi[me][tMe][tOp][r] = static_cast<std::int16_t>(hi);
          }
    // A held card is skipped when the next held card of its suit above it is
    // reached over known cards only.
    for (int s = 0; s < 4; ++s) {
      const unsigned k = known >> (6 * s) & 63u;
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
        keep[s][h] = static_cast<std::uint8_t>(kept);
      }
    }
  }

  // How many of the diamonds `mine` lie above every diamond of `theirs`.
  static int masterCount(unsigned mine, unsigned theirs) {
    const unsigned above = theirs ? ~((1u << (32 - std::countl_zero(theirs))) - 1u) : ~0u;
    return kBits[mine & above & 63u];
  }

  Mask keptOf(Mask h) const {
    return Mask{keep[0][h & 63u]} | Mask{keep[1][h >> 6 & 63u]} << 6 |
           Mask{keep[2][h >> 12 & 63u]} << 12 | Mask{keep[3][h >> 18 & 63u]} << 18 | (h & kSix);
  }

  static Mask follow(Mask f, int suit) {
    if (const Mask s = f & kSuit[suit]) return s | (f & kSix);
    if (const Mask d = f & kSuit[kDiamonds]) return d | (f & kSix);
    return f;
  }

  // The answers allowed to `f` when `x` is led (in `mode` if it is the six).
  Mask legal(Mask f, int x, int mode) const {
    if (x != SixBit) return follow(f, suitOf(x));
    if (rules == SearchRules::Exact && mode == game::SixAsSix) return follow(f, kClubs);
    if (const Mask d = f & kSuit[kDiamonds]) return highestBit(d);
    for (int r = 5; r >= 1; --r)
      if (const Mask m = f & kRank(r)) return m;
    if (rules == SearchRules::Exact)
      if (const Mask nines = f & kRank(0)) return nines;
    return follow(f, kClubs);
  }

  static bool followerWins(int x, int y, int mode) {
    if (x == SixBit) {
      if (mode == game::SixAsGreatestTrump) return false;
      const int s = suitOf(y);
      return s == kClubs || s == kDiamonds;
    }
    if (y == SixBit) return mode == game::SixAsGreatestTrump;
    if (suitOf(x) == suitOf(y)) return y > x;
    if (suitOf(x) == kDiamonds) return false;
    return suitOf(y) == kDiamonds;
  }

  std::uint64_t keyOf(int leader, Mask hLeader, Mask hOther, int tLeader, int tOther) const {
    const Mask h0 = leader == 0 ? hLeader : hOther;
    const Mask h1 = leader == 0 ? hOther : hLeader;
    const int t0 = leader == 0 ? tLeader : tOther;
    const int t1 = leader == 0 ? tOther : tLeader;
    return std::uint64_t{h0} | std::uint64_t{h1} << 25 | std::uint64_t(leader) << 50 |
           std::uint64_t(t0) << 51 | std::uint64_t(t1) << 56;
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
    if (x == SixBit) return std::max(value(game::SixAsGreatestTrump), value(game::SixAsSix));
    if (y == SixBit) return std::min(value(game::SixAsGreatestTrump), value(game::SixAsSix));
    return value(game::SixAsGreatestTrump);
  }

  // Value for the side `me` that leads the next trick; both hold r cards.
  int lead(int me, Mask hMe, Mask hOp, int r, int tMe, int tOp, int alpha, int beta) {
    ++nodes;
    ++g_nodesByR[r];
    if (r == 1) return lastTrick(me, hMe, hOp, tMe, tOp);
    // Whatever happens, the leader ends with tMe..tMe + r tricks; trumps
    // above all of the other's take a trick whenever played, unless the six
    // (played once) beats one of them.
    int lo = rangeLo[me][tMe][tOp][r];
    int hi = rangeHi[me][tMe][tOp][r];
    if (lo == hi || hi <= alpha) return hi;
    if (lo >= beta) return lo;
    {
      const unsigned dMe = hMe >> 6 & 63u, dOp = hOp >> 6 & 63u;
      int sureMe = masterCount(dMe, dOp) - ((hOp & kSix) ? 1 : 0);
      int sureOp = masterCount(dOp, dMe) - ((hMe & kSix) ? 1 : 0);
      if (sureMe > 0 || sureOp > 0) {
        sureMe = std::max(sureMe, 0);
        sureOp = std::max(sureOp, 0);
        lo = kInf;
        hi = -kInf;
        for (int k = sureMe; k <= r - sureOp; ++k) {
          const int v = points[me][tMe + k] - points[1 - me][tOp + r - k];
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        if (lo == hi || hi <= alpha) return hi;
        if (lo >= beta) return lo;
      }
    }
    // Two tricks are cheaper to search again than to look up.
    if (r == 2) return searchLeads(me, hMe, hOp, r, tMe, tOp, alpha, beta, -1).first;

    const std::uint64_t key = keyOf(me, hMe, hOp, tMe, tOp);
    Entry& e = slot(key);
    int ttMove = -1;
    if (e.generation == generation && e.key == key) {
      if (e.bound == Exact) return e.value;
      if (e.bound == Lower) alpha = std::max(alpha, int{e.value});
      if (e.bound == Upper) beta = std::min(beta, int{e.value});
      if (alpha >= beta) return e.value;
      ttMove = e.best;
    }
    alpha = std::max(alpha, lo - 1);
    beta = std::min(beta, hi + 1);
    const int alpha0 = alpha;

    const auto [best, bestMove] = searchLeads(me, hMe, hOp, r, tMe, tOp, alpha, beta, ttMove);
    e.key = key;
    e.generation = generation;
    e.value = static_cast<std::int16_t>(best);
    e.bound = best <= alpha0 ? Upper : best >= beta ? Lower : Exact;
    e.best = static_cast<std::int8_t>(bestMove);
    return best;
  }

  // Moves in the order of their history score, `first` before all.
  int ordered(int side, Mask m, bool six, int first, int* moves) const {
    int n = 0;
    if (first >= 0) moves[n++] = first;
    for (; m; m &= m - 1) {
      const int b = std::countr_zero(m);
      if (b != first) moves[n++] = b;
    }
    if (six && first != kSixAsSix) moves[n++] = kSixAsSix;
    for (int i = first >= 0 ? 2 : 1; i < n; ++i) {
      const int mv = moves[i];
      const unsigned score = history[side][mv];
      int j = i;
      while (j > (first >= 0 ? 1 : 0) && history[side][moves[j - 1]] < score) {
        moves[j] = moves[j - 1];
        --j;
      }
      moves[j] = mv;
    }
    return n;
  }

  // Every lead of `me`, the stored best first; returns the value and the lead.
  std::pair<int, int> searchLeads(int me, Mask hMe, Mask hOp, int r, int tMe, int tOp, int alpha,
                                  int beta, int ttMove) {
    int moves[10];
    const int n = ordered(me, keptOf(hMe), hMe & kSix, ttMove, moves);
    int best = -kInf;
    int bestMove = -1;
    for (int i = 0; i < n; ++i) {
      const int mv = moves[i];
      const int x = mv == kSixAsSix ? SixBit : mv;
      const int mode = mv == kSixAsSix ? game::SixAsSix : game::SixAsGreatestTrump;
      const int v =
          -answer(1 - me, x, mode, hOp, hMe & ~(Mask{1} << x), r, tOp, tMe, -beta, -alpha);
      if (v > best) {
        best = v;
        bestMove = mv;
        if (v > alpha) alpha = v;
        if (alpha >= beta) {
          history[me][mv] += r * r;
          break;
        }
      }
    }
    return {best, bestMove};
  }

  // Value for the follower `fo` answering `x` with one of its r cards; `hLd`
  // is the leader's rest.
  int answer(int fo, int x, int mode, Mask hFo, Mask hLd, int r, int tFo, int tLd, int alpha,
             int beta) {
    int moves[10];
    const int n = ordered(fo, legal(hFo, x, mode) & keptOf(hFo), hFo & kSix, -1, moves);
    int best = -kInf;
    for (int i = 0; i < n; ++i) {
      const int mv = moves[i];
      const int y = mv == kSixAsSix ? SixBit : mv;
      const int ymode = mv == kSixAsSix ? game::SixAsSix
                        : y == SixBit   ? game::SixAsGreatestTrump
                                        : mode;
      const bool fw = followerWins(x, y, ymode);
      const Mask rest = hFo & ~(Mask{1} << y);
      int v;
      if (r == 1)
        v = points[fo][tFo + fw] - points[1 - fo][tLd + !fw];
      else if (fw)
        v = lead(fo, rest, hLd, r - 1, tFo + 1, tLd, alpha, beta);
      else
        v = -lead(1 - fo, hLd, rest, r - 1, tLd + 1, tFo, -beta, -alpha);
      if (v > best) {
        best = v;
        if (v > alpha) alpha = v;
        if (alpha >= beta) {
          history[fo][mv] += r * r;
          break;
        }
      }
    }
    return best;
  }

  RootValues solve(const SearchPosition& p, SearchRules r) {
    setContext(p.computerBid, p.humanBid, p.known, r);
    RootValues out;
    out.value.fill(Unexamined);
    out.value[0] = 0;

    Mask c = 0, h = 0;
    int slots = 0;
    int bitOfSlot[9] = {};
    for (int i = 1; i <= game::MaxHand && !p.computer[i].isEmpty(); ++i) {
      bitOfSlot[i] = BitOfCard(p.computer[i]);
      c |= Mask{1} << bitOfSlot[i];
      slots = i;
    }
    for (int i = 1; i <= game::MaxHand && !p.human[i].isEmpty(); ++i)
      h |= Mask{1} << BitOfCard(p.human[i]);
    out.options = slots + 1;
    const int tC = p.computerTricks, tH = p.humanTricks;

    if (!p.humanLed) {
      const Mask kept = keptOf(c);
      for (int i = 1; i <= slots; ++i) {
        const int b = bitOfSlot[i];
        if (!(kept >> b & 1u)) continue;
        out.value[i] = -answer(1, b, game::SixAsGreatestTrump, h, c & ~(Mask{1} << b), slots,
                               tH, tC, -kInf, kInf);
      }
      if (c & kSix)
        out.value[slots + 1] =
            -answer(1, SixBit, game::SixAsSix, h, c & ~kSix, slots, tH, tC, -kInf, kInf);
      return out;
    }

    const int x = BitOfCard(p.led);
    const bool last = slots == 1;
    auto value = [&](int y, int ymode) {
      const bool fw = followerWins(x, y, ymode);
      const Mask rest = c & ~(Mask{1} << y);
      if (last) return points[0][tC + fw] - points[1][tH + !fw];
      if (fw) return lead(0, rest, h, slots - 1, tC + 1, tH, -kInf, kInf);
      return -lead(1, h, rest, slots - 1, tH + 1, tC, -kInf, kInf);
    };
    const Mask options = legal(c, x, p.ledMode) & keptOf(c);
    for (int i = 1; i <= slots; ++i) {
      const int y = bitOfSlot[i];
      if (!(options >> y & 1u)) continue;
      out.value[i] = value(y, y == SixBit ? game::SixAsGreatestTrump : p.ledMode);
    }
    if (c & kSix) out.value[slots + 1] = value(SixBit, game::SixAsSix);
    return out;
  }
};

FastSolver::FastSolver(int tableBits) : m_impl(std::make_unique<Impl>(tableBits)) {}
FastSolver::~FastSolver() = default;

RootValues FastSolver::solve(const SearchPosition& position, SearchRules rules) {
  return m_impl->solve(position, rules);
}

std::uint64_t FastSolver::nodes() const { return m_impl->nodes; }

}  // namespace computer
