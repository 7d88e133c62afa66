// The computer's memory of one deal, kept in MatchState::memory: the cards the
// user is known not to hold (its own dealt cards, every card played, and cards
// ruled out by the user's answers to its leads), the completed tricks, and the
// trick number. Reset when the hands are dealt, fed after the second card of
// every trick, read by the card choice and the fallback rules.
//
// Player 1 is the computer. These functions run in every game mode, so a
// state whose player 1 is a remote person is fed too (and simply unused).
#pragma once

#include "computer/search.h"
#include "game/match_state.h"

namespace computer {

// Empties the memory, sets the trick number to 1 and adds the computer's dealt
// cards (hand 1, in slot order) to the known cards.
void ResetCardMemory(game::MatchState& state);

// The second card of a trick is down and the trick not yet decided: stores the
// led card and the answer under the trick number, adds both to the known
// cards and, when the computer led, what the user's answer reveals. The
// leader is read from the turn marker; `sixMode` is the table's six mode.
void RecordTrick(game::MatchState& state, int sixMode);

// Adds a card to the known cards unless it is there already (or empty).
void AddKnownCard(game::CardMemory& memory, game::CardCode card);
bool IsKnownCard(const game::CardMemory& memory, game::CardCode card);
// The known cards as a set.
CardSet KnownCardSet(const game::CardMemory& memory);
// Whether the card stands in one of the completed tricks.
bool IsPlayedCard(const game::CardMemory& memory, game::CardCode card);

}  // namespace computer
