#include "computer/fallback.h"

#include <array>

#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "game/rules.h"

namespace computer {

namespace {

using game::CardCode;
using game::Hand;
namespace ch = game::ch;

constexpr std::array<int, 63> kFirstList = {
    58, 59, 60, 61, 52, 48, 47, 33, 12, 7,  2,  1,  8,  46, 45, 27,
    23, 53, 39, 34, 36, 28, 25, 24, 22, 21, 19, 16, 11, 49, 50, 26,
    30, 44, 13, 14, 55, 62, 54, 43, 40, 35, 32, 31, 29, 18, 10, 9,
    3,  4,  5,  6,  15, 17, 20, 37, 38, 41, 42, 51, 56, 57, 63};

constexpr std::array<int, 31> kSecondList = {
    59, 48, 33, 34, 35, 16, 15, 14, 2,  60, 52, 39, 40, 8,  61, 55,
    42, 62, 63, 57, 56, 53, 54, 49, 50, 51, 41, 38, 37, 36, 13};

constexpr std::uint8_t kLeadSuits[3] = {ch::Spades, ch::Clubs, ch::Hearts};
// Rank bytes by value 1..6.
constexpr std::uint8_t kRankOfValue[7] = {0, ch::Nine, ch::Ten, ch::Jack,
                                          ch::Queen, ch::King, ch::Ace};

// The six counts 0 here, so the searches over values 1..6 never pick it.
int valueOf(CardCode c) {
  if (c.isEmpty() || c.isSix()) return 0;
  return game::RankValue(c);
}

// First slot whose card has this value and suit, over values in the given
// order; 0 when none.
int findSlot(const Hand& h, std::uint8_t suit, int from, int to, int step) {
  for (int v = from; step > 0 ? v <= to : v >= to; v += step)
    for (int i = 1; i <= game::kMaxHand; ++i)
      if (h.card[i].suit == suit && valueOf(h.card[i]) == v) return i;
  return 0;
}

CardCode highestOfSuit(const Hand& h, std::uint8_t suit) {
  const int i = findSlot(h, suit, 6, 1, -1);
  return i ? h.card[i] : game::kNoCard;
}
CardCode lowestOfSuit(const Hand& h, std::uint8_t suit) {
  const int i = findSlot(h, suit, 1, 6, 1);
  return i ? h.card[i] : game::kNoCard;
}
CardCode lowestBeating(const Hand& h, std::uint8_t suit, int v) {
  const int i = findSlot(h, suit, v < 1 ? 1 : v, 6, 1);
  return i ? h.card[i] : game::kNoCard;
}
int topValue(const Hand& h, std::uint8_t suit) {
  int top = 1;
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (h.card[i].suit == suit && valueOf(h.card[i]) > top) top = valueOf(h.card[i]);
  return top;
}
CardCode lowestCard(const Hand& h) {
  for (int v = 1; v <= 6; ++v)
    for (int i = 1; i <= game::kMaxHand; ++i)
      if (valueOf(h.card[i]) == v) return h.card[i];
  return game::kNoCard;
}
bool hasSuit(const Hand& h, std::uint8_t suit) { return h.holdsSuit(suit, false); }
bool hasDiamond(const Hand& h) { return h.holdsSuit(ch::Diamonds, false); }

CardCode sixIn(const Hand& h) {
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (h.card[i].isSix()) return h.card[i];
  return game::kNoCard;
}

bool played(const game::CardMemory& m, std::uint8_t rank, std::uint8_t suit) {
  return IsPlayedCard(m, CardCode{rank, suit});
}

// The highest card of the side suit whose holding class comes first in the
// list; kNoCard when no side suit's class is listed.
CardCode leadByList(const Hand& h, const int* list, int size) {
  int classes[3];
  for (int s = 0; s < 3; ++s) classes[s] = HoldingClass(h, kLeadSuits[s]);
  for (int k = 0; k < size; ++k)
    for (int s = 0; s < 3; ++s)
      if (classes[s] == list[k]) return highestOfSuit(h, kLeadSuits[s]);
  return game::kNoCard;
}

// When no rule applies: the highest trump, else the first card held (the six
// at most, played as the greatest trump).
CardCode lastResort(const Hand& h, int& sixMode) {
  if (hasDiamond(h)) return highestOfSuit(h, ch::Diamonds);
  CardCode c = h.card[1];
  // A hand passed without its gaps closed may hold its card further on.
  for (int i = 1; c.isEmpty() && i <= game::kMaxHand; ++i) c = h.card[i];
  if (c.isSix()) sixMode = game::SixAsGreatestTrump;
  return c;
}

}  // namespace

const int* FirstLeadPriority(int& size) {
  size = static_cast<int>(kFirstList.size());
  return kFirstList.data();
}

const int* SecondLeadPriority(int& size) {
  size = static_cast<int>(kSecondList.size());
  return kSecondList.data();
}

bool ComputeTightDeal(int n, int bC, int bH) {
  if (bC + bH < n) return false;
  if (n == 8 && (bC == 7 || bC == 6 || (bC == 5 && bH == 4))) return false;
  if (n == 7 && (bC == 6 || bC == 5 || (bC == 4 && bH == 4))) return false;
  if (n == 6 && (bC == 5 || (bC == 4 && bH == 3))) return false;
  return true;
}

CardCode FallbackLead(const Hand& h, const game::CardMemory& m, int& sixMode) {
  if (!m.tightDeal) {
    // 1-2. The side suit whose holding comes first in the first list.
    const CardCode c = leadByList(h, kFirstList.data(), static_cast<int>(kFirstList.size()));
    if (!c.isEmpty()) return c;
    // 3. Only trumps (and perhaps the six) are left.
    return lastResort(h, sixMode);
  }

  // 1. The ace of trumps.
  const CardCode aceOfTrumps{ch::Ace, ch::Diamonds};
  if (h.holds(aceOfTrumps)) return aceOfTrumps;

  // 2. The highest diamond that has become master.
  for (int v = 5; v >= 1; --v) {
    bool higherGone = true;
    for (int w = v + 1; w <= 6; ++w) higherGone = higherGone && played(m, kRankOfValue[w], ch::Diamonds);
    const CardCode c{kRankOfValue[v], ch::Diamonds};
    if (higherGone && h.holds(c)) return c;
  }

  // 3. The six as the greatest trump.
  if (const CardCode six = sixIn(h); !six.isEmpty()) {
    sixMode = game::SixAsGreatestTrump;
    return six;
  }

  // 4. A master card of a side suit.
  for (std::uint8_t suit : kLeadSuits) {
    for (int v = 6; v >= 1; --v) {
      bool higherGone = true;
      for (int w = v + 1; w <= 6; ++w) higherGone = higherGone && played(m, kRankOfValue[w], suit);
      if (!higherGone) break;
      const CardCode c{kRankOfValue[v], suit};
      if (h.holds(c)) return c;
    }
  }

  // 5. A side holding without an ace, by the second list.
  const CardCode c = leadByList(h, kSecondList.data(), static_cast<int>(kSecondList.size()));
  if (!c.isEmpty()) return c;

  // 6. Trumps, else whatever is left.
  return lastResort(h, sixMode);
}

CardCode FallbackAnswer(const Hand& h, CardCode x, int ledSixMode, int& sixMode) {
  // 1. The six led as the greatest trump demands the highest diamond, else the
  // highest rank held.
  if (x.isSix() && ledSixMode == game::SixAsGreatestTrump) {
    for (int v = 6; v >= 1; --v) {
      const CardCode c{kRankOfValue[v], ch::Diamonds};
      if (h.holds(c)) return c;
    }
    for (int v = 6; v >= 1; --v)
      for (int i = 1; i <= game::kMaxHand; ++i)
        if (valueOf(h.card[i]) == v) return h.card[i];
    // Only reachable with a hand that holds the led six itself.
    return lastResort(h, sixMode);
  }

  // 2. Follow as cheaply as possible; the six led as the six of clubs is the
  // lowest club.
  const std::uint8_t s = x.suit;
  const int v = valueOf(x);
  if (hasSuit(h, s)) {
    const int top = topValue(h, s);
    if (v < top) return lowestBeating(h, s, v);
    return lowestOfSuit(h, s);
  }
  if (s != ch::Diamonds && hasDiamond(h)) return lowestOfSuit(h, ch::Diamonds);
  const CardCode low = lowestCard(h);
  if (!low.isEmpty()) return low;
  const CardCode six = sixIn(h);
  if (!six.isEmpty()) sixMode = game::SixAsGreatestTrump;
  return six;
}

}  // namespace computer
