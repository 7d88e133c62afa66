// The sound cues of a match, named for what happened at the table. The game
// says which event a sound belongs to; which sound plays for it is the
// presentation's choice (see presentation/cue_player.h).
#pragma once

namespace game {

enum class Cue {
  DealDealt,     // the cards of a new deal are on the table; bidding waits for it
  BidAnnounced,  // a player said its bid
  SixChosen,     // the user picked the six and is asked how it counts
  SixDeclared,   // a player announces how its six counts, before it is put down
  CardPlaced,    // a card came to rest on the table
  CardRefused,   // the user's click on a card that may not be played
  MatchWon,      // deal 16 is scored and the user is ahead
  MatchLost,     // ... and the user is behind
  MatchDrawn,    // ... and the score is level
};

}  // namespace game
