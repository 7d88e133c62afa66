// The referee of one tournament table: it follows the game the two players
// play through the relay, so that the relay knows whose move it is and can
// refuse a move that does not fit. The players are strangers, so nothing is
// taken on trust: a bid must come from the bidder whose turn it is and lie
// in 0..n, a card must be held by the player to move and be a legal answer,
// a trick is collected only by the player who led it, and the next deal is
// asked for only by seat 1 once a deal is scored. A refused move changes
// nothing; the relay then does not forward it.
//
// Seats are 1 and 2. Seat 1 bids first and leads the first trick in the
// odd-numbered deals, seat 2 in the even ones; afterwards the winner of each
// trick leads the next. Deals are scored with the game's rules (no doubling
// of the dark deal: tournament tables play without it). After deal 16 the
// match is over.
//
// Plain data and pure game rules; one thread.
#pragma once

#include "game/hand.h"
#include "online/relay/frame.h"

namespace server::relay {

class Referee {
 public:
  enum class Stage {
    Idle,          // no match, or between matches
    Bidding,       // the bids of the deal are awaited, the first bidder's first
    Play,          // a lead or an answer is awaited
    TrickComplete, // both cards are down; the trick's leader collects it
    DealScored,    // a deal before the 16th is scored; seat 1 asks for the next
    MatchOver,     // deal 16 is scored
  };

  enum class Verdict { Accepted, NotYourTurn, WrongStage, BadValue, NotHeld, Illegal };

  // Starts a match: scores 0, no deal yet. Call dealNext() to deal deal 1.
  void startMatch();
  // Deals the next deal from a shuffled deck. Allowed at the start of a
  // match and in DealScored; false otherwise.
  bool dealNext(const game::Deck& deck);
  // A move of `seat`: bids, cards, collects and the request for the next
  // deal. Other kinds are no moves and are refused with WrongStage.
  Verdict apply(int seat, const online::relay::Message& move);

  Stage stage() const { return m_stage; }
  int deal() const { return m_deal; }  // 0 before deal 1
  int firstBidder() const { return m_deal % 2 == 1 ? 1 : 2; }
  // The seat whose move is awaited (0 when none: Idle, MatchOver).
  int seatToAct() const;
  int score(int seat) const { return m_score[seat]; }
  int dealsScored() const { return m_dealsScored; }
  const game::Hand& hand(int seat) const { return m_hand[seat]; }
  int bid(int seat) const { return m_bid[seat]; }
  int tricks(int seat) const { return m_tricks[seat]; }

 private:
  Verdict bid(int seat, bool first, int value);
  Verdict card(int seat, game::CardCode card, int sixMode);
  Verdict collect(int seat);
  void scoreDeal();

  Stage m_stage = Stage::Idle;
  int m_deal = 0;
  int m_dealsScored = 0;
  game::Hand m_hand[3];
  int m_bid[3] = {0, -1, -1};
  int m_tricks[3] = {0, 0, 0};
  int m_score[3] = {0, 0, 0};
  int m_leader = 1;     // who leads the trick on the table, or the next one
  int m_winner = 0;     // the winner of the complete trick
  game::CardCode m_lead;
  game::CardCode m_answer;
  int m_sixMode = 0;    // how the six counted when it was played
};

const char* VerdictName(Referee::Verdict verdict);

}  // namespace server::relay
