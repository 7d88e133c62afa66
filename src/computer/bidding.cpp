/*
 * Computes the classic level's bid from a fixed table of 64 holding classes. A suit's ranks become
 * a 6-bit mask, which ClassIndex maps to a class. The class's row gives expected tricks in tenths:
 * one column for diamonds as trump, one for the other suits, and either may switch value from a
 * given number of cards dealt. ChooseClassicBid sums the four suits and rounds the sum by rules
 * that depend on holding the six and on bidding second. Deals of one or two cards use hand-written
 * cases instead. ChooseClassicBidForDeal turns a deal number into these inputs.
 */
#include "computer/bidding.h"

#include <array>
#include <string_view>

#include "game/match_state.h"
#include "game/rounding.h"
#include "game/rules.h"

namespace computer {

namespace {

using game::CardCode;
namespace ch = game::ch;

// A value in tenths that may change from `n >= from` on.
struct Tenths {
  int base = 0;
  int later = 0;
  int from = 0;  // 0: no change
  constexpr Tenths(int b) : base(b), later(b), from(0) {}
  constexpr Tenths(int b, int l, int f) : base(b), later(l), from(f) {}
  // Example: {3, 6, 7} gives 3 tenths for n = 6 and 6 tenths from n = 7 on; a single value never
  // changes because from stays 0.
  constexpr int at(int n) const { return from != 0 && n >= from ? later : base; }
};

struct HoldingRow {
  std::string_view ranks;  // 9 1 J Q K A stand for nine, ten, В, Д, К, Т
  // Read for diamonds; other is read for hearts, spades and clubs.
  Tenths trump;
  Tenths other;
};

// The fixed holding table, class = index + 1. By length, then in the order
// the values were tuned in; not computable from the ranks.
constexpr std::array<HoldingRow, 64> kHoldings = {{
    {"91JQKA", 60, 0},
    {"91JQK", 45, 0},
    {"91JQA", 50, 3},
    {"91JKA", 50, 3},
    {"91QKA", 50, 3},
    {"9JQKA", 50, 3},
    {"1JQKA", 50, 3},
    {"91JQ", 35, 0},
    {"91JA", 40, {3, 6, 7}},
    {"91KA", 40, {3, 6, 7}},
    {"9QKA", 40, {3, 6, 7}},
    {"JQKA", 40, {6, 10, 7}},
    {"91JK", 35, 0},
    {"91QK", 35, 0},
    {"9JQK", 35, 0},
    {"1JQK", 35, 0},
    {"91QA", 40, {3, 6, 7}},
    {"9JQA", 40, {3, 6, 7}},
    {"1JQA", 40, {6, 10, 7}},
    {"9JKA", 40, {3, 6, 7}},
    {"1JKA", 40, {6, 10, 7}},
    {"1QKA", 40, {6, 10, 7}},
    {"QKA", 30, {10, 13, 6}},
    {"JKA", 30, 10},
    {"1KA", 30, {6, 10, 6}},
    {"9KA", 30, {6, 10, 6}},
    {"JQA", 25, {10, 13, 6}},
    {"1QA", 25, {10, 13, 6}},
    {"9QA", 25, {6, 10, 6}},
    {"1JA", 25, {6, 10, 6}},
    {"9JA", 25, {6, 10, 6}},
    {"91A", 25, {6, 10, 6}},
    {"JQK", 25, {3, 6, 6}},
    {"1QK", 23, {3, 6, 7}},
    {"9QK", 23, {3, 5, 7}},
    {"1JK", 23, {3, 5, 7}},
    {"9JK", 23, {3, 5, 7}},
    {"91K", 23, {3, 5, 7}},
    {"1JQ", 23, {0, 3, 7}},
    {"9JQ", 23, 0},
    {"91Q", 23, 0},
    {"91J", 23, 0},
    {"9A", {20, 15, 6}, {5, 10, 5}},
    {"1A", {20, 15, 6}, {5, 10, 5}},
    {"JA", {20, 15, 6}, {5, 13, 5}},
    {"QA", {20, 16, 6}, {6, 15, 5}},
    {"KA", 20, {6, 15, 5}},
    {"QK", {20, 15, 6}, {5, 6, 7}},
    {"JK", {20, 15, 5}, {3, 6, 7}},
    {"1K", {15, 10, 5}, {0, 3, 7}},
    {"9K", {15, 10, 5}, {0, 5, 7}},
    {"JQ", {16, 10, 5}, {0, 3, 7}},
    {"1Q", {13, 10, 5}, 0},
    {"9Q", {13, 10, 5}, 0},
    {"1J", {13, 10, 6}, {0, 3, 7}},
    {"9J", {13, 10, 6}, 0},
    {"91", {13, 10, 6}, 0},
    {"A", 10, 10},
    {"K", {10, 5, 5}, 5},
    {"Q", {10, 5, 6}, 3},
    {"J", {6, 3, 6}, {0, 3, 7}},
    {"1", {6, 3, 5}, 0},
    {"9", 3, 0},
    {"", 0, 0},
}};

// '9' maps to bit 0 up through 'A' at bit 5, and any other character is ignored, so "91JQKA" gives
// 63 and "" gives 0.
constexpr unsigned ranksOf(std::string_view text) {
  unsigned bits = 0;
  for (char c : text) {
    switch (c) {
      case '9': bits |= 1u << 0; break;
      case '1': bits |= 1u << 1; break;
      case 'J': bits |= 1u << 2; break;
      case 'Q': bits |= 1u << 3; break;
      case 'K': bits |= 1u << 4; break;
      case 'A': bits |= 1u << 5; break;
      default: break;
    }
  }
  return bits;
}

struct ClassIndex {
  std::array<std::uint8_t, 64> classOfRanks{};
  std::array<std::uint8_t, 65> ranksOfClass{};
  // Runs at compile time. Row i becomes class i + 1, so the full holding, mask 63, is class 1, and
  // the empty one, mask 0, is class 64; ranksOfClass[0] is never written.
  constexpr ClassIndex() {
    for (int i = 0; i < 64; ++i) {
      const unsigned bits = ranksOf(kHoldings[i].ranks);
      classOfRanks[bits] = static_cast<std::uint8_t>(i + 1);
      ranksOfClass[i + 1] = static_cast<std::uint8_t>(bits);
    }
  }
};
constexpr ClassIndex kIndex{};

bool holdsSix(const game::Hand& h) {
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (h.card[i].isSix()) return true;
  return false;
}

// The six is skipped, so it never counts toward any suit, clubs included.
int countSuit(const game::Hand& h, std::uint8_t suit) {
  int n = 0;
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (!h.card[i].isEmpty() && !h.card[i].isSix() && h.card[i].suit == suit) ++n;
  return n;
}

// The n cards of the deal (slots 1..n as dealt; gaps are tolerated).
std::array<CardCode, 9> cardsOf(const game::Hand& h, int& count) {
  // Slot 0 stays empty: the cards land at 1..count, as the callers index from 1.
  std::array<CardCode, 9> out{};
  count = 0;
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (!h.card[i].isEmpty()) out[++count] = h.card[i];
  return out;
}

// Each name is parsed again on every call; a name that fails to parse matches nothing.
bool isOneOf(CardCode c, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (auto card = CardCode::fromUtf8(name); card && *card == c) return true;
  return false;
}

// Only the three side suits are tested, never diamonds.
bool sideClassIs(const game::Hand& h, int lo, int hi) {
  for (std::uint8_t suit : {ch::Hearts, ch::Clubs, ch::Spades}) {
    const int k = HoldingClass(h, suit);
    if (k >= lo && k <= hi) return true;
  }
  return false;
}

// Cases for one card.
int bidOneCard(CardCode card, bool bidsSecond, int opponentBid) {
  const bool six = card.isSix();
  // As first bidder, one trick is claimed for the six, any trump, an ace or a king.
  if (!bidsSecond)
    return six || card.isTrump() || card.rank == ch::Ace || card.rank == ch::King ? 1 : 0;
  // Reached only with an opponent bid of 0 or 1, since ChooseClassicBid drops bidsSecond for a bid
  // above n.
  if (opponentBid == 1)
    return isOneOf(card, {"6к", "Тб", "Кб", "Дб", "Вб", "1б"}) ? 1 : 0;
  return six || card.isTrump() ? 1 : 0;
}

// Cases for two cards.
int bidTwoCards(const game::Hand& h, const std::array<CardCode, 9>& c, bool bidsSecond,
                int opponentBid) {
  const bool six = holdsSix(h);
  const int diamonds = countSuit(h, ch::Diamonds);
  const int t = HoldingClass(h, ch::Diamonds);

  if (!bidsSecond) {
    if (six) {
      // With two cards and the six, the other card is whichever of slots 1 and 2 is not the six.
      const CardCode other = c[1].isSix() ? c[2] : c[1];
      if (other.isTrump()) return 2;
      if (isOneOf(other, {"Тч", "Тк", "Тп"})) return 2;
      if (isOneOf(other, {"Кч", "Кк", "Кп"})) return 2;
      return 1;
    }
    if (diamonds > 0) {
      // A diamond class from 43 to 57 means both cards are diamonds. Classes 43..54 are the pairs
      // holding a queen or higher ("QA" is class 46); 55..57 are pairs made only of nine, ten and
      // jack.
      if (t >= 43 && t <= 54) return 2;
      if (t >= 55 && t <= 57) return 1;
      // One diamond that is a lone ace, king or queen (58..60) earns a second trick only when the
      // side card is a lone ace or king (class 58 or 59).
      if (t >= 58 && t <= 60) return sideClassIs(h, 58, 59) ? 2 : 1;
      return 1;  // 61..63
    }
    // Without the six or a diamond, two cards of one side suit bid 0; two single side cards bid 1
    // if either is a lone ace or king.
    if (sideClassIs(h, 43, 57)) return 0;
    return sideClassIs(h, 58, 59) ? 1 : 0;
  }

  if (opponentBid == 2) {
    if (six) return diamonds > 0 ? 2 : 1;
    return diamonds == 2 ? 1 : 0;
  }
  if (opponentBid == 1) {
    if (six) return diamonds > 0 ? 2 : 0;
    // With both cards diamonds against a bid of 1, two tricks are claimed only when the named card
    // is held.
    if (diamonds == 2) return h.holds(*CardCode::fromUtf8("Тб")) ? 2 : 1;
    if (diamonds == 1) return t >= 58 && t <= 60 ? 1 : 0;
    return 0;
  }
  // The user bid 0.
  if (six) return diamonds > 0 ? 2 : 1;
  if (diamonds == 2) return 2;
  // One diamond against a bid of 0 claims two tricks when a side suit is a lone ace (class 58).
  if (diamonds == 1) return sideClassIs(h, 58, 58) ? 2 : 1;
  return 0;
}

}  // namespace

// Only the low six bits are used, so a wider mask cannot index past the table.
int HoldingClassOfRanks(unsigned rankBits) { return kIndex.classOfRanks[rankBits & 63u]; }

unsigned RanksOfClass(int holdingClass) {
  if (holdingClass < 1 || holdingClass > 64) return 0;
  return kIndex.ranksOfClass[holdingClass];
}

int HoldingClass(const game::Hand& hand, std::uint8_t suit) {
  unsigned bits = 0;
  for (int i = 1; i <= game::kMaxHand; ++i) {
    const CardCode c = hand.card[i];
    if (c.isEmpty() || c.isSix() || c.suit != suit) continue;
    const int v = game::RankValue(c);
    // Values outside 1..6 add no bit, so an empty suit ends as class 64.
    if (v >= 1 && v <= 6) bits |= 1u << (v - 1);
  }
  return HoldingClassOfRanks(bits);
}

int HoldingValue(SuitRole role, int holdingClass, int n) {
  // An out-of-range class is worth nothing, like class 64, whose row holds 0.
  if (holdingClass < 1 || holdingClass > 64) return 0;
  const HoldingRow& row = kHoldings[holdingClass - 1];
  return (role == SuitRole::Trump ? row.trump : row.other).at(n);
}

int RoundEvenTenths(int tenths) { return game::RoundRatio(tenths, 10); }

// Halves round up: 25 gives 3 and 24 gives 2, whereas RoundEvenTenths(25) gives 2.
int RoundHighTenths(int tenths) {
  const int q = tenths / 10;
  return tenths % 10 >= 5 ? q + 1 : q;
}

int ChooseClassicBid(const game::Hand& hand, int n, bool bidsSecond, int opponentBid) {
  int count = 0;
  const auto cards = cardsOf(hand, count);
  // An empty hand, or n below 1, bids 0.
  if (n < 1 || count == 0) return 0;
  // A bid the user cannot have made is treated as no bid at all.
  if (bidsSecond && (opponentBid < 0 || opponentBid > n)) bidsSecond = false;

  if (n == 1) return bidOneCard(cards[1], bidsSecond, opponentBid);
  if (n == 2) return bidTwoCards(hand, cards, bidsSecond, opponentBid);

  // 1. The general evaluation, in tenths; the six adds nothing to v.
  int v = HoldingValue(SuitRole::Trump, HoldingClass(hand, ch::Diamonds), n) +
          HoldingValue(SuitRole::Other, HoldingClass(hand, ch::Hearts), n) +
          HoldingValue(SuitRole::Other, HoldingClass(hand, ch::Spades), n) +
          HoldingValue(SuitRole::Other, HoldingClass(hand, ch::Clubs), n);
  const bool six = holdsSix(hand);

  int bid;
  if (!bidsSecond) {
    if (!six) {
      bid = RoundEvenTenths(v);
    } else {
      // Example: n = 5 and v = 23 give r = 2 and a bid of 3; once r reaches n the bid stays n.
      const int r = RoundHighTenths(v);
      bid = r < n ? r + 1 : n;
    }
  } else {
    const int k = opponentBid;
    // With the six, and room left below n, the six adds a full trick (10 tenths) before rounding.
    if (six && RoundEvenTenths(v) < n) v += 10;
    const int r = RoundEvenTenths(v);
    // When our rounded tricks plus the user's bid exceed n, one trick is given up unless the six
    // is held. Otherwise, example: n = 6, k = 2, v = 25 without the six gives r = 2; since 2 + 2 +
    // 1 < 6, the bid is RoundHighTenths(25) = 3.
    if (r + k > n)
      bid = six ? r : r - 1;
    else
      bid = r + k + 1 < n ? RoundHighTenths(v) : r;
  }
  // Every holding is worth at most its length, so this only guards hands
  // that are not hands of the deal.
  return bid < 0 ? 0 : bid > n ? n : bid;
}

int ChooseClassicBidForDeal(const game::Hand& hand, int deal, int opponentBid) {
  // The dark deal bids the constant whatever the hand holds.
  if (deal == game::kDarkDeal) return kDarkDealBid;
  const int n = game::CardsForDeal(deal);
  // The user's bid is passed only when the computer bids second; otherwise kNoBid goes in and is
  // never read.
  const bool bidsSecond = game::FirstBidderAgainstComputer(deal) == 2;
  return ChooseClassicBid(hand, n, bidsSecond, bidsSecond ? opponentBid : game::kNoBid);
}

}  // namespace computer
