// One side of a duo match played without a window, through the same
// connection, messages and match driver as the game: the host listens and
// deals, the guest joins; a computer::Player plays the local user.
//
// HeadlessPeer runs on the Qt event loop of its thread and reports once by
// `finished`.
//
// The result is a failure when the peer cannot be reached, breaks the
// protocol, or disappears before the match is decided; it is a success when
// the match was played to its end (the peer may close right after the last
// deal).
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "duo/connection.h"
#include "duo/headless_table.h"

namespace duo {

class MatchLink;

struct HeadlessOptions {
  Role role = Role::Host;
  QString address = QStringLiteral("127.0.0.1");  // guest: the host's address
  quint16 port = 25666;                           // host: 0 picks a free port
  QString name = QStringLiteral("Robot");
  // Guest: keep trying to join this long while nobody answers.
  int joinRetryMs = 0;
  // Give up when the match has not ended by then (0: never).
  int timeoutMs = 0;
  // Host: the DoubleInDark option sent with every deal.
  bool doubleInDark = false;
  // Random source of the host's shuffles (0: the clock).
  std::uint64_t shuffleSeed = 0;
  // Tests: vanish without a goodbye when this deal starts (0: never).
  int vanishAtDeal = 0;
};

struct HeadlessResult {
  Role role = Role::Host;
  bool ok = false;
  int deals = 0;    // deals scored
  int score1 = 0;   // the peer's match score
  int score2 = 0;   // our own
  QString error;    // why it failed
  // {"role": "host", "deals": 16, "match_score": {"1": x, "2": y}} and, on
  // failure, "error".
  QString json() const;
};

class HeadlessPeer : public QObject {
  Q_OBJECT
 public:
  HeadlessPeer(const HeadlessOptions& options, computer::Player& player, QObject* parent = nullptr);
  ~HeadlessPeer() override;

  // Starts listening or joining. A host that cannot listen finishes at once.
  void start();
  // Host: the port it listens on (after start).
  quint16 port() const;
  const HeadlessResult& result() const { return m_result; }
  bool done() const { return m_done; }

 signals:
  void listening(quint16 port);
  void finished(const duo::HeadlessResult& result);

 private:
  void finish(bool ok, const QString& error);
  void tryJoin();

  HeadlessOptions m_options;
  computer::Player& m_player;
  Connection m_connection;
  std::unique_ptr<game::RandomSource> m_random;
  std::unique_ptr<AutomaticUser> m_user;
  std::unique_ptr<HeadlessTable> m_table;
  std::unique_ptr<game::MatchDriver> m_driver;
  std::unique_ptr<MatchLink> m_link;
  qint64 m_joinDeadline = 0;
  bool m_done = false;
  HeadlessResult m_result;
};

}  // namespace duo

Q_DECLARE_METATYPE(duo::HeadlessResult)
