/*
 * Plays one tournament game over a TCP connection to the relay. start() connects, and the
 * connected handler sends the seat frame. readyRead feeds onReadable, which splits whole frames
 * and passes each to handle. handle routes deals to takeDeal, which resets m_state, and routes
 * opponent moves to apply, which checks them with the local referee and keeps the engine's state
 * in step. act then makes every move the referee assigns to our seat, applying each one locally
 * before sending it. finish ends the game once: it stops the deadline, detaches the socket signals
 * and emits finished.
 */
#include "tournament_player.h"

#include <QHostAddress>

#include "arena.h"
#include "game/hand.h"
#include "game/rules.h"
#include "game/scoring.h"

namespace onlineclient {

using online::relay::Kind;
using Stage = server::relay::Referee::Stage;

// Values outside the enum fall through to "?".
const char* TournamentOutcomeName(TournamentOutcome outcome) {
  switch (outcome) {
    case TournamentOutcome::Completed: return "completed";
    case TournamentOutcome::OpponentLeft: return "opponent_left";
    case TournamentOutcome::OpponentTimedOut: return "opponent_timed_out";
    case TournamentOutcome::ConnectionLost: return "connection_lost";
    case TournamentOutcome::TimedOut: return "timed_out";
    case TournamentOutcome::Refused: return "refused";
  }
  return "?";
}

TournamentPlayer::TournamentPlayer(TournamentOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
  // Registration lets finished carry the result over queued connections.
  qRegisterMetaType<onlineclient::TournamentResult>();
  m_result.seat = m_options.seat;
  // A null engine is reported by start() as Refused.
  m_engine = arena::MakeEngine(m_options.engine, m_options.seed, 1);
  m_deadline.setSingleShot(true);
  connect(&m_deadline, &QTimer::timeout, this,
          [this] { finish(TournamentOutcome::TimedOut, QStringLiteral("the game did not end in time")); });
  connect(&m_socket, &QTcpSocket::connected, this, [this] {
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    send(online::relay::ConnectFrame(m_options.seat));
  });
  connect(&m_socket, &QTcpSocket::readyRead, this, &TournamentPlayer::onReadable);
  // Remaining buffered frames are read first, so a final collect can still bring the referee to
  // MatchOver. A close before any deal counts as Refused; a close later in the game counts as
  // ConnectionLost.
  connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
    onReadable();
    if (m_referee.stage() == Stage::MatchOver)
      finish(TournamentOutcome::Completed);
    else
      finish(m_referee.deal() == 0 ? TournamentOutcome::Refused : TournamentOutcome::ConnectionLost,
             QStringLiteral("the relay closed the connection"));
  });
  connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // A remote close is left to the disconnected handler, so the last frames are still read.
    if (error == QAbstractSocket::RemoteHostClosedError) return;  // disconnected() follows
    finish(TournamentOutcome::ConnectionLost, m_socket.errorString());
  });
}

TournamentPlayer::~TournamentPlayer() { m_socket.abort(); }

void TournamentPlayer::start() {
  if (!m_engine) return finish(TournamentOutcome::Refused, QStringLiteral("unknown engine"));
  // Both checks run before the deadline starts, and finish() returns void, so the early returns
  // are plain.
  if (m_options.seat != 1 && m_options.seat != 2) return finish(TournamentOutcome::Refused, QStringLiteral("bad seat"));
  // The deadline covers the whole game, connecting included.
  m_deadline.start(m_options.timeoutMs);
  // Port 0 lets the system pick the local port.
  if (!m_options.bindAddress.isEmpty()) m_socket.bind(QHostAddress(m_options.bindAddress), 0);
  m_socket.connectToHost(m_options.host, m_options.port);
}

void TournamentPlayer::send(const QByteArray& frame) {
  if (m_done) return;
  m_socket.write(frame);
  if (m_options.onSent) m_options.onSent(frame);
}

void TournamentPlayer::onReadable() {
  // The reader keeps partial data between reads. The loop stops at the first incomplete frame or
  // once the game is finished.
  m_reader.append(m_socket.readAll());
  QByteArray frame;
  while (!m_done && m_reader.next(frame)) handle(frame);
}

void TournamentPlayer::handle(const QByteArray& frame) {
  if (m_options.onReceived) m_options.onReceived(frame);
  const online::relay::Message message = online::relay::Decode(frame);
  // Seat 1 gives 2 and seat 2 gives 1.
  const int other = 3 - m_options.seat;
  switch (message.kind) {
    case Kind::Deal:
      takeDeal(frame);
      break;
    case Kind::Turn:
      // Records the deal for which the relay opened bidding; act() makes the first bidder wait for
      // this.
      m_turnDeal = m_referee.deal();
      break;
    case Kind::FirstBid:
    case Kind::SecondBid:
    case Kind::Card:
    case Kind::Collect:
      // A move from the wrong seat, or one the referee refuses, is counted and dropped without
      // calling act().
      if (message.sender != other || !apply(other, message)) {
        ++m_result.unexpectedFrames;
        return;
      }
      ++m_result.movesReceived;
      break;
    case Kind::OpponentLeft:
      return finish(TournamentOutcome::OpponentLeft);
    case Kind::OpponentTimedOut:
      return finish(TournamentOutcome::OpponentTimedOut);
    case Kind::Chat:
      return;
    default:
      ++m_result.unexpectedFrames;
      return;
  }
  // After a deal, a turn or an accepted opponent move, act() runs at once or after moveDelayMs on
  // this object's thread.
  if (m_options.moveDelayMs > 0)
    QTimer::singleShot(m_options.moveDelayMs, this, &TournamentPlayer::act);
  else
    act();
}

void TournamentPlayer::takeDeal(const QByteArray& message) {
  game::Deck deck;
  if (!online::relay::ParseDeal(message, deck)) {
    ++m_result.unexpectedFrames;
    return;
  }
  // The first deal also starts the referee's match; a deal the referee refuses is counted and
  // ignored.
  if (m_referee.deal() == 0) m_referee.startMatch();
  if (!m_referee.dealNext(deck)) {
    ++m_result.unexpectedFrames;
    return;
  }
  // Cleared so one "bnext" may be sent once this deal is scored.
  m_askedNext = false;
  // The engine's picture of the deal: both hands are known from the deck,
  // as they are to the relay; the engine only looks at its own.
  game::MatchState& s = m_state;
  s.dealNumber = static_cast<std::uint8_t>(m_referee.deal());
  online::relay::SeatHands(deck, m_referee.deal(), s.hand[1], s.hand[2]);
  game::SortHand(s.hand[1]);
  game::SortHand(s.hand[2]);
  // Index 0 is unused; both seats start without a bid.
  s.bid = {0, game::kNoBid, game::kNoBid};
  s.tricks = {0, 0, 0};
  s.leadCard = s.answerCard = game::kNoCard;
  s.sixMode = 0;
  s.turn = game::TurnOf(m_referee.firstBidder());
  s.trickLeader = static_cast<std::uint8_t>(m_referee.firstBidder());
  // The engine sees only the seat view, and its card memory is copied back so it survives between
  // calls.
  game::MatchState v = view();
  m_engine->dealStarted(v);
  m_memory = v.memory;
}

game::MatchState TournamentPlayer::view() { return computer::SeatView(m_state, m_options.seat, m_memory); }

bool TournamentPlayer::apply(int seat, const online::relay::Message& move) {
  // Must be read before the referee applies the move, since applying may change the stage.
  const bool leads = m_referee.stage() == Stage::Play && m_state.leadCard.isEmpty();
  // A refused move leaves m_state untouched.
  if (m_referee.apply(seat, move) != server::relay::Referee::Verdict::Accepted) return false;
  game::MatchState& s = m_state;
  switch (move.kind) {
    case Kind::FirstBid:
    case Kind::SecondBid:
      s.bid[seat] = static_cast<std::uint8_t>(move.bid);
      break;
    case Kind::Card: {
      if (move.card.isSix()) s.sixMode = static_cast<std::uint8_t>(move.sixMode);
      (leads ? s.leadCard : s.answerCard) = move.card;
      game::RemoveCard(s.hand[seat], move.card);
      game::SortHand(s.hand[seat]);
      // An answering card completes the trick. The engine is told, then the winner is found. The
      // leader is the other seat: if seat 2 answers, seat 1 led. The winner gains a trick and
      // leads next.
      if (!leads) {
        game::MatchState v = view();
        m_engine->trickDown(v, s.sixMode);
        m_memory = v.memory;
        const int leader = 3 - seat;
        const int winner = game::TrickWinner(leader, s.leadCard, s.answerCard, s.sixMode);
        ++s.tricks[winner];
        s.turn = game::TurnOf(winner);
        s.trickLeader = static_cast<std::uint8_t>(winner);
      }
      break;
    }
    case Kind::Collect:
      s.leadCard = s.answerCard = game::kNoCard;
      // The scored-deal count is refreshed only once the referee has scored the deal.
      if (m_referee.stage() == Stage::DealScored || m_referee.stage() == Stage::MatchOver)
        m_result.deals = m_referee.dealsScored();
      break;
    default:
      break;
  }
  // Scores are copied after every accepted move, so the result is current whenever the game ends.
  m_result.score[1] = m_referee.score(1);
  m_result.score[2] = m_referee.score(2);
  return true;
}

void TournamentPlayer::act() {
  const int me = m_options.seat;
  // Keeps going while the referee still names our seat, so consecutive moves of ours go out
  // together.
  while (!m_done && m_referee.seatToAct() == me) {
    QByteArray frame;
    switch (m_referee.stage()) {
      case Stage::Bidding: {
        const bool first = me == m_referee.firstBidder();
        // The first bidder waits for the relay's word that the deal is open.
        if (first && m_turnDeal < m_referee.deal()) return;
        game::MatchState v = view();
        int bid = m_engine->bid(v, !first);
        // A bid the rules forbid for this deal is replaced by 0.
        if (!game::BidAllowed(m_referee.deal(), bid)) bid = 0;
        frame = online::relay::BidFrame(first, bid, me);
        break;
      }
      case Stage::Play: {
        game::MatchState v = view();
        const computer::CardChoice choice = m_engine->card(v, {});
        m_memory = v.memory;
        // The six mode is sent only with a six, otherwise 0.
        frame = online::relay::CardFrame(choice.card, choice.card.isSix() ? choice.sixMode : 0, me);
        break;
      }
      case Stage::TrickComplete:
        frame = online::relay::CollectFrame(me);
        break;
      case Stage::DealScored:
        // "bnext" is not applied to the referee. m_askedNext keeps later act() calls from
        // repeating it for the same deal.
        if (m_askedNext) return;
        m_askedNext = true;
        ++m_result.movesSent;
        send(online::relay::NextDealFrame(me));
        return;
      default:
        return;
    }
    // Each of our moves is decoded and checked by the local referee first; a refused one ends the
    // game and is never sent.
    if (!apply(me, online::relay::Decode(frame)))
      return finish(TournamentOutcome::Refused, QStringLiteral("the engine chose a move the rules refuse"));
    ++m_result.movesSent;
    send(frame);
  }
}

void TournamentPlayer::finish(TournamentOutcome outcome, const QString& error) {
  // Only the first call counts; later calls, and any send() after it, do nothing.
  if (m_done) return;
  m_done = true;
  m_deadline.stop();
  m_result.outcome = outcome;
  m_result.error = error;
  m_result.deals = m_referee.dealsScored();
  // Detaching first keeps the disconnected and error handlers from running for this close.
  m_socket.disconnect(this);
  m_socket.disconnectFromHost();
  emit finished(m_result);
}

}  // namespace onlineclient
