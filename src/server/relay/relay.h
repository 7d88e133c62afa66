// The tournament relay: tables 1..N (10 by default), table k listening on
// base port + k. Two players who took the seats of a table connect, name
// their seat with "connect" and a seat digit, and the relay deals, referees
// and forwards their game.
//
// Per table:
// - A connection must send "connect1" or "connect2" (framed) within
//   helloTimeoutMs, and nothing else first; otherwise it is closed. At most
//   maxPendingPerTable connections may wait for that at once.
// - "connect" + seat binds the connection to the seat when the seat book says
//   the seat is held, nobody is bound to it yet, the nick is not the one
//   bound at the other seat, and, when the book recorded the address the
//   seat was taken from and checkPeerAddress is on, the connection comes from
//   that address (IPv4-mapped IPv6 counts as IPv4). A refused connection is
//   closed without a word: the protocol has no message for it.
// - When both seats are bound the match starts: the relay deals deal 1 (the
//   deal message to both), sends "o" to the first bidder of every deal, and
//   forwards each bid, card, collect and chat frame byte for byte to the
//   other seat. Seat 1's "bnext" after a scored deal deals the next one; the
//   match ends after deal 16.
// - Moves are refereed (referee.h): a move that does not fit (out of turn, a
//   card not held, an illegal answer, a bid out of range, a frame not in its
//   exact form or carrying another seat's digit) is dropped, not forwarded,
//   and logged. The mover's clock keeps running, so a player who only sends
//   refused moves loses by silence.
// - Chat is forwarded at any time while both seats are bound, at most
//   kChatBurst lines at once and one line per kChatIntervalMs after that, and
//   not while the receiver is not reading (its send queue over a cap). Chat
//   never restarts the clock.
// - Endings: "TOut" from a player sends "T" to the other; "disA" or a closed
//   connection during a match sends "a" to the other; a player who is to
//   move (bid, card, collect, or seat 1's "bnext") and sends no accepted move
//   for moveTimeoutMs is treated as gone ("a" to the other). Whatever way a
//   match ends, it is reported once to TourRecords, both seats are freed in
//   the seat book and both connections are closed after their last bytes.
// - Before the match, "disA" or a closed connection frees that seat. A seat
//   the book holds but nobody has connected to for seatGraceMs after it was
//   taken is freed too.
//
// The relay lives in one thread (its Qt event loop); the seat book and the
// records are called from it (see seat_book.h). One relay process owns the
// relay ports; several server processes can share the seat book, and the
// relay then frees stale seats taken through any of them.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "game/cards.h"
#include "server/relay/seat_book.h"

namespace server::relay {

inline constexpr int kDefaultTables = 10;
inline constexpr int kChatBurst = 5;
inline constexpr int kChatIntervalMs = 1000;

struct RelayOptions {
  QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
  // Table k listens on basePort + k. 0: every table picks a free port (tests).
  quint16 basePort = 0;
  int tables = kDefaultTables;
  int helloTimeoutMs = 10000;
  int moveTimeoutMs = 60000;
  int seatGraceMs = 60000;
  // How often stale seats are looked for in the seat book.
  int seatSweepMs = 5000;
  int maxPendingPerTable = 8;
  // Bytes queued for a receiver beyond which chat to it is dropped.
  qint64 chatBacklogCap = 16 * 1024;
  // A closing connection that cannot deliver its last bytes is cut after this.
  int closeLingerMs = 5000;
  bool checkPeerAddress = true;
  // Wall clock for the seat book's times (ms since the epoch).
  std::function<qint64()> wallClockMs;
};

// A shuffle source seeded once from the operating system's entropy; the
// relay's default, since a clock seed could be guessed by a player.
class SystemRandom : public game::RandomSource {
 public:
  SystemRandom();
  int uniform(int lo, int hi) override;

 private:
  std::mt19937_64 m_engine;
};

class Table;

class Relay : public QObject {
  Q_OBJECT
 public:
  // `random` shuffles every deal (not owned; null: a SystemRandom of its own).
  Relay(const RelayOptions& options, SeatBook& seats, TourRecords& records,
        game::RandomSource* random = nullptr, QObject* parent = nullptr);
  ~Relay() override;

  // Listens on every table's port. On failure nothing listens and `error`
  // says which port could not be opened.
  bool start(QString* error = nullptr);
  // Closes every connection; a match in progress is reported as cancelled.
  void stop();
  // The port table 1..N listens on (0 when not listening).
  quint16 port(int table) const;
  int tables() const { return static_cast<int>(m_tables.size()); }

  // For tests and monitoring.
  int boundSeats(int table) const;
  bool playing(int table) const;
  int gamesReported() const { return m_gamesReported; }

 private:
  friend class Table;
  void tick();
  void sweepSeats();
  qint64 now() const { return m_clock.elapsed(); }

  RelayOptions m_options;
  SeatBook& m_seats;
  TourRecords& m_records;
  std::unique_ptr<game::RandomSource> m_ownRandom;
  game::RandomSource* m_random;
  std::vector<std::unique_ptr<Table>> m_tables;
  QTimer m_ticker;
  QElapsedTimer m_clock;
  qint64 m_nextSweep = 0;
  int m_gamesReported = 0;
};

}  // namespace server::relay
