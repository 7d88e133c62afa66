/*
 * Follows one two-seat match move by move and decides whether each incoming move fits the stage
 * and the turn. startMatch() resets everything and leaves the referee in DealScored at deal 0 so
 * that dealNext() may deal deal 1. apply() hands bids, cards and collects to private checks that
 * either change nothing and return a refusal or move the stage from Bidding to Play to
 * TrickComplete and back to Play, until scoreDeal() ends the deal in DealScored or MatchOver. The
 * per-seat arrays are indexed by seat number, 1 or 2.
 */
#include "server/relay/referee.h"

#include "game/rules.h"
#include "game/scoring.h"

namespace server::relay {

using online::relay::Kind;

// Log text for a verdict; "?" for a value outside the enum.
const char* VerdictName(Referee::Verdict verdict) {
  switch (verdict) {
    case Referee::Verdict::Accepted: return "accepted";
    case Referee::Verdict::NotYourTurn: return "not your turn";
    case Referee::Verdict::WrongStage: return "does not fit the stage";
    case Referee::Verdict::BadValue: return "bad value";
    case Referee::Verdict::NotHeld: return "card not held";
    case Referee::Verdict::Illegal: return "illegal answer";
  }
  return "?";
}

// Assigning a default Referee restores every member initializer (Idle, deal 0, bids -1, scores 0).
// Setting DealScored afterwards lets dealNext() accept deal 1.
void Referee::startMatch() {
  *this = Referee();
  m_stage = Stage::DealScored;
}

bool Referee::dealNext(const game::Deck& deck) {
  if (m_stage != Stage::DealScored || m_deal >= game::kDealsPerMatch) return false;
  ++m_deal;
  online::relay::SeatHands(deck, m_deal, m_hand[1], m_hand[2]);
  // -1 marks a bid not yet made; seatToAct() and the bid check test for it.
  m_bid[1] = m_bid[2] = -1;
  m_tricks[1] = m_tricks[2] = 0;
  m_leader = firstBidder();
  m_winner = 0;
  m_lead = m_answer = game::kNoCard;
  m_sixMode = game::SixAsSix;
  m_stage = Stage::Bidding;
  return true;
}

int Referee::seatToAct() const {
  switch (m_stage) {
    case Stage::Bidding:
      // 3 - s names the other seat. Example: in deal 3 firstBidder() is 1, so seat 1 acts until
      // its bid is in, and seat 2 acts after that.
      return m_bid[firstBidder()] < 0 ? firstBidder() : 3 - firstBidder();
    case Stage::Play:
      return m_lead.isEmpty() ? m_leader : 3 - m_leader;
    case Stage::TrickComplete:
      return m_leader;
    case Stage::DealScored:
      // Deal 0 is a fresh match that waits for dealNext(), which no seat asks for, so no seat is
      // to act.
      return m_deal == 0 ? 0 : 1;
    default:
      return 0;
  }
}

Referee::Verdict Referee::apply(int seat, const online::relay::Message& move) {
  // Refusing any other seat first keeps the later indexing into the three-slot arrays in range.
  if (seat != 1 && seat != 2) return Verdict::NotYourTurn;
  switch (move.kind) {
    case Kind::FirstBid:
    case Kind::SecondBid:
      return bid(seat, move.kind == Kind::FirstBid, move.bid);
    case Kind::Card:
      return card(seat, move.card, move.sixMode);
    case Kind::Collect:
      return collect(seat);
    case Kind::NextDeal:
      // Dealing needs a deck; the caller deals when this is accepted.
      if (m_stage != Stage::DealScored || m_deal == 0) return Verdict::WrongStage;
      return seat == 1 ? Verdict::Accepted : Verdict::NotYourTurn;
    default:
      return Verdict::WrongStage;
  }
}

Referee::Verdict Referee::bid(int seat, bool first, int value) {
  if (m_stage != Stage::Bidding) return Verdict::WrongStage;
  if (seat != seatToAct()) return Verdict::NotYourTurn;
  // "z1" is the first bidder's, "z2" the second's.
  if (first != (seat == firstBidder())) return Verdict::WrongStage;
  if (!game::BidAllowed(m_deal, value)) return Verdict::BadValue;
  m_bid[seat] = value;
  // Play begins only once both bids are in.
  if (m_bid[3 - seat] >= 0) m_stage = Stage::Play;
  return Verdict::Accepted;
}

Referee::Verdict Referee::card(int seat, game::CardCode card, int sixMode) {
  if (m_stage != Stage::Play) return Verdict::WrongStage;
  if (seat != seatToAct()) return Verdict::NotYourTurn;
  if (!m_hand[seat].holds(card)) return Verdict::NotHeld;
  if (card.isSix() && sixMode != game::SixAsSix && sixMode != game::SixAsGreatestTrump)
    return Verdict::BadValue;
  const bool leads = m_lead.isEmpty();
  // The answer is checked against the whole hand before the card is removed, under the six mode
  // recorded for the lead.
  if (!leads && game::CheckAnswer(m_hand[seat], m_lead, m_sixMode, card) != game::AnswerLegal)
    return Verdict::Illegal;
  // Only a six changes the mode; any other card leaves the mode set earlier in the deal.
  if (card.isSix()) m_sixMode = sixMode;
  game::RemoveCard(m_hand[seat], card);
  --m_hand[seat].count;
  if (leads) {
    m_lead = card;
    return Verdict::Accepted;
  }
  m_answer = card;
  m_winner = game::TrickWinner(m_leader, m_lead, m_answer, m_sixMode);
  ++m_tricks[m_winner];
  m_stage = Stage::TrickComplete;
  return Verdict::Accepted;
}

Referee::Verdict Referee::collect(int seat) {
  if (m_stage != Stage::TrickComplete) return Verdict::WrongStage;
  if (seat != m_leader) return Verdict::NotYourTurn;
  m_leader = m_winner;
  m_winner = 0;
  m_lead = m_answer = game::kNoCard;
  // Two empty hands end the deal; otherwise the trick's winner, now m_leader, leads again.
  if (m_hand[1].count == 0 && m_hand[2].count == 0)
    scoreDeal();
  else
    m_stage = Stage::Play;
  return Verdict::Accepted;
}

void Referee::scoreDeal() {
  // The same zero-sum difference the players' tables compute.
  const int d = game::DealScore(m_bid[2], m_tricks[2]) - game::DealScore(m_bid[1], m_tricks[1]);
  m_score[1] -= d;
  m_score[2] += d;
  ++m_dealsScored;
  m_stage = m_deal >= game::kDealsPerMatch ? Stage::MatchOver : Stage::DealScored;
}

}  // namespace server::relay
