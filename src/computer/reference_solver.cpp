// The search as written: 8-slot hands copied by value at every node, option
// arrays of nine values starting at -200, the equivalence skips, and no other
// reduction. It is the yardstick of the fast solver and of nothing else.

#include "computer/search.h"

#include "game/rules.h"

namespace computer {

namespace {

using game::CardCode;
namespace ch = game::ch;

struct SearchHand {
  std::array<CardCode, 9> slot{};  // 1..8
};

int countOf(const SearchHand& h) {
  int c = 0;
  while (c < game::kMaxHand && !h.slot[c + 1].isEmpty()) ++c;
  return c;
}

SearchHand without(const SearchHand& h, int i) {
  SearchHand out = h;
  for (int k = i; k < game::kMaxHand; ++k) out.slot[k] = out.slot[k + 1];
  out.slot[game::kMaxHand] = game::kNoCard;
  return out;
}

int sixSlot(const SearchHand& h) {
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (h.slot[i].isSix()) return i;
  return 0;
}

// The six counts 0 where a rank value is asked of it.
int valueOf(CardCode c) { return c.isSix() ? 0 : game::RankValue(c); }

bool isKnown(CardSet known, CardCode c) {
  const int bit = BitOfCard(c);
  return bit >= 0 && (known >> bit & 1u);
}

bool holdsCard(const SearchHand& h, CardCode c) {
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (h.slot[i] == c) return true;
  return false;
}

// Of two neighbouring cards of one suit that play alike, the lower is skipped.
void markSkips(const SearchHand& h, CardSet known, bool skip[9]) {
  for (int i = 0; i <= game::kMaxHand; ++i) skip[i] = false;
  const int c = countOf(h);
  for (int i = 1; i < c; ++i) {
    const CardCode a = h.slot[i];
    const CardCode b = h.slot[i + 1];
    if (a.suit != b.suit || b.isSix()) continue;
    const int va = valueOf(a);
    const int vb = valueOf(b);
    if (vb == va + 1) {
      skip[i] = true;
      continue;
    }
    if (va < 1 || vb <= va) continue;
    bool gapKnown = true;
    for (int v = va + 1; v < vb; ++v) {
      static constexpr std::uint8_t kRank[7] = {0, ch::Nine, ch::Ten, ch::Jack,
                                                ch::Queen, ch::King, ch::Ace};
      gapKnown = gapKnown && isKnown(known, CardCode{kRank[v], a.suit});
    }
    if (gapKnown) skip[i] = true;
  }
}

bool holdsSuitNotSix(const SearchHand& h, std::uint8_t suit) {
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (!h.slot[i].isEmpty() && !h.slot[i].isSix() && h.slot[i].suit == suit) return true;
  return false;
}

// The computer's legality test inside the search: a led six always calls for
// the greatest-trump rule, which stops at the ten.
bool legalInSearch(const SearchHand& f, CardCode x, CardCode a) {
  if (a.isSix()) return true;
  std::uint8_t ledSuit = x.suit;
  if (x.isSix()) {
    static constexpr std::uint8_t kRanksDown[6] = {ch::Ace,  ch::King, ch::Queen,
                                                   ch::Jack, ch::Ten,  ch::Nine};
    for (std::uint8_t rank : kRanksDown) {
      const CardCode t{rank, ch::Diamonds};
      if (holdsCard(f, t)) return a == t;
    }
    for (int v = 6; v >= 2; --v)
      for (int i = 1; i <= game::kMaxHand; ++i)
        if (!f.slot[i].isEmpty() && valueOf(f.slot[i]) == v) return valueOf(a) == v;
    ledSuit = ch::Clubs;
  }
  if (a.suit != ledSuit && holdsSuitNotSix(f, ledSuit)) return false;
  if (a.suit != ledSuit && a.suit != ch::Diamonds && holdsSuitNotSix(f, ch::Diamonds))
    return false;
  return true;
}

bool followerWins(CardCode x, CardCode a, int mode) {
  if (x.isSix()) {
    if (mode == game::SixAsGreatestTrump) return false;
    return a.suit == ch::Clubs || a.suit == ch::Diamonds;
  }
  if (a.isSix()) return mode == game::SixAsGreatestTrump;
  if (a.suit == x.suit) return valueOf(a) > valueOf(x);
  if (x.suit == ch::Diamonds) return false;
  return a.suit == ch::Diamonds;
}

struct Reference {
  CardSet known;
  std::uint64_t nodes = 0;  // lead positions searched

  int best(const std::array<int, 10>& v) const {
    int b = v[1];
    for (int i = 2; i <= 9; ++i)
      if (v[i] > b) b = v[i];
    return b;
  }

  int leadNode(int bL, int bF, int tL, int tF, const SearchHand& l, const SearchHand& f,
               std::array<int, 10>* root) {
    ++nodes;
    std::array<int, 10> value;
    value.fill(kUnexamined);
    // 1. The leader's cards that play alike with a higher one are skipped.
    const int c = countOf(l);
    bool skip[9];
    markSkips(l, known, skip);
    // 2. Every other card led, the six as the greatest trump.
    for (int i = 1; i <= c; ++i) {
      if (skip[i]) continue;
      const SearchHand rest = without(l, i);
      value[i] = -answerNode(l.slot[i], game::SixAsGreatestTrump, f, bF, tF, rest, bL, tL, nullptr);
    }
    // 3. The six led once more as the six of clubs.
    if (const int s = sixSlot(l)) {
      const SearchHand rest = without(l, s);
      value[c + 1] = -answerNode(l.slot[s], game::SixAsSix, f, bF, tF, rest, bL, tL, nullptr);
    }
    // 4. The node's value is its best option; the root keeps them all.
    if (root) *root = value;
    return best(value);
  }

  int answerNode(CardCode x, int m, const SearchHand& f, int bF, int tF, const SearchHand& l,
                 int bL, int tL, std::array<int, 10>* root) {
    std::array<int, 10> value;
    value.fill(kUnexamined);
    // 1. The follower's cards that play alike with a higher one are skipped.
    const int c = countOf(f);
    bool skip[9];
    markSkips(f, known, skip);
    // 2. Every other legal answer; the winner of the trick leads the next.
    for (int i = 1; i <= c; ++i) {
      if (skip[i] || !legalInSearch(f, x, f.slot[i])) continue;
      const SearchHand rest = without(f, i);
      const int mode = f.slot[i].isSix() ? game::SixAsGreatestTrump : m;
      const bool fw = followerWins(x, f.slot[i], mode);
      if (c == 1)
        value[i] = DealPoints(bF, tF + (fw ? 1 : 0)) - DealPoints(bL, tL + (fw ? 0 : 1));
      else if (fw)
        value[i] = leadNode(bF, bL, tF + 1, tL, rest, l, nullptr);
      else
        value[i] = -leadNode(bL, bF, tL + 1, tF, l, rest, nullptr);
    }
    // 3. The six once more as the six of clubs, which loses the trick.
    if (const int s = sixSlot(f)) {
      const SearchHand rest = without(f, s);
      if (c == 1)
        value[c + 1] = DealPoints(bF, tF) - DealPoints(bL, tL + 1);
      else
        value[c + 1] = -leadNode(bL, bF, tL + 1, tF, l, rest, nullptr);
    }
    // 4. The node's value is its best option; the root keeps them all.
    if (root) *root = value;
    return best(value);
  }
};

}  // namespace

int DealPoints(int bid, int tricks) {
  if (tricks == bid) return bid == 0 ? 5 : 10 * bid;
  if (tricks > bid) return tricks;
  return -10 * (bid - tricks);
}


RootValues ReferenceSolve(const SearchPosition& p, std::uint64_t* nodes) {
  Reference ref{p.known};
  SearchHand computer, human;
  computer.slot = p.computer;
  human.slot = p.human;
  computer.slot[0] = human.slot[0] = game::kNoCard;

  RootValues out;
  out.options = countOf(computer) + 1;
  if (p.humanLed)
    ref.answerNode(p.led, p.ledMode, computer, p.computerBid, p.computerTricks, human,
                   p.humanBid, p.humanTricks, &out.value);
  else
    ref.leadNode(p.computerBid, p.humanBid, p.computerTricks, p.humanTricks, computer, human,
                 &out.value);
  out.value[0] = 0;
  for (int i = out.options + 1; i <= 9; ++i) out.value[i] = kUnexamined;
  if (nodes) *nodes = ref.nodes;
  return out;
}

unsigned ExaminedRootOptions(const SearchPosition& p) {
  SearchHand computer;
  computer.slot = p.computer;
  computer.slot[0] = game::kNoCard;
  const int c = countOf(computer);
  bool skip[9];
  markSkips(computer, p.known, skip);
  unsigned options = 0;
  for (int i = 1; i <= c; ++i)
    if (!skip[i] && (!p.humanLed || legalInSearch(computer, p.led, computer.slot[i])))
      options |= 1u << i;
  if (sixSlot(computer)) options |= 1u << (c + 1);
  return options;
}

}  // namespace computer
