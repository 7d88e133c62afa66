/*
 * Runs the tournament relay. Each table number has a Table with its own QTcpServer and a list of
 * Link connections, and all tables are driven by the Relay's single QTimer and monotonic clock.
 * Bytes from a socket are cut into fixed-length frames, decoded and passed to handle(). handle()
 * either binds the connection to a seat through the shared seat book, or sends a move to the
 * table's Referee and forwards an accepted move byte for byte to the other seat. endMatch() ends
 * every match: it reports to the shared records, frees both seats and closes both links. Finished
 * links are flagged gone and deleted later by reap(), outside the signal that reported them.
 */
#include "server/relay/relay.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <cstring>

#include "online/relay/frame.h"
#include "server/relay/referee.h"
#include "server/relay/tour_scoring.h"

Q_LOGGING_CATEGORY(lcRelay, "rivlet.relay", QtInfoMsg)

namespace server::relay {

namespace frame = online::relay;
using frame::Kind;

// Eight draws from the device feed seed_seq, which gives the 64-bit engine more seed material than
// a single 32-bit value would.
SystemRandom::SystemRandom() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
  m_engine.seed(seed);
}

// Both bounds are inclusive.
int SystemRandom::uniform(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(m_engine);
}

namespace {

bool SameAddress(const QHostAddress& peer, const QString& recorded) {
  QHostAddress want;
  // A recorded address that does not parse lets the connection through, as if no address had been
  // recorded.
  if (!want.setAddress(recorded.trimmed())) return true;  // nothing usable recorded
  // TolerantConversion treats an IPv4-mapped IPv6 peer as equal to the plain IPv4 address.
  return peer.isEqual(want, QHostAddress::TolerantConversion);
}

}  // namespace

// One connection to a table: waiting for its "connect", or bound to a seat.
struct Link {
  // Owned by the Table; it is deleted by reap() or by the Table's destructor.
  QTcpSocket* socket = nullptr;
  int seat = 0;  // 0 while waiting for "connect"
  QString nick;
  // Times here are on the relay's monotonic clock (Relay::now()), not the wall clock.
  qint64 helloDeadline = 0;
  // Set when the relay closes it; cut at this time if it is still there.
  qint64 closeDeadline = 0;
  // Set once by departed(); reap() then removes the link.
  bool gone = false;
  // Holds the head of a frame split across two reads; fewer than kFrameLength bytes are ever kept
  // here.
  std::array<char, frame::kFrameLength> partial{};
  int partialLength = 0;
  // The chat token bucket starts full, so a new connection may send a burst at once.
  double chatTokens = kChatBurst;
  qint64 chatRefilledAt = 0;
};

class Table {
 public:
  Table(Relay& relay, int number) : m_relay(relay), m_number(number) {}
  // Signals are cut before abort() so that a disconnected signal cannot reach departed() on a
  // Table that is being destroyed.
  ~Table() {
    for (auto& link : m_links) {
      if (link->socket) {
        link->socket->disconnect();
        link->socket->abort();
        delete link->socket;
      }
    }
  }

  bool listen(const QHostAddress& address, quint16 port, QString* error) {
    // The handler is connected before listen() so that no early connection is missed.
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    if (m_server.listen(address, port)) return true;
    if (error)
      *error = QStringLiteral("table %1: cannot listen on %2:%3: %4")
                   .arg(m_number)
                   .arg(address.toString())
                   .arg(port)
                   .arg(m_server.errorString());
    return false;
  }
  quint16 port() const { return m_server.isListening() ? m_server.serverPort() : 0; }
  bool playing() const { return m_playing; }
  // Adds two bools, giving 0, 1 or 2.
  int boundSeats() const { return (m_bound[1] != nullptr) + (m_bound[2] != nullptr); }
  bool bound(int seat) const { return m_bound[seat] != nullptr; }

  // The server is closed first so that no new connection arrives. A running match is reported as
  // cancelled with no loser, and then every link still present is released and closed.
  void stop() {
    m_server.close();
    if (m_playing) endMatch(0, Outcome::Cancelled);
    for (auto& link : m_links) {
      if (link->seat) release(*link);
      closeLink(*link);
    }
  }

  void tick(qint64 now) {
    for (auto& link : m_links) {
      if (link->gone) continue;
      // A closing link whose linger time has passed is cut. departed() is called directly because
      // abort() may emit no signal once signals were cut.
      if (link->closeDeadline && now >= link->closeDeadline) {
        link->socket->abort();
        departed(*link);
      } else if (!link->closeDeadline && link->seat == 0 && now >= link->helloDeadline) {
        qCInfo(lcRelay) << "table" << m_number << "no connect in time from"
                        << link->socket->peerAddress().toString();
        closeLink(*link);
      }
    }
    if (m_playing && now >= m_moveDeadline) {
      const int silent = m_referee.seatToAct();
      qCInfo(lcRelay) << "table" << m_number << "seat" << silent << "sent no move in time";
      // When the referee names no seat to act, seat 1 is recorded as the loser.
      endMatch(silent ? silent : 1, Outcome::Silent);
    }
    // Gone links are removed after the loop, since erasing from m_links inside it would invalidate
    // the iteration.
    reap();
  }

 private:
  Relay& m_relay;
  const int m_number;
  QTcpServer m_server;
  std::vector<std::unique_ptr<Link>> m_links;
  Link* m_bound[3] = {nullptr, nullptr, nullptr};
  Referee m_referee;
  bool m_playing = false;
  qint64 m_moveDeadline = 0;

  // Connections still waiting for their "connect", not counting those already closing or gone.
  int pendingCount() const {
    return static_cast<int>(std::count_if(m_links.begin(), m_links.end(), [](const auto& l) {
      return !l->gone && l->seat == 0 && !l->closeDeadline;
    }));
  }

  void accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
      // The count is taken before the new link is added, so at most maxPendingPerTable links wait
      // at once.
      if (pendingCount() >= m_relay.m_options.maxPendingPerTable) {
        qCInfo(lcRelay) << "table" << m_number << "too many connections waiting; refused"
                        << socket->peerAddress().toString();
        socket->abort();
        socket->deleteLater();
        continue;
      }
      auto link = std::make_unique<Link>();
      link->socket = socket;
      link->helloDeadline = m_relay.now() + m_relay.m_options.helloTimeoutMs;
      link->chatRefilledAt = m_relay.now();
      Link* raw = link.get();
      // Nothing but whole frames is ever kept; Qt's own buffer is bounded too.
      socket->setReadBufferSize(64 * 1024);
      // The raw pointer stays valid while the lambdas can fire: reap() disconnects the socket's
      // signals before it destroys the Link.
      QObject::connect(socket, &QTcpSocket::readyRead, &m_server, [this, raw] { read(*raw); });
      QObject::connect(socket, &QTcpSocket::disconnected, &m_server, [this, raw] { departed(*raw); });
      m_links.push_back(std::move(link));
    }
  }

  // Whole frames straight from the socket's data; only a frame cut by the
  // read is copied aside.
  void read(Link& link) {
    char buffer[4096];
    while (!link.gone && !link.closeDeadline) {
      const qint64 n = link.socket->read(buffer, sizeof buffer);
      if (n <= 0) break;
      qint64 at = 0;
      // Example: if 3 bytes of a frame are held, the first kFrameLength - 3 bytes of this read
      // complete that frame before the frames in the buffer are taken.
      if (link.partialLength > 0) {
        const int need = frame::kFrameLength - link.partialLength;
        const int take = static_cast<int>(std::min<qint64>(need, n));
        std::memcpy(link.partial.data() + link.partialLength, buffer, static_cast<size_t>(take));
        link.partialLength += take;
        at = take;
        // The whole read went into the unfinished frame (at equals n), so the loop reads again.
        if (link.partialLength < frame::kFrameLength) continue;
        link.partialLength = 0;
        handle(link, QByteArrayView(link.partial.data(), frame::kFrameLength));
      }
      // handle() may close the link or mark it gone, and then the rest of the buffer is dropped.
      while (!link.gone && !link.closeDeadline && n - at >= frame::kFrameLength) {
        handle(link, QByteArrayView(buffer + at, frame::kFrameLength));
        at += frame::kFrameLength;
      }
      if (link.gone || link.closeDeadline) break;
      // Fewer than kFrameLength bytes remain; they start the next frame.
      link.partialLength = static_cast<int>(n - at);
      std::memcpy(link.partial.data(), buffer + at, static_cast<size_t>(link.partialLength));
    }
  }

  void handle(Link& link, QByteArrayView bytes) {
    const frame::Message m = frame::Decode(bytes);
    if (link.seat == 0) {
      // The seat digit in the frame must match the seat the frame names, or the connection is
      // closed unbound.
      if (m.kind == Kind::Connect && m.sender == m.seat)
        bind(link, m.seat);
      else {
        qCInfo(lcRelay) << "table" << m_number << "first frame is no connect; closed"
                        << link.socket->peerAddress().toString();
        closeLink(link);
      }
      return;
    }
    const int seat = link.seat;
    // A frame carrying another seat's digit is dropped silently and the link stays open.
    if (m.sender != seat) {
      qCDebug(lcRelay) << "table" << m_number << "seat" << seat << "frame with another seat's digit dropped";
      return;
    }
    switch (m.kind) {
      case Kind::Chat:
        chat(link, bytes);
        return;
      case Kind::TimeOut:
        // The sender of "TOut" is recorded as the loser.
        if (m_playing) endMatch(seat, Outcome::TimedOut);
        return;
      case Kind::Leave:
        if (m_playing) {
          endMatch(seat, Outcome::Left);
        } else {
          release(link);
          closeLink(link);
        }
        return;
      case Kind::FirstBid:
      case Kind::SecondBid:
      case Kind::Card:
      case Kind::Collect:
      case Kind::NextDeal:
        // Move frames are ignored while no match is running.
        if (m_playing) move(seat, m, bytes);
        return;
      default:
        qCDebug(lcRelay) << "table" << m_number << "seat" << seat << "frame ignored";
        return;
    }
  }

  // The checks run in order, and each refusal closes the link without a reply.
  void bind(Link& link, int seat) {
    const QString from = link.socket->peerAddress().toString();
    if (m_bound[seat]) {
      qCInfo(lcRelay) << "table" << m_number << "seat" << seat << "already connected; refused" << from;
      closeLink(link);
      return;
    }
    const std::optional<SeatHolder> holder = m_relay.m_seats.holder(m_number, seat);
    if (!holder) {
      qCInfo(lcRelay) << "table" << m_number << "seat" << seat << "is not taken; refused" << from;
      closeLink(link);
      return;
    }
    if (m_relay.m_options.checkPeerAddress && !holder->address.isEmpty() &&
        !SameAddress(link.socket->peerAddress(), holder->address)) {
      qCInfo(lcRelay) << "table" << m_number << "seat" << seat << "taken from" << holder->address
                      << "but connected from" << from << "; refused";
      closeLink(link);
      return;
    }
    // One nick may not hold both seats of a table.
    if (m_bound[3 - seat] && m_bound[3 - seat]->nick == holder->nick) {
      qCInfo(lcRelay) << "table" << m_number << holder->nick << "cannot hold both seats";
      closeLink(link);
      return;
    }
    link.seat = seat;
    link.nick = holder->nick;
    m_bound[seat] = &link;
    m_relay.m_seats.markConnected(m_number, seat, true);
    qCInfo(lcRelay) << "table" << m_number << "seat" << seat << holder->nick << "connected from" << from;
    // The second binding starts the match; a seat rebound later does not restart one.
    if (m_bound[1] && m_bound[2] && !m_playing) startMatch();
  }

  void startMatch() {
    m_playing = true;
    m_referee.startMatch();
    qCInfo(lcRelay) << "table" << m_number << "match" << m_bound[1]->nick << "vs" << m_bound[2]->nick;
    deal();
  }

  void deal() {
    game::Deck deck;
    // The shuffle uses the relay's random source, so a null source passed to the constructor has
    // already been replaced.
    game::ShuffleDeck(deck, *m_relay.m_random);
    m_referee.dealNext(deck);
    const QByteArray message = frame::DealMessage(deck);
    send(1, message);
    send(2, message);
    // Built once on first use and then shared by every table.
    static const QByteArray turn = frame::TurnFrame();
    // Only the first bidder receives the turn frame; both seats receive the same deal message.
    send(m_referee.firstBidder(), turn);
    restartClock();
  }

  void move(int seat, const frame::Message& m, QByteArrayView bytes) {
    const Referee::Verdict verdict = m_referee.apply(seat, m);
    // A refused move does not restart the clock, so a seat that sends only refused moves still
    // times out.
    if (verdict != Referee::Verdict::Accepted) {
      qCInfo(lcRelay) << "table" << m_number << "deal" << m_referee.deal() << "seat" << seat
                      << "move refused:" << VerdictName(verdict);
      return;
    }
    // "bnext" is not forwarded; deal() sends the new deal to both seats instead.
    if (m.kind == Kind::NextDeal) {
      deal();
      return;
    }
    send(3 - seat, bytes);
    restartClock();
    // The move that completes deal 16 is forwarded first, and then the match is reported as
    // completed with no loser.
    if (m_referee.stage() == Referee::Stage::MatchOver) endMatch(0, Outcome::Completed);
  }

  void chat(Link& link, QByteArrayView bytes) {
    Link* other = m_bound[3 - link.seat];
    if (!other) return;
    const qint64 now = m_relay.now();
    // Refill: kChatIntervalMs is 1000, so 2500 ms after the last refill an empty bucket holds 2.5
    // tokens and two lines pass; the bucket never holds more than kChatBurst.
    link.chatTokens = std::min<double>(
        kChatBurst, link.chatTokens + double(now - link.chatRefilledAt) / kChatIntervalMs);
    link.chatRefilledAt = now;
    // A line is dropped when no token is left or when the receiver already has more than
    // chatBacklogCap bytes queued. The refill time above is still updated.
    if (link.chatTokens < 1.0 || other->socket->bytesToWrite() > m_relay.m_options.chatBacklogCap) {
      qCDebug(lcRelay) << "table" << m_number << "seat" << link.seat << "chat dropped";
      return;
    }
    link.chatTokens -= 1.0;
    send(3 - link.seat, bytes);
  }

  void send(int seat, QByteArrayView bytes) {
    Link* link = m_bound[seat];
    // Nothing is sent to an unbound, closing or gone seat.
    if (link && !link->gone && !link->closeDeadline)
      link->socket->write(bytes.data(), bytes.size());
  }

  void restartClock() { m_moveDeadline = m_relay.now() + m_relay.m_options.moveTimeoutMs; }

  // The match ends: the loser (0 for none) and how. Reports it, tells the
  // winner why, frees both seats and closes both connections.
  void endMatch(int loser, Outcome outcome) {
    // m_playing is cleared first, so a re-entry through departed() while links are being closed
    // returns here and the match is reported once.
    if (!m_playing) return;
    m_playing = false;
    if (loser) {
      static const QByteArray left = frame::OpponentLeftFrame();
      static const QByteArray timedOut = frame::OpponentTimedOutFrame();
      // A time-out by the loser gives the winner the time-out frame; every other ending with a
      // loser gives the "left" frame.
      send(3 - loser, outcome == Outcome::TimedOut ? timedOut : left);
    }
    GameReport report;
    report.table = m_number;
    for (int seat = 1; seat <= 2; ++seat) {
      // An unbound seat is reported with an empty nick.
      report.nick[seat] = m_bound[seat] ? m_bound[seat]->nick : QString();
      report.matchScore[seat] = m_referee.score(seat);
    }
    report.outcome = outcome;
    report.loserSeat = loser;
    report.dealsScored = m_referee.dealsScored();
    // SettleGame fills the report's points before they are logged and recorded.
    SettleGame(report);
    qCInfo(lcRelay) << "table" << m_number << "game over:" << OutcomeName(outcome) << "loser seat"
                    << loser << "deals" << report.dealsScored << "points" << report.points[1]
                    << report.points[2];
    m_relay.m_records.recordGame(report);
    ++m_relay.m_gamesReported;
    for (int seat = 1; seat <= 2; ++seat) {
      if (Link* link = m_bound[seat]) {
        release(*link);
        closeLink(*link);
      }
    }
  }

  // The seat is no longer this connection's; the book frees it.
  void release(Link& link) {
    // Only the link that currently holds the seat gives it up; any other link returns without
    // touching the book.
    if (link.seat == 0 || m_bound[link.seat] != &link) return;
    m_bound[link.seat] = nullptr;
    m_relay.m_seats.markConnected(m_number, link.seat, false);
    m_relay.m_seats.freeSeat(m_number, link.seat, link.nick);
    link.seat = 0;
  }

  // Closes after the queued bytes are out (the closing frames of a match).
  void closeLink(Link& link) {
    // Closing is idempotent. The deadline lets queued bytes drain, and tick() cuts the link after
    // closeLingerMs.
    if (link.gone || link.closeDeadline) return;
    link.closeDeadline = m_relay.now() + m_relay.m_options.closeLingerMs;
    link.socket->disconnectFromHost();
  }

  // A bound seat lost during a match loses it as Vanished; before the match the seat is only
  // released.
  void departed(Link& link) {
    if (link.gone) return;
    link.gone = true;
    if (link.seat && m_bound[link.seat] == &link) {
      qCInfo(lcRelay) << "table" << m_number << "seat" << link.seat << link.nick << "disconnected";
      if (m_playing)
        endMatch(link.seat, Outcome::Vanished);
      else
        release(link);
    }
    // reap() is queued because departed() can run from the socket's own signal or from read(),
    // which still holds a reference to the link.
    QMetaObject::invokeMethod(&m_server, [this] { reap(); }, Qt::QueuedConnection);
  }

  void reap() {
    // stable_partition keeps the live links in order and moves the gone ones to the end.
    auto dead = std::stable_partition(m_links.begin(), m_links.end(),
                                      [](const auto& l) { return !l->gone; });
    for (auto it = dead; it != m_links.end(); ++it) {
      (*it)->socket->disconnect();
      (*it)->socket->deleteLater();
    }
    m_links.erase(dead, m_links.end());
  }
};

Relay::Relay(const RelayOptions& options, SeatBook& seats, TourRecords& records,
             game::RandomSource* random, QObject* parent)
    : QObject(parent), m_options(options), m_seats(seats), m_records(records), m_random(random) {
  // Without a source given, the relay owns a SystemRandom; a given source is not owned.
  if (!m_random) {
    m_ownRandom = std::make_unique<SystemRandom>();
    m_random = m_ownRandom.get();
  }
  if (!m_options.wallClockMs) m_options.wallClockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  // At least one table is always run.
  m_options.tables = std::max(1, m_options.tables);
  m_clock.start();
  // One timer for every deadline of every table; nothing runs per frame.
  const int shortest = std::min({m_options.helloTimeoutMs, m_options.moveTimeoutMs,
                                 m_options.seatGraceMs, m_options.seatSweepMs,
                                 m_options.closeLingerMs});
  // With the defaults the shortest interval is 5000 ms, 5000 / 4 = 1250, clamped to 1000 ms. A
  // deadline can therefore fire up to one tick late.
  m_ticker.setInterval(std::clamp(shortest / 4, 10, 1000));
  connect(&m_ticker, &QTimer::timeout, this, &Relay::tick);
}

Relay::~Relay() { stop(); }

bool Relay::start(QString* error) {
  // Stopping first lets start() be called again; it rebuilds every table.
  stop();
  for (int k = 1; k <= m_options.tables; ++k) {
    auto table = std::make_unique<Table>(*this, k);
    // basePort 0 passes port 0 to each table, so each listens on a port the system picks.
    const quint16 port = m_options.basePort ? static_cast<quint16>(m_options.basePort + k) : 0;
    // The sum is checked as an int, so a base port near 65535 fails instead of wrapping in
    // quint16.
    if (m_options.basePort && m_options.basePort + k > 65535) {
      if (error) *error = QStringLiteral("table %1: port beyond 65535").arg(k);
      // On any failure the tables already opened are destroyed, so nothing keeps listening.
      m_tables.clear();
      return false;
    }
    if (!table->listen(m_options.listenAddress, port, error)) {
      m_tables.clear();
      return false;
    }
    m_tables.push_back(std::move(table));
  }
  m_nextSweep = now() + m_options.seatSweepMs;
  m_ticker.start();
  qCInfo(lcRelay) << "relay listening on" << m_options.listenAddress.toString() << "tables 1 ..."
                  << m_options.tables << "table 1 port" << port(1);
  return true;
}

void Relay::stop() {
  m_ticker.stop();
  for (auto& table : m_tables) table->stop();
  m_tables.clear();
}

quint16 Relay::port(int table) const {
  if (table < 1 || table > static_cast<int>(m_tables.size())) return 0;
  // Tables are numbered from 1, so the vector index is table - 1.
  return m_tables[static_cast<size_t>(table - 1)]->port();
}

int Relay::boundSeats(int table) const {
  if (table < 1 || table > static_cast<int>(m_tables.size())) return 0;
  return m_tables[static_cast<size_t>(table - 1)]->boundSeats();
}

bool Relay::playing(int table) const {
  if (table < 1 || table > static_cast<int>(m_tables.size())) return false;
  return m_tables[static_cast<size_t>(table - 1)]->playing();
}

void Relay::tick() {
  // One clock reading serves every table in this tick.
  const qint64 t = now();
  for (auto& table : m_tables) table->tick(t);
  if (t >= m_nextSweep) {
    m_nextSweep = t + m_options.seatSweepMs;
    sweepSeats();
  }
}

void Relay::sweepSeats() {
  // Seat times come from the wall clock, which is also the clock the book stamps seats with; the
  // relay's monotonic clock cannot be compared with them.
  const qint64 wall = m_options.wallClockMs();
  for (const HeldSeat& held : m_seats.heldSeats()) {
    // Book entries outside this relay's tables or seats are skipped.
    if (held.table < 1 || held.table > static_cast<int>(m_tables.size())) continue;
    if (held.seat != 1 && held.seat != 2) continue;
    if (m_tables[static_cast<size_t>(held.table - 1)]->bound(held.seat)) {
      // The player is here: keep the book's lease on the seat alive, so that
      // a seat outlives a long game and dies soon after a relay that died.
      m_seats.markConnected(held.table, held.seat, true);
      continue;
    }
    // Example: with seatGraceMs 60000, a seat taken at wall time 1000000 is kept through 1059999
    // and freed at 1060000 or later.
    if (wall - held.holder.takenAtMs < m_options.seatGraceMs) continue;
    qCInfo(lcRelay) << "table" << held.table << "seat" << held.seat << held.holder.nick
                    << "never connected; seat freed";
    m_seats.freeSeat(held.table, held.seat, held.holder.nick);
  }
}

}  // namespace server::relay
