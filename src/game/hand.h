// A player's hand: eight slots (1..8) of cards with parallel rank values and a
// count, kept in the display order by SortHand. Dealing from a shuffled deck.
#pragma once

#include <array>
#include <cstdint>

#include "game/cards.h"

namespace game {

struct Hand {
  std::array<CardCode, kMaxHand + 1> card{};                 // slots 1..8
  std::array<std::uint8_t, kMaxHand + 1> rank = emptyRanks();  // parallel values
  std::uint8_t count = 0;

  // Cards in slots 1..count (valid after SortHand).
  CardCode at(int slot) const { return card[slot]; }
  bool holds(CardCode c) const;
  bool holdsSuit(std::uint8_t suit, bool countSix = false) const;
  void clear();

 private:
  static constexpr std::array<std::uint8_t, kMaxHand + 1> emptyRanks() {
    std::array<std::uint8_t, kMaxHand + 1> r{};
    for (auto& v : r) v = kEmptyRank;
    return r;
  }
};

// Deals CardsForDeal(deal) cards: hand 1 takes deck positions 1..n, hand 2
// positions n+1..2n. Both hands are emptied first.
void DealCards(const Deck& deck, int deal, Hand& hand1, Hand& hand2);

// Clubs, hearts, spades, diamonds, each nine to ace, then the six of clubs;
// closes gaps and sets the count.
void SortHand(Hand& hand);

// First slot 1..8 holding the card, or 0.
int FindSlot(const Hand& hand, CardCode card);

// Empties the card's slot; the count is corrected by the next SortHand.
void RemoveCard(Hand& hand, CardCode card);

}  // namespace game
