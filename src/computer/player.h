// Player is the one interface of every computer level: the game's computer
// opponent (through AsyncComputer), the arena's engines and the local user
// of a headless duo match all decide through it.
//
// A player always sees the match as player 1 of a "view": a copy of the
// state whose hand 1 is its own and whose `memory` is its own card memory
// (SeatView mirrors a state for the seat of player 2). The caller keeps that
// memory between calls: dealStarted and trickDown feed it, and card may
// write it (the tight-deal flag, the user's led card). A player's decisions
// run to completion on the calling thread; one object is used by one thread
// at a time.
//
// Levels form a small registry: an id for command lines and tests, the
// character the settings file stores for the levels the game offers, and a
// factory. The random source handed to the factory is the player's only
// source of chance, so a seeded source gives reproducible decisions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "computer/card_play.h"
#include "game/match_state.h"

namespace computer {

// A card to play, and the six's declaration when it is the six (otherwise
// the view's six mode, to be ignored).
struct CardChoice {
  game::CardCode card;
  int sixMode = 0;
};

class Player {
 public:
  virtual ~Player() = default;
  // The hands of a new deal are in the view (sorted): the card memory is
  // reset here.
  virtual void dealStarted(game::MatchState& view);
  // The bid 0..n; `bidsSecond` when the other side has bid (view.bid[2]). In
  // the dark deal the hand is not looked at.
  virtual int bid(const game::MatchState& view, bool bidsSecond) = 0;
  // The card to lead or answer the led one with, held and legal; reports
  // progress through `progress` when it is set.
  virtual CardChoice card(game::MatchState& view, const ProgressFn& progress) = 0;
  // Both cards of a trick are down (view.leadCard, view.answerCard), the
  // trick not yet decided: the card memory takes them in.
  virtual void trickDown(game::MatchState& view, int sixMode);
};

struct PlayerOptions {
  // Threads for one decision of the strong level: 0 picks the machine's
  // cores (at most 2).
  int threads = 0;
};

using PlayerFactory = std::unique_ptr<Player> (*)(std::unique_ptr<game::RandomSource> random,
                                                  const PlayerOptions& options);

struct Level {
  std::string_view id;  // "classic", "strong", ...
  // The character the settings file stores for a level the game offers;
  // 0 for a level that only measuring tools play.
  char settingsCode = 0;
  PlayerFactory make = nullptr;
};

// The computer's levels: classic ('#'), strong ('S'), and for measuring
// strong-bid and strong-play (the strong level's bids or card play only, the
// rest classic) and fallback (the fixed card rules only, classic bids).
std::span<const Level> Levels();
// nullptr for an unknown id.
const Level* FindLevel(std::string_view id);
// The level stored as `code`; the classic level for any other character.
const Level& LevelForSettingsCode(char code);
const Level& ClassicLevel();

// The state as the player in `seat` (1 or 2) sees it: its own hand, bid,
// tricks and score as player 1's, and `memory` as the card memory.
game::MatchState SeatView(const game::MatchState& state, int seat,
                          const game::CardMemory& memory);

}  // namespace computer
