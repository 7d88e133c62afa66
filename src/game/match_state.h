// The whole state of a match: the player's record at its start, the deal in
// progress and the score sheet. Plain data; the rules are free functions over
// it and MatchDriver is its only writer during play (how far the match has
// got is the driver's phase, not part of this state). Players are 1 (opponent) and 2 (local user); arrays indexed by player,
// deal, slot or deck position count from 1 and leave index 0 unused.
#pragma once

#include <array>
#include <cstdint>

#include "game/cards.h"
#include "game/hand.h"

namespace game {

enum class GameMode { Computer, DuoHost, DuoGuest, Online };

// Who leads the next or current trick: the opponent (player 1) or the user
// (player 2).
enum class Turn : std::uint8_t { Opponent, User };
inline constexpr int TurnPlayer(Turn t) { return t == Turn::Opponent ? 1 : 2; }
inline constexpr Turn TurnOf(int player) { return player == 1 ? Turn::Opponent : Turn::User; }

inline constexpr int kNoBid = 10;
inline constexpr std::int32_t kUnplayedCell = 10000;
inline constexpr int kCycleLength = 30;

template <typename T>
using PerPlayer = std::array<T, 3>;  // [1], [2]

// The computer player's memory of the cards of the current deal.
struct CardMemory {
  std::array<CardCode, kDeckSize + 1> knownCards{};  // slots 1..25
  int knownNext = 1;                                // next free slot
  std::array<CardCode, 17> playedCards{};           // slots 1..16
  int trickNumber = 1;
  bool tightDeal = false;
};

// Score sheet columns.
enum SheetColumn : int {
  ColBid2 = 1, ColTricks2, ColDeal2, ColScore2,
  ColBid1, ColTricks1, ColDeal1, ColScore1,
};

struct ScoreSheet {
  std::array<std::array<std::int32_t, 9>, kDealsPerMatch + 1> cell{};  // [deal][column]

  ScoreSheet() { reset(); }
  void reset() {
    for (auto& row : cell) row.fill(kUnplayedCell);
  }
  std::int32_t at(int deal, int column) const { return cell[deal][column]; }
  bool played(int deal) const { return cell[deal][ColBid2] != kUnplayedCell; }
};

struct MatchState {
  // Player and match.
  std::int32_t matchNumber = 1;
  std::int32_t initialScore = 0;
  double rating = 0.0;
  double newRating = 0.0;
  std::uint8_t dealNumber = 1;
  PerPlayer<std::int32_t> score{};
  ScoreSheet sheet;
  bool matchOver = false;

  // Deal.
  Deck deck;
  PerPlayer<Hand> hand;
  PerPlayer<Hand> savedHand;
  PerPlayer<std::uint8_t> bid{0, kNoBid, kNoBid};
  PerPlayer<std::uint8_t> tricks{};
  Turn turn = Turn::User;
  std::uint8_t trickLeader = 2;
  CardCode leadCard = kNoCard;
  CardCode answerCard = kNoCard;
  std::uint8_t sixMode = 0;
  bool darkHidden = false;
  CardMemory memory;

  int cards() const { return CardsForDeal(dealNumber); }
  // Number of the match within its cycle of 30 (1..30).
  int matchInCycle() const {
    const int m = matchNumber % kCycleLength;
    return m == 0 ? kCycleLength : m;
  }
  bool closesCycle() const { return matchNumber % kCycleLength == 0; }
};

// Copies both hands into the saved hands (after the deal and the bidding).
void SaveHands(MatchState& s);
// Puts every saved card back into its hand and re-sorts (shows all cards at
// the end of a deal).
void RestoreSavedHands(MatchState& s);

}  // namespace game
