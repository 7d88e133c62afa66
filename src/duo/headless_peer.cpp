/*
 * Builds one windowless side of a match and wires it up: a random source, an AutomaticUser, a
 * HeadlessTable and a MatchDriver, joined to the Connection by a MatchLink. Connection signals go
 * to the link; the link's playing and interrupted signals come back to move the connection on or
 * end the run. start() either listens or begins joining, and a guest whose join fails tries again
 * after a short pause until its deadline. finish() takes effect once, on whichever ending comes
 * first (match over, interruption, timeout, deliberate vanish), and reports the scored deals and
 * scores through finished.
 */
#include "duo/headless_peer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include "duo/match_link.h"

namespace duo {

namespace {

constexpr int kJoinRetryPauseMs = 200;

// Lets Qt escape the text by serializing a one-element array, e.g. ["a\"b"], then cuts off the
// outer brackets so only the quoted, escaped string is left.
QString JsonString(const QString& s) {
  const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

QString HeadlessResult::json() const {
  QString out = QStringLiteral("{\"role\": \"%1\", \"deals\": %2, \"match_score\": {\"1\": %3, \"2\": %4}")
                    .arg(role == Role::Host ? QStringLiteral("host") : QStringLiteral("guest"))
                    .arg(deals)
                    .arg(score1)
                    .arg(score2);
  // The error key is added only on failure, and the closing brace comes last.
  if (!ok) out += QStringLiteral(", \"error\": ") + JsonString(error);
  return out + u'}';
}

HeadlessPeer::HeadlessPeer(const HeadlessOptions& options, computer::Player& player,
                           QObject* parent)
    : QObject(parent), m_options(options), m_player(player), m_connection(this) {
  qRegisterMetaType<duo::HeadlessResult>();
  m_result.role = options.role;
  // Defers work to the event loop with a zero-delay single shot tied to this object, so it runs
  // after the current call returns and is dropped if this object is destroyed first.
  const Post post = [this](std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); };
  if (options.shuffleSeed != 0)
    m_random = std::make_unique<game::SeededRandom>(options.shuffleSeed);
  else
    m_random = std::make_unique<game::ClockRandom>();
  m_user = std::make_unique<AutomaticUser>(m_player, post);
  m_table = std::make_unique<HeadlessTable>(post, [this] { m_user->poke(); });
  m_driver = std::make_unique<game::MatchDriver>(*m_table, *m_user, *m_random);
  // The driver needs the user and the user needs the driver, so the user gets it only after both
  // exist.
  m_user->setDriver(m_driver.get());
  m_driver->setRules({options.doubleInDark, false});
  m_link = std::make_unique<MatchLink>(*m_driver, m_connection, options.role);
  m_connection.setOwnName(options.name);

  connect(&m_connection, &Connection::peerJoined, this, [this] {
    // On the host, accept() stands in for the user pressing Ok. The guest is already confirmed by
    // the handshake.
    if (m_options.role == Role::Host) m_connection.accept();
    m_link->startMatch({});
  });
  connect(&m_connection, &Connection::joinFailed, this, [this] {
    // After finish, a late failure neither retries nor reports. With joinRetryMs 0 the deadline is
    // the start time, so the first failure ends the run.
    if (m_done) return;
    if (QDateTime::currentMSecsSinceEpoch() < m_joinDeadline)
      QTimer::singleShot(kJoinRetryPauseMs, this, [this] { tryJoin(); });
    else
      finish(false, QStringLiteral("Нет доступных игр"));
  });
  // Captures the raw link, so the destructor clears this before the link goes.
  m_connection.setMoveFits([link = m_link.get()](const Message& m) { return link->awaits(m); });
  connect(&m_connection, &Connection::messageReceived, m_link.get(), &MatchLink::receive);
  connect(&m_connection, &Connection::protocolError, m_link.get(), &MatchLink::receiveUnreadable);
  connect(&m_connection, &Connection::lost, m_link.get(), &MatchLink::connectionLost);
  connect(m_link.get(), &MatchLink::playing, this, [this] { m_connection.setPlaying(); });
  connect(m_link.get(), &MatchLink::interrupted, this,
          [this](MatchLink::Ending, const QString&, const QString& detail) { finish(false, detail); });
  m_user->onMatchFinished([this] {
    // The graceful close lets pending messages still go out. finish(true) does not close again.
    m_connection.close();
    finish(true, {});
  });
  m_user->onDealStarted([this](int deal) {
    // vanishAtDeal 0 never matches because deals are counted from 1. The drop is deferred until
    // dealStarted has returned.
    if (deal != m_options.vanishAtDeal) return;
    QTimer::singleShot(0, this, [this, deal] {
      m_connection.dropAbruptly();
      finish(false, QStringLiteral("left on purpose at deal %1").arg(deal));
    });
  });
}

HeadlessPeer::~HeadlessPeer() {
  // The link must leave the driver before either goes, and the reader stop
  // asking it.
  m_connection.setMoveFits({});
  m_link.reset();
}

void HeadlessPeer::start() {
  // Armed for both roles; if it fires after the run has ended, finish returns at once.
  if (m_options.timeoutMs > 0)
    QTimer::singleShot(m_options.timeoutMs, this,
                       [this] { finish(false, QStringLiteral("the match did not end in time")); });
  if (m_options.role == Role::Host) {
    if (!m_connection.host(m_options.port)) {
      finish(false, QStringLiteral("cannot listen: ") + m_connection.errorString());
      return;
    }
    emit listening(m_connection.serverPort());
    return;
  }
  // Computed once, so retries do not extend it.
  m_joinDeadline = QDateTime::currentMSecsSinceEpoch() + m_options.joinRetryMs;
  tryJoin();
}

void HeadlessPeer::tryJoin() {
  if (!m_done) m_connection.join(m_options.address, m_options.port);
}

quint16 HeadlessPeer::port() const { return m_connection.serverPort(); }

void HeadlessPeer::finish(bool ok, const QString& error) {
  if (m_done) return;
  m_done = true;
  // Closes only on failure, because the success path has already closed.
  if (!ok) m_connection.close();
  const game::MatchState& s = m_driver->state();
  m_result.ok = ok;
  m_result.error = error;
  m_result.deals = 0;
  // Counts the deals the sheet marks as played: a match cut off during deal 5, with deals 1–4
  // scored, reports 4.
  for (int deal = 1; deal <= game::kDealsPerMatch; ++deal)
    if (s.sheet.played(deal)) ++m_result.deals;
  m_result.score1 = s.score[1];
  m_result.score2 = s.score[2];
  emit finished(m_result);
}

}  // namespace duo
