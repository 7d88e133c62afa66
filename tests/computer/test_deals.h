// A deal for the computer's tests: dealt from a deck shuffled with a seed,
// both hands sorted and the computer's memory reset, as at the start of play.
#pragma once

#include <cstdint>

#include "computer/card_memory.h"
#include "game/match_state.h"
#include "game/rules.h"

namespace testing_deals {

inline game::MatchState Dealt(int dealNumber, std::uint64_t seed) {
  game::MatchState s;
  s.dealNumber = static_cast<std::uint8_t>(dealNumber);
  game::SeededRandom random(seed);
  game::ShuffleDeck(s.deck, random);
  game::DealCards(s.deck, dealNumber, s.hand[1], s.hand[2]);
  game::SortHand(s.hand[1]);
  game::SortHand(s.hand[2]);
  computer::ResetCardMemory(s);
  return s;
}

}  // namespace testing_deals
