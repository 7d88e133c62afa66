// MatchDriver moves a match through its 16 deals: dealing, bidding, trick play,
// scoring and the end of the match. It owns the MatchState and is the only
// thing that changes it during play.
//
// Clicks, timers, the computer's answers and socket messages all call the same
// operations (bid, clickCard, declareSix, playCard, actionButton, exitButton,
// abandon). Each operation either does its work or refuses and changes nothing;
// it never blocks. How far the match has got is the Phase; whatever the
// table or the buttons allow is derived from it and the MatchState. Whatever
// must take time (a pacing sound, a card flight, a pause) is asked of the
// TableView together with a continuation, and input is locked until that
// continuation runs: that lock and the queue behind it are the only progress
// the driver keeps beside the phase. An opponent's bid or card that arrives
// meanwhile is queued and applied as soon as the driver is free; the user's
// input is refused.
//
// The driver asks for decisions through MatchSides (the user's bid and six
// declaration, the opponent's bid and card) and is answered later by calling
// the operations. In a duo game the opponent is the other program: its
// decisions arrive as messages (peerBid, playCard(1, ...), peerCollect,
// receiveDeal) and the local user's moves go out through a PeerLink; the
// driver then never asks MatchSides for the opponent's bid or card.
// Single-threaded: call it from one thread only.
#pragma once

#include <deque>
#include <functional>

#include "game/cue.h"
#include "game/match_state.h"
#include "game/rules.h"
#include "game/scoring.h"

namespace game {

using Done = std::function<void()>;

// What a speech strip shows; the view turns it into text of the current
// language.
enum class Speech {
  Clear,
  Name,           // the player's name (yellow)
  Bid,            // "I Take " and the value (blue)
  Thinking,       // "I think..."
  GreatestTrump,  // the six declared the greatest trump
  SixOfClubs,     // the six declared the plain six of clubs
};

enum class ActionCaption { Ok, NextRound };

// Everything the table shows and plays, named by effect.
class TableView {
 public:
  virtual ~TableView() = default;
  // A deal begins: choose the back, lay out and show the table, clear the
  // speech strips and the table.
  virtual void showTable() = 0;
  // Draw a hand, open or face down (the hand is already sorted).
  virtual void drawHand(int player, bool open) = 0;
  // Redraw both panels (bid, tricks, score) and the deal badge.
  virtual void drawPanels() = 0;
  virtual void speech(int player, Speech what, int value = 0) = 0;
  virtual void setActionButton(ActionCaption caption, bool visible, bool enabled) = 0;
  virtual void setExitButton(bool visible, bool enabled) = 0;
  // Play the sound of an event. With wait, `done` runs when the sound has
  // ended (also when sounds are off or there is no audio device); without
  // wait `done` is empty.
  virtual void playCue(Cue cue, bool wait, Done done) = 0;
  // A card leaves slot `fromSlot` of the player's hand for the player's table
  // spot (flying when flights are on); `done` runs when it lies there.
  virtual void putCard(int player, CardCode card, int fromSlot, Done done) = 0;
  // Both table cards go to the winner's side, then a short pause; or the table
  // is cleared at once when flights are off. `done` runs afterwards.
  virtual void collectTrick(int winner, Done done) = 0;
  virtual void clearTable() = 0;
  virtual void pause(int ms, Done done) = 0;
  // The framed box with both deal scores.
  virtual void showDealResult(const DealResult& result) = 0;
  // Bidding is over and play begins (recording of the deal starts here).
  virtual void dealReady() {}
  // Who must act now, bidding or playing (0 when nobody: a flight of the
  // answer, a trick waiting to be collected, a deal over), and who led the
  // cards lying on the table (0 when none lies there).
  virtual void showTurn(int /*toAct*/, int /*leader*/) {}
  // A duo guest has joined and waits for the host's first deal: the table
  // shows "waiting for the server" over player 1's hand.
  virtual void waitForHostDeal() {}
  // Deal 16 has been scored: the score sheet opens.
  virtual void matchOver() = 0;
  // Back to the main menu.
  virtual void leaveTable() = 0;
};

// Where the two sides' decisions come from.
class MatchSides {
 public:
  virtual ~MatchSides() = default;
  // Answered by MatchDriver::bid(2, k).
  virtual void askUserBid(int cards, bool dark) = 0;
  // Answered by MatchDriver::bid(1, k). `bidsSecond` is set when the user
  // has already bid (their bid is in the state).
  virtual void askOpponentBid(const MatchState& state, bool bidsSecond) = 0;
  // The user is playing the six: answered by MatchDriver::declareSix(mode).
  virtual void askUserSixMode() = 0;
  // Answered by MatchDriver::playCard(1, card, sixMode).
  virtual void askOpponentCard(const MatchState& state) = 0;
  // The hands of a new deal are dealt (the computer resets its memory here).
  virtual void dealStarted(MatchState& /*state*/) {}
  // The second card of a trick is down, before the trick is decided.
  virtual void trickDown(MatchState& /*state*/, int /*sixMode*/) {}
  // The user pressed the exit button after deal 16: hand the result on.
  virtual void matchFinished(const MatchState& /*state*/) {}
};

// The two rule preferences the driver reads: deal 9 scores double, and the
// hands are shown face up at the end of a deal.
struct RuleOptions {
  bool doubleInDark = false;
  bool showCardsAtEnd = true;
};

// The player's record when the match begins.
struct PlayerRecord {
  int matchesPlayed = 0;
  int generalScore = 0;
  double rating = 0.0;
};

enum class Verdict {
  Accepted,
  Queued,     // the driver is busy; the operation runs when it is free
  NotNow,     // out of turn, wrong phase, or input locked
  NotInHand,  // the card is not in the player's hand
  Illegal,    // the card may not answer the lead
  BadValue,   // a bid or a six declaration out of range
};

// What a duo game tells the other program. The driver calls it right after
// the local change was accepted; delivery, encoding and errors are the
// implementation's concern (it must not call back into the driver from these
// calls, except peerRefused).
class PeerLink {
 public:
  virtual ~PeerLink() = default;
  // Host: the deal just made, both hands in the order dealt (before sorting):
  // `peerHand` is hand 1 (the guest's cards), `ownHand` hand 2.
  virtual void sendDeal(const Hand& peerHand, const Hand& ownHand, bool doubleInDark) = 0;
  // The user's bid; `first` when the user bids first in this deal.
  virtual void sendBid(bool first, int value) = 0;
  // The user's card; `sixMode` matters only for the six of clubs.
  virtual void sendCard(CardCode card, int sixMode) = 0;
  // The user collected the trick.
  virtual void sendCollect() = 0;
  // A peer message that waited for a running effect did not fit the table
  // when its turn came. The peer is broken; the implementation ends the match
  // (it may call abandon() from here).
  virtual void peerRefused(Verdict why) = 0;
};

enum class Phase {
  Idle,              // no match on the table
  Dealing,           // the hands are dealt; the bidding opens when the deal's sound ends
  Bidding,           // the bids are awaited, the first bidder's first
  Play,              // a lead or an answer is awaited (or a card is on its way)
  SixDeclaration,    // the user chose the six and declares it
  TrickComplete,     // both cards are down; the trick waits to be collected
  AwaitingNextDeal,  // the deal is scored (a duo guest: or its first deal is awaited)
  MatchOver,         // deal 16 is scored; the exit button ends the match
};

class MatchDriver {
 public:
  MatchDriver(TableView& view, MatchSides& sides, RandomSource& random);

  void setMode(GameMode mode) { m_mode = mode; }
  GameMode mode() const { return m_mode; }
  bool isDuo() const { return m_mode == GameMode::DuoHost || m_mode == GameMode::DuoGuest; }
  // The other program of a duo game; not owned. Null in the computer mode.
  void setPeer(PeerLink* peer) { m_peer = peer; }
  // May change at any time; read at the next scoring or end of a deal.
  void setRules(const RuleOptions& rules) { m_rules = rules; }
  const RuleOptions& rules() const { return m_rules; }
  // A completed trick that this table may collect is collected by itself
  // kAutoCollectPauseMs after it is complete, through actionButton() (a duo
  // game then tells the peer as a click would). The trick the peer must
  // collect is left to the peer. Turning it on while such a trick waits
  // collects that trick too.
  void setAutoCollect(bool on);
  bool autoCollect() const { return m_autoCollect; }
  static constexpr int kAutoCollectPauseMs = 1200;

  const MatchState& state() const { return m_state; }
  Phase phase() const { return m_phase; }
  // A pacing sound, flight or pause is running; user input is refused.
  bool busy() const { return m_busy; }
  // Whether the action button would be accepted now: collecting a trick the
  // user may collect, or starting the next deal where this table deals.
  bool actionEnabled() const;
  bool exitEnabled() const { return m_phase == Phase::MatchOver; }
  // Which player must bid now (0 when no bid is awaited).
  int awaitedBidder() const;
  // Which player must put a card down now (0 when none). During the flight
  // of a lead this is already the answering player; see userMayPlay().
  int playerToPlay() const;
  // Bumped whenever a match starts or is left: lets asynchronous answers
  // (the computer's search) notice they belong to a finished deal.
  unsigned generation() const { return m_generation; }

  // Starts a new match for the chosen player and its first deal. A duo guest
  // deals nothing: it shows the table and waits for the host's first deal.
  Verdict startMatch(const PlayerRecord& record);
  // A bid of player 1 or 2.
  Verdict bid(int player, int value);
  // The user's left click on slot 1..8 of hand 2. Refused answers play the
  // "wrong" cue and return Illegal. Choosing the six asks for its declaration.
  Verdict clickCard(int slot);
  // Legality of slot 1..8 of hand 2 for the cursor: AnswerLegal when a click
  // there would be accepted now.
  AnswerCode answerCode(int slot) const;
  // The user may put a card down now (it is the user's turn and no effect
  // runs); with a slot, also that this card would be accepted.
  bool userMayPlay() const;
  bool userMayPlay(int slot) const;
  // The user's declaration of the six chosen by clickCard.
  Verdict declareSix(int mode);
  // Player 1's card (the computer or the peer).
  Verdict playCard(int player, CardCode card, int sixMode);
  // The action button: collect the trick ("Ok") or start the next deal.
  Verdict actionButton();
  // The exit button after deal 16.
  Verdict exitButton();
  // The user confirmed leaving the table during a match. Returns whether a
  // match was in progress (its records are then dropped by the caller).
  // Safe to call from inside a PeerLink or MatchSides callback.
  bool abandon();

  // Duo game, messages of the other program. Each checks that the message
  // fits the table right now (or queues it behind a running effect) and
  // refuses it otherwise; a refused message means a broken peer.
  //
  // Guest: the host's deal, hands in the order dealt. Accepted only while
  // waiting for a deal and when both hands hold exactly this deal's number of
  // distinct cards with their rank values. The host's DoubleInDark comes with
  // it and is kept.
  Verdict receiveDeal(const Hand& ownHand, const Hand& peerHand, bool doubleInDark);
  // The peer's bid; `first` for "z1" (the peer bids first), clear for "z2".
  Verdict peerBid(bool first, int value);
  // The peer collected the trick it led.
  Verdict peerCollect();
  // The DoubleInDark value that scores the current deal: in a duo game the
  // one sent with the deal, so that a change during the deal cannot make the
  // two tables score apart.
  bool dealDoubleInDark() const;

 private:
  // This table shuffles and deals (the computer mode and a duo host).
  bool dealsHere() const;
  int firstBidder() const;
  void startDeal();
  void waitForFirstDeal();
  void openBidding();
  Verdict bidNow(int player, int value);
  void announceBid(int player, Done next);
  void finishBidding();
  void playCardNow(int player, CardCode card, int sixMode);
  void afterCardDown(int player);
  void collectTrick(bool localInitiated);
  // Asks the view for the automatic collection's pause when it is due.
  void scheduleAutoCollect();
  void endDeal();
  void askOpponentIfDue();
  // Tells the view whose turn it is and who led, as the phase and the state
  // say now.
  void showTurn();
  // Locks input until the returned continuation runs.
  Done then(std::function<void()> next);
  void runQueue();
  bool opponentMayBeQueued(int player) const;
  // Queues an opponent's operation behind the running effect; a refusal when
  // it finally runs is reported to the peer.
  Verdict queueOpponent(std::function<Verdict()> op);

  TableView& m_view;
  MatchSides& m_sides;
  RandomSource& m_random;
  PeerLink* m_peer = nullptr;
  GameMode m_mode = GameMode::Computer;
  RuleOptions m_rules;
  MatchState m_state;
  Phase m_phase = Phase::Idle;
  // The effect lock (see then()) and the opponent's operations waiting for it.
  bool m_busy = false;
  std::deque<std::function<void()>> m_queue;
  // MatchSides was asked for the opponent's card and has not answered yet.
  bool m_opponentCardAsked = false;
  bool m_dealDoubleInDark = false;
  bool m_autoCollect = false;
  unsigned m_generation = 0;
};

}  // namespace game
