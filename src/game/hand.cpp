/*
 * Queries, dealing and ordering over a Hand's eight 1-based slots, whose card and rank arrays must
 * be changed together. DealCards fills both hands from consecutive positions of a shuffled deck.
 * RemoveCard only blanks a slot, so the count stays stale and gaps remain until SortHand compacts
 * the hand, recomputes every rank from its card and resets the count.
 */
#include "game/hand.h"

#include <vector>

namespace game {

bool Hand::holds(CardCode c) const {
  if (c.isEmpty()) return false;
  for (int i = 1; i <= kMaxHand; ++i)
    if (card[i] == c) return true;
  return false;
}

// The six of clubs counts only with countSix, so holdsSuit(Clubs) is false for a hand whose only
// club is the six.
bool Hand::holdsSuit(std::uint8_t suit, bool countSix) const {
  for (int i = 1; i <= kMaxHand; ++i) {
    if (card[i].isEmpty() || card[i].suit != suit) continue;
    if (card[i].isSix() && !countSix) continue;
    return true;
  }
  return false;
}

void Hand::clear() {
  for (int i = 1; i <= kMaxHand; ++i) {
    card[i] = kNoCard;
    rank[i] = kEmptyRank;
  }
  count = 0;
}

void DealCards(const Deck& deck, int deal, Hand& hand1, Hand& hand2) {
  // Example: deal 3 gives n = 3, so hand 1 takes deck positions 1..3 and hand 2 positions 4..6;
  // slots 4..8 stay empty from clear().
  const int n = CardsForDeal(deal);
  hand1.clear();
  hand2.clear();
  for (int i = 1; i <= n; ++i) {
    hand1.card[i] = deck.card[i];
    hand1.rank[i] = deck.rank[i];
    hand2.card[i] = deck.card[n + i];
    hand2.rank[i] = deck.rank[n + i];
  }
  hand1.count = hand2.count = static_cast<std::uint8_t>(n);
}

void SortHand(Hand& hand) {
  static constexpr std::uint8_t kOrder[4] = {ch::Clubs, ch::Hearts, ch::Spades,
                                             ch::Diamonds};
  std::array<CardCode, kMaxHand + 1> sorted{};
  int n = 0;
  // Each suit and value pass moves matching cards to sorted and blanks their slots, so no card is
  // taken twice. The six is left out here and appended last. Example: {Тб, 6к, 9ч} becomes 9ч, Тб,
  // 6к with count 3.
  for (std::uint8_t suit : kOrder)
    for (int value = 1; value <= 6; ++value)
      for (int i = 1; i <= kMaxHand; ++i) {
        const CardCode c = hand.card[i];
        if (c.suit == suit && !c.isSix() && RankValue(c) == value) {
          sorted[++n] = c;
          hand.card[i] = kNoCard;
        }
      }
  for (int i = 1; i <= kMaxHand; ++i)
    if (hand.card[i].isSix()) sorted[++n] = hand.card[i];
  for (int i = 1; i <= kMaxHand; ++i) {
    hand.card[i] = i <= n ? sorted[i] : kNoCard;
    hand.rank[i] = static_cast<std::uint8_t>(RankValue(hand.card[i]));
  }
  hand.count = static_cast<std::uint8_t>(n);
}

int FindSlot(const Hand& hand, CardCode card) {
  for (int i = 1; i <= kMaxHand; ++i)
    if (hand.card[i] == card) return i;
  return 0;
}

void RemoveCard(Hand& hand, CardCode card) {
  const int slot = FindSlot(hand, card);
  // A card that is not held, or "##", leaves the hand unchanged.
  if (slot == 0 || card.isEmpty()) return;
  hand.card[slot] = kNoCard;
  hand.rank[slot] = kEmptyRank;
}

}  // namespace game
