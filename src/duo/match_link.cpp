/*
 * Each message from the peer is turned into the same driver call a local action would make, and
 * each local action the driver reports goes out through the outbox as a message. receive() holds
 * up to four non-chat messages until startMatch() succeeds; startMatch() then replays them through
 * apply(). A refused verdict goes to fail(), which sets m_ended, and every later receive, send and
 * timer tick checks that flag first. heard() restarts the silence timer on each message in either
 * direction. onSilence() ends the match only when peerToMove() holds. The per-deal card and
 * collect counters feed matchDecided(), which decides whether a lost connection interrupts the
 * match or only closes chat.
 */
#include "duo/match_link.h"

#include "game/rules.h"

namespace duo {

namespace {

using game::Phase;
using game::Verdict;

// A correct guest's match starts on the handshake; only the first deal can
// come before it.
constexpr std::size_t kMaxEarly = 4;

// Queued counts as not refused, so a message the driver keeps for later does not end the match
// here; a later refusal of it arrives through peerRefused().
bool Refused(Verdict v) { return v != Verdict::Accepted && v != Verdict::Queued; }

// Any verdict not listed here, Accepted and Queued included, reads as "accepted".
QString VerdictText(Verdict v) {
  switch (v) {
    case Verdict::NotNow: return QStringLiteral("does not fit the table now");
    case Verdict::NotInHand: return QStringLiteral("card not held");
    case Verdict::Illegal: return QStringLiteral("illegal answer");
    case Verdict::BadValue: return QStringLiteral("value out of range");
    default: return QStringLiteral("accepted");
  }
}

// The detail shows the message as Encode writes it, passed through Printable, not the raw bytes
// that arrived.
QString Describe(const Message& m) {
  return Printable(Encode(m));
}

}  // namespace

MatchLink::MatchLink(game::MatchDriver& driver, Outbox& out, Role role, QObject* parent)
    : QObject(parent), m_driver(driver), m_out(out), m_role(role) {
  // From here on the driver reports each local deal, bid, card and collect to this object;
  // detach() undoes this.
  m_driver.setPeer(this);
  m_silence.setSingleShot(true);
  // The timer is only configured here; heard() starts it, and only once the match has started.
  m_silence.setInterval(kDefaultSilenceLimitMs);
  connect(&m_silence, &QTimer::timeout, this, &MatchLink::onSilence);
}

MatchLink::~MatchLink() { detach(); }

void MatchLink::detach() {
  // m_attached makes detach() act once, so the destructor after an explicit detach() leaves alone
  // a driver that may already serve another link.
  if (!m_attached) return;
  m_attached = false;
  m_driver.setPeer(nullptr);
}

QString MatchLink::endingText(Ending why, Role role) {
  // Every text ends with the same OK line; any ending other than PeerLeft and PeerSilent gets the
  // broken-message text.
  const QString exit = QStringLiteral("\n\rНажмите OK для выхода в главное меню...");
  if (why == Ending::PeerLeft)
    return (role == Role::Host ? QStringLiteral("Клиент") : QStringLiteral("Сервер")) +
           QStringLiteral(" прервал игру!") + exit;
  if (why == Ending::PeerSilent)
    return QStringLiteral("Программа соперника давно не отвечает. Игра прервана!") + exit;
  return QStringLiteral("Программа соперника прислала неверное сообщение. Игра прервана!") + exit;
}

Verdict MatchLink::startMatch(const game::PlayerRecord& record) {
  if (m_ended) return Verdict::NotNow;
  m_driver.setMode(m_role == Role::Host ? game::GameMode::DuoHost : game::GameMode::DuoGuest);
  const Verdict v = m_driver.startMatch(record);
  if (v != Verdict::Accepted) return v;
  // m_started is set only once the driver accepts; after a refused start the early messages stay
  // queued and the timer stays off.
  m_started = true;
  heard();
  // The host may chat from the start; the guest once its first deal is in.
  setChatEnabled(m_role == Role::Host);
  // Early messages are replayed in arrival order. The loop stops as soon as one of them makes
  // fail() end the link, and fail() empties the queue. A guest's first deal that came with the
  // handshake reply is applied here, which opens chat and emits playing().
  while (!m_early.empty() && !m_ended) {
    const Message m = std::move(m_early.front());
    m_early.pop_front();
    apply(m);
  }
  return v;
}

// ---------------------------------------------------------------- incoming

void MatchLink::receive(const Message& m) {
  // After the end nothing is applied, chat included.
  if (m_ended) return;
  heard();
  // Chat is shown even before the match starts and never counts toward the early limit.
  if (m.kind == Kind::Chat) {
    emit chatReceived(m.text);
    return;
  }
  if (!m_started) {
    // With kMaxEarly at 4, the fifth non-chat message before startMatch ends the link and is not
    // stored.
    if (m_early.size() >= kMaxEarly) {
      fail(QStringLiteral("too many messages before the match: \"%1\"").arg(Describe(m)));
      return;
    }
    m_early.push_back(m);
    return;
  }
  apply(m);
}

void MatchLink::apply(const Message& m) {
  Verdict v = Verdict::Accepted;
  switch (m.kind) {
    case Kind::Chat:
      emit chatReceived(m.text);
      return;
    case Kind::Abort:
      return;  // a goodbye asks for nothing: the connection's end is what counts
    case Kind::Deal:
      if (m_role != Role::Guest) {
        v = Verdict::NotNow;  // only the host deals
        break;
      }
      v = m_driver.receiveDeal(m.deal.guestHand, m.deal.hostHand, m.deal.doubleInDark);
      // Counters reset only for a deal the driver took; m_deals equal to 1 marks the match's first
      // deal, when play begins for the guest.
      if (!Refused(v)) {
        newDeal();
        setChatEnabled(true);
        if (m_deals == 1) emit playing();
      }
      break;
    case Kind::Bid:
      v = m_driver.peerBid(m.firstBid, m.bid);
      break;
    case Kind::Card:
      // The peer's card is always played as player 1, and it is counted only when not refused, so
      // matchDecided sees only cards the driver took.
      v = m_driver.playCard(1, m.card, m.sixMode);
      if (!Refused(v)) ++m_cardsThisDeal;
      break;
    case Kind::Collect:
      v = m_driver.peerCollect();
      if (!Refused(v)) ++m_collectsThisDeal;
      break;
    case Kind::Hello:
    case Kind::Welcome:
      fail(QStringLiteral("handshake repeated: \"%1\"").arg(Describe(m)));
      return;
    case Kind::Malformed:
      fail(m.text);
      return;
  }
  // Every case that breaks out of the switch reaches this check; the cases that return above never
  // do.
  if (Refused(v)) fail(QStringLiteral("\"%1\" refused: %2").arg(Describe(m), VerdictText(v)));
}

void MatchLink::receiveUnreadable(const QString& detail) { fail(detail); }

void MatchLink::peerRefused(Verdict why) {
  fail(QStringLiteral("a message that waited for the table was refused: %1").arg(VerdictText(why)));
}

void MatchLink::fail(const QString& detail) {
  if (m_ended) return;
  m_ended = true;
  m_silence.stop();
  m_early.clear();
  setChatEnabled(false);
  m_out.close();
  // A fault after the match is over ends quietly, with no error box. The driver is not abandoned,
  // so the final state and score stay.
  if (m_started && m_driver.state().matchOver) {
    emit peerClosedAfterMatch();
    return;
  }
  if (m_driver.phase() != Phase::Idle) m_driver.abandon();
  emit interrupted(Ending::PeerBroken, endingText(Ending::PeerBroken, m_role), detail);
}

// A match is decided if the driver is in MatchOver, or idle with matchOver set, or the counters
// show the last deal complete: kDealsPerMatch deals started and both hands of
// CardsForDeal(kDealsPerMatch) cards played.
bool MatchLink::matchDecided() const {
  if (!m_started) return false;
  if (m_driver.phase() == Phase::MatchOver) return true;
  if (m_driver.phase() == Phase::Idle) return m_driver.state().matchOver;
  return m_deals == game::kDealsPerMatch &&
         m_cardsThisDeal == 2 * game::CardsForDeal(game::kDealsPerMatch);
}

void MatchLink::connectionLost() {
  if (m_ended) return;
  m_ended = true;
  m_silence.stop();
  m_early.clear();
  setChatEnabled(false);
  if (!matchDecided()) {
    if (m_driver.phase() != Phase::Idle) m_driver.abandon();
    emit interrupted(Ending::PeerLeft, endingText(Ending::PeerLeft, m_role),
                     QStringLiteral("the peer closed the connection"));
    return;
  }
  // Every card is down; a trick the peer led and did not collect is
  // collected here so that the deal is scored. Collecting decides nothing.
  const Phase phase = m_driver.phase();
  // The collect is done only if no collect was counted in this deal and the peer led the open
  // trick.
  if (phase != Phase::MatchOver && phase != Phase::Idle && m_collectsThisDeal == 0 &&
      m_driver.state().trickLeader == 1)
    m_driver.peerCollect();
  emit peerClosedAfterMatch();
}

// ---------------------------------------------------------------- silence

bool MatchLink::awaits(const Message& m) const {
  // Before the start or after the end no move fits, so the stream never cuts a chat line at a
  // move.
  if (!m_started || m_ended) return false;
  const game::MatchState& s = m_driver.state();
  const Phase phase = m_driver.phase();
  switch (m.kind) {
    case Kind::Deal:
      return m_role == Role::Guest && phase == Phase::AwaitingNextDeal && !s.matchOver;
    // s.bid[1] still at kNoBid means the peer has not bid in this deal, so a second bid from it
    // never fits. The value must also pass BidAllowed for the current deal number.
    case Kind::Bid:
      // "z1" only before the user's bid, "z2" only after it.
      return (phase == Phase::Dealing || phase == Phase::Bidding) && s.bid[1] == game::kNoBid &&
             m.firstBid == (s.bid[2] == game::kNoBid) && game::BidAllowed(s.dealNumber, m.bid);
    case Kind::Card:
      // A card fits in any playing phase while the peer's hand holds it, whatever the turn: loose
      // on timing.
      return phase != Phase::Idle && phase != Phase::MatchOver && phase != Phase::AwaitingNextDeal &&
             s.hand[1].holds(m.card);
    case Kind::Collect:
      // The trick the peer led, answered or being answered.
      return (phase == Phase::Play || phase == Phase::TrickComplete) && s.trickLeader == 1 &&
             !s.leadCard.isEmpty();
    default:
      return false;
  }
}

bool MatchLink::peerToMove() const {
  if (!m_started || m_ended) return false;
  const game::MatchState& s = m_driver.state();
  switch (m_driver.phase()) {
    case Phase::Bidding:
      return m_driver.awaitedBidder() == 1;
    case Phase::Play:
      return m_driver.playerToPlay() == 1;
    case Phase::TrickComplete:
      return s.trickLeader == 1;
    case Phase::AwaitingNextDeal:
      // The host deals itself, so waiting for the next deal is the peer's move only on the guest's
      // side.
      return m_role == Role::Guest && !s.matchOver;
    default:
      return false;
  }
}

void MatchLink::setSilenceLimit(int ms) {
  m_silence.setInterval(ms);
  // A running timer restarts from zero with the new interval; a stopped one stays stopped.
  if (m_silence.isActive()) m_silence.start();
}

void MatchLink::heard() {
  if (m_started && !m_ended) m_silence.start();
}

void MatchLink::onSilence() {
  if (m_ended) return;
  // Our own user is to move, or an effect runs: wait on.
  if (!peerToMove() || m_driver.busy()) {
    // Restarting instead of ending gives the peer a fresh full limit from now, and the check
    // repeats each interval.
    m_silence.start();
    return;
  }
  m_ended = true;
  m_early.clear();
  setChatEnabled(false);
  m_out.close();
  // No phase test is needed before abandon(): peerToMove() is false in Idle, so the driver is not
  // idle here.
  m_driver.abandon();
  // The interval prints in seconds; the default 90000 ms reads as 90.
  emit interrupted(Ending::PeerSilent, endingText(Ending::PeerSilent, m_role),
                   QStringLiteral("the peer sent nothing for %1 s while it was to move")
                       .arg(m_silence.interval() / 1000.0));
}

// ---------------------------------------------------------------- outgoing

void MatchLink::newDeal() {
  // Called for a deal sent by the host and for one received by the guest, so both sides count
  // deals alike.
  ++m_deals;
  m_cardsThisDeal = 0;
  m_collectsThisDeal = 0;
}

void MatchLink::sendDeal(const game::Hand& peerHand, const game::Hand& ownHand,
                         bool doubleInDark) {
  if (m_ended) return;
  newDeal();
  heard();
  m_out.send(Message::dealOf(peerHand, ownHand, doubleInDark));
  if (m_deals == 1) emit playing();
}

void MatchLink::sendBid(bool first, int value) {
  if (m_ended) return;
  heard();
  m_out.send(Message::bidOf(first, value));
}

void MatchLink::sendCard(game::CardCode card, int sixMode) {
  if (m_ended) return;
  // Our own cards count too, so matchDecided sees the cards of both hands.
  ++m_cardsThisDeal;
  heard();
  m_out.send(Message::cardOf(card, sixMode));
}

void MatchLink::sendCollect() {
  if (m_ended) return;
  ++m_collectsThisDeal;
  heard();
  m_out.send(Message::collect());
}

bool MatchLink::sendChat(const QString& line) {
  // Sending chat does not call heard(), so it does not restart the silence timer, while chat
  // received does.
  if (!m_chatEnabled || m_ended) return false;
  m_out.send(Message::chat(line));
  return true;
}

void MatchLink::setChatEnabled(bool on) {
  // The signal goes out only when the state changes.
  if (m_chatEnabled == on) return;
  m_chatEnabled = on;
  emit chatEnabledChanged(on);
}

}  // namespace duo
