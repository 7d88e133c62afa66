// The HTTP load: every simulated player keeps one keep-alive connection and
// its own cookie jar (the session cookie of its sign-in goes with every later
// call, as the game's does). Two ways to drive them:
// - closed loop (no --rate): calls back to back, no think time: the server's
//   maximum sustained rate with that many players connected; latency there
//   is mostly the players' own queue (players / rate, by Little's law);
// - open loop (--rate R): the players together start R calls per second on
//   a fixed schedule, whatever the server does; a call's latency counts from
//   when it was due, so a server that falls behind shows it in full.
// Requests are written by hand rather than through the network library,
// whose pool keeps at most six connections per host: we need one per player.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <queue>
#include <random>

#include "load.h"
#include "online/calls.h"

namespace loadgen {

namespace {

using online::CallId;

enum class Action {
  LogIn, ReadGameRecord, SaveGameRecord, ReadRecords, ReadOwnRecords, ReadRecordCount, ReadStats,
  ReadRatingTop, ReadTables, ReadServerInfo, ReadTourRating, ReadChat, PostChat, SubmitAccountCycle, kCount
};
constexpr int kActions = static_cast<int>(Action::kCount);
const char* kActionNames[kActions] = {"login", "read_game_record", "save_game_record", "read_records",
                                      "read_own_records", "read_record_count", "read_stats", "read_rating_top",
                                      "read_tables", "read_server_info", "read_tour_rating", "read_chat",
                                      "post_chat", "submit_account_cycle"};
// Per thousand calls: what a crowd of players mostly does is look at lists.
// The account cycle list takes only a signed-in session's own records: it
// shows that the session cookie travels.
constexpr int kWeights[kActions] = {50, 180, 30, 140, 50, 50, 70, 50, 100, 50, 30, 170, 20, 10};

struct CallStats {
  long calls = 0, errors = 0, refused = 0;
  std::vector<double> latencyMs;
};

class SimPlayer;

struct Shared {
  QUrl server;
  QByteArray hostHeader;
  // Open loop: nanoseconds between one player's calls; 0 for a closed loop.
  qint64 intervalNs = 0;
  QElapsedTimer clock;  // the schedule's time base
  bool measuring = false;
  bool stopping = false;
  std::array<CallStats, kActions> stats;
  // Open loop: players waiting for their next call, soonest first. One
  // ticker serves them all; a timer per call would cost the generator more
  // than the server spends on the call.
  using Due = std::pair<qint64, SimPlayer*>;
  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> waiting;
  long setupErrors = 0;
  int ready = 0;  // players registered and signed in
};

QByteArray PathOf(online::AddressKind kind) {
  switch (kind) {
    case online::AddressKind::Account: return "/rivlet/account.php";
    case online::AddressKind::Records: return "/rivlet/records.php";
    case online::AddressKind::Statistics: return "/rivlet/statistics.php";
    case online::AddressKind::Tournament: return "/rivlet/tournament.php";
  }
  return "/";
}

class SimPlayer : public QObject {
 public:
  SimPlayer(Shared& shared, int index, const QString& nick, const QString& source)
      : m_shared(shared), m_index(index), m_nick(nick.toStdString()), m_password("pass" + std::to_string(index)),
        m_source(source), m_random(static_cast<unsigned>(index) * 7919u + 17u) {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(); });
  }

  void start() { next(); }

 private:
  void connectSocket() {
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->bind(QHostAddress(m_source), 0);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &SimPlayer::onReadable);
    // Queued: a connection error may be raised inside connectToHost or
    // write, and failing there would pull the socket from under the caller.
    // A late error of a socket already replaced is nobody's business.
    QTcpSocket* socket = m_socket.get();
    connect(
        socket, &QTcpSocket::errorOccurred, this,
        [this, socket] {
          if (m_socket.get() == socket) fail();
        },
        Qt::QueuedConnection);
    m_socket->connectToHost(m_shared.server.host(), static_cast<quint16>(m_shared.server.port(80)));
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  }

  online::Request build(Action a) {
    switch (a) {
      case Action::LogIn: return online::BuildLogInRequest(m_nick, m_password);
      case Action::ReadGameRecord: return online::BuildReadGameRecordRequest(m_nick, m_password);
      case Action::SaveGameRecord: return online::BuildSaveGameRecordRequest(m_nick, m_password, m_record);
      case Action::ReadRecords: {
        const int lists[] = {online::kDesktopListId, online::kPhoneListId, online::kAccountListId};
        return online::BuildReadRecordsRequest(lists[m_random() % 3]);
      }
      case Action::ReadOwnRecords: return online::BuildReadOwnRecordsRequest(online::kDesktopListId, m_nick, "Moscow");
      case Action::ReadRecordCount: return online::BuildReadRecordCountRequest(online::kAccountListId);
      case Action::ReadStats: return online::BuildReadStatsRequest(online::StatisticsId(online::kGameId));
      case Action::ReadRatingTop: return online::BuildReadRatingTopRequest();
      case Action::ReadTables: return online::BuildReadTablesRequest();
      case Action::ReadServerInfo: return online::BuildReadServerInfoRequest();
      case Action::ReadTourRating: return online::BuildReadTourRatingRequest(online::kGameId, m_nick);
      case Action::ReadChat: return online::BuildReadRecordsRequest(online::kChatListId);
      case Action::PostChat:
        return online::BuildSubmitRecordRequest(submission(online::kChatListId, "1-001", 1, "12:00_01.01.2026_Load",
                                                           "Hello_from_player_" + std::to_string(m_index)));
      case Action::SubmitAccountCycle:
        return online::BuildSubmitRecordRequest(
            submission(online::kAccountListId, "Russia", static_cast<int>(m_random() % 400), "#", "#"));
      case Action::kCount: break;
    }
    return online::BuildReadTablesRequest();
  }

  online::RecordSubmission submission(int list, const char* country, int score, std::string r9, std::string r10) {
    online::RecordSubmission s;
    s.listId = list;
    s.nick = m_nick;
    s.city = "Moscow";
    s.country = country;
    s.score = score;
    s.r7 = "M";
    s.r9 = std::move(r9);
    s.r10 = std::move(r10);
    return s;
  }

  Action choose() {
    int roll = static_cast<int>(m_random() % 1000);
    for (int i = 0; i < kActions; ++i) {
      if (roll < kWeights[i]) return static_cast<Action>(i);
      roll -= kWeights[i];
    }
    return Action::ReadTables;
  }

  // After a call: the next one at once (closed loop, setup) or when it is
  // due (open loop; at once when already late).
  void next() {
    if (m_shared.stopping) return;
    if (m_setupStep < kSetupSteps || m_shared.intervalNs == 0) return sendNext();
    if (m_dueNs == 0) {
      // Players start spread over one interval, not all at once.
      m_dueNs = m_shared.clock.nsecsElapsed() +
                static_cast<qint64>(std::uniform_real_distribution<double>(0, 1)(m_random) * m_shared.intervalNs);
    }
    const qint64 wait = m_dueNs - m_shared.clock.nsecsElapsed();
    if (wait <= 0) return sendNext();
    m_shared.waiting.push({m_dueNs, this});
  }

 public:
  void sendNext() {
    if (m_shared.stopping) return;
    // Setup: an account (an existing one from an earlier run is fine), a
    // sign-in for the session cookie and a first read of the game record,
    // which later saves send back.
    if (m_setupStep == 0) {
      online::User user;
      user.nick = m_nick;
      user.password = m_password;
      user.city = "Moscow";
      user.countryName = "Russia";
      user.countryCode = "1-001";
      user.email = "load@example.org";
      user.registered = "01.01.2026";
      user.reserved1 = user.reserved2 = user.reserved3 = "xxx";
      send(online::BuildCreateAccountRequest(user), Action::kCount);
      return;
    }
    if (m_setupStep == 1) {
      send(online::BuildLogInRequest(m_nick, m_password), Action::LogIn);
      return;
    }
    if (m_setupStep == 2) {
      send(online::BuildReadGameRecordRequest(m_nick, m_password), Action::ReadGameRecord);
      return;
    }
    const Action action = choose();
    send(build(action), action);
  }

 private:
  void send(const online::Request& request, Action action) {
    m_action = action;
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) connectSocket();
    QByteArray head = "POST " + PathOf(request.address) + " HTTP/1.1\r\nHost: " + m_shared.hostHeader +
                      "\r\nUser-Agent: ZelSpecAccess\r\nAccept: text/html, */*\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                      QByteArray::number(request.body.size()) + "\r\n";
    if (!m_cookies.empty()) {
      QByteArray line;
      for (const auto& [name, value] : m_cookies) line += (line.isEmpty() ? "" : "; ") + name + '=' + value;
      head += "Cookie: " + line + "\r\n";
    }
    head += "\r\n";
    m_buffer.clear();
    m_measured = m_shared.measuring;
    // Open loop: the latency of a call runs from when it was due.
    m_startNs = m_setupStep >= kSetupSteps && m_shared.intervalNs > 0 ? m_dueNs : m_shared.clock.nsecsElapsed();
    if (m_setupStep >= kSetupSteps && m_shared.intervalNs > 0) m_dueNs += m_shared.intervalNs;
    m_socket->write(head + request.body);
    // Setup hashes passwords (Argon2id, one at a time on the server): 500
    // players registering together wait their turn, and must not give up
    // and leave an account half made.
    m_timeout.start(m_setupStep < kSetupSteps ? 120000 : 10000);
  }

  void onReadable() {
    m_buffer.append(m_socket->readAll());
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    qsizetype length = -1;
    bool close = false;
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    for (const QByteArray& line : lines) {
      const QByteArray lower = line.trimmed().toLower();
      if (lower.startsWith("content-length:")) length = lower.mid(15).trimmed().toLongLong();
      if (lower == "connection: close") close = true;
      if (lower.startsWith("set-cookie:")) keepCookie(line.trimmed().mid(11).trimmed());
    }
    if (length < 0 || m_buffer.size() < end + 4 + length) return;
    m_timeout.stop();
    const int status = lines.value(0).split(' ').value(1).toInt();
    const QByteArray body = m_buffer.mid(end + 4, length);
    const double ms = (m_shared.clock.nsecsElapsed() - m_startNs) / 1e6;
    // Not deleted here: we are inside its own signal.
    if (close) {
      m_socket->disconnect(this);
      m_socket.release()->deleteLater();
    }
    finished(status, body, ms);
  }

  // "name=value; attributes": the pair is kept, an empty value drops it.
  void keepCookie(const QByteArray& header) {
    const QByteArray pair = header.left(header.indexOf(';') < 0 ? header.size() : header.indexOf(';')).trimmed();
    const qsizetype equals = pair.indexOf('=');
    if (equals <= 0) return;
    const QByteArray value = pair.mid(equals + 1);
    if (value.isEmpty()) m_cookies.erase(pair.left(equals));
    else m_cookies[pair.left(equals)] = value;
  }

  void finished(int status, const QByteArray& body, double ms) {
    const bool ok = status == 200;
    if (m_setupStep < kSetupSteps) {
      // Registering an account left by an earlier run is refused, and fine.
      if (!ok || (m_setupStep > 0 && body.startsWith(online::ComposeFailureReply()))) ++m_shared.setupErrors;
      if (m_setupStep == kSetupSteps - 1) {
        const online::Reading<online::GameRecord> record = online::ReadGameRecordReply(body);
        if (record.ok) m_record = record.value;
        ++m_shared.ready;
      }
      ++m_setupStep;
      // A player whose setup failed goes on all the same: its calls show it.
      return next();
    }
    if (m_measured && m_shared.measuring) {
      CallStats& s = m_shared.stats[static_cast<int>(m_action)];
      ++s.calls;
      s.latencyMs.push_back(ms);
      if (!ok) ++s.errors;
      else if (body.startsWith(online::ComposeFailureReply())) ++s.refused;
    }
    if (ok && m_action == Action::ReadGameRecord) {
      const online::Reading<online::GameRecord> record = online::ReadGameRecordReply(body, m_record);
      if (record.ok) m_record = record.value;
    }
    next();
  }

  void fail() {
    m_timeout.stop();
    if (m_socket) {
      m_socket->disconnect(this);
      m_socket->abort();
      m_socket.release()->deleteLater();
    }
    if (m_setupStep < kSetupSteps) {
      ++m_shared.setupErrors;
      ++m_setupStep;
      if (m_setupStep == kSetupSteps) ++m_shared.ready;
    } else if (m_measured && m_shared.measuring) {
      CallStats& s = m_shared.stats[static_cast<int>(m_action)];
      ++s.calls;
      ++s.errors;
    }
    // Back off a little so a refusing server is not hammered in a loop.
    QTimer::singleShot(100, this, [this] { next(); });
  }

  static constexpr int kSetupSteps = 3;

  Shared& m_shared;
  int m_index;
  std::string m_nick, m_password;
  QString m_source;
  std::mt19937 m_random;
  std::unique_ptr<QTcpSocket> m_socket;
  QByteArray m_buffer;
  qint64 m_startNs = 0;  // when the call in flight was due or sent
  qint64 m_dueNs = 0;    // open loop: when the next call is due
  std::map<QByteArray, QByteArray> m_cookies;
  QTimer m_timeout;
  Action m_action = Action::ReadTables;
  bool m_measured = false;
  int m_setupStep = 0;
  online::GameRecord m_record;
};

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

QJsonObject RunHttpLoad(const HttpLoadOptions& o) {
  Shared shared;
  shared.server = o.server;
  shared.hostHeader = QStringLiteral("%1:%2").arg(o.server.host()).arg(o.server.port(80)).toLatin1();
  shared.clock.start();
  if (o.ratePerS > 0) shared.intervalNs = static_cast<qint64>(1e9 * o.players / o.ratePerS);
  std::vector<std::unique_ptr<SimPlayer>> players;
  for (int i = 0; i < o.players; ++i) {
    const QString source = QStringLiteral("127.0.0.%1").arg(2 + i % o.sources);
    players.push_back(std::make_unique<SimPlayer>(shared, i, QStringLiteral("%1%2").arg(o.nickPrefix).arg(i), source));
  }
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&shared] {
    const qint64 now = shared.clock.nsecsElapsed();
    while (!shared.waiting.empty() && shared.waiting.top().first <= now) {
      SimPlayer* player = shared.waiting.top().second;
      shared.waiting.pop();
      player->sendNext();
    }
  });
  ticker.setTimerType(Qt::PreciseTimer);
  if (shared.intervalNs > 0) ticker.start(1);
  QElapsedTimer setup;
  setup.start();
  for (auto& p : players) p->start();
  // Registration hashes every password: let it finish before measuring
  // (bounded, so a dead server ends the run).
  while (shared.ready < o.players && setup.elapsed() < 180000) RunFor(100);
  const double setupS = setup.elapsed() / 1000.0;

  QJsonArray memory;
  QElapsedTimer clock;
  clock.start();
  auto sample = [&] {
    if (o.samplePid > 0)
      memory.append(QJsonObject{{"t_s", qRound(clock.elapsed() / 1000.0)}, {"rss_kib", double(ResidentKiB(o.samplePid))}});
  };
  RunFor(o.warmupS * 1000);
  shared.measuring = true;
  QElapsedTimer measured;
  measured.start();
  sample();
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, sample);
  sampler.start(o.sampleEveryS * 1000);
  RunFor(o.durationS * 1000);
  shared.measuring = false;
  const double seconds = measured.elapsed() / 1000.0;
  sampler.stop();
  sample();
  shared.stopping = true;
  ticker.stop();
  players.clear();

  QJsonObject byCall;
  std::vector<double> all;
  long calls = 0, errors = 0, refused = 0;
  for (int i = 0; i < kActions; ++i) {
    CallStats& s = shared.stats[i];
    calls += s.calls;
    errors += s.errors;
    refused += s.refused;
    all.insert(all.end(), s.latencyMs.begin(), s.latencyMs.end());
    byCall[QLatin1String(kActionNames[i])] =
        QJsonObject{{"calls", double(s.calls)}, {"errors", double(s.errors)}, {"refused", double(s.refused)},
                    {"p50_ms", Percentile(s.latencyMs, 0.50)}, {"p99_ms", Percentile(s.latencyMs, 0.99)}};
  }
  QJsonObject out{{"mode", "http"},
                  {"server", o.server.toString()},
                  {"players", o.players},
                  {"loop", o.ratePerS > 0 ? "open" : "closed"},
                  {"offered_per_s", o.ratePerS},
                  {"setup_s", setupS},
                  {"setup_errors", double(shared.setupErrors)},
                  {"duration_s", seconds},
                  {"calls", double(calls)},
                  {"calls_per_s", calls / seconds},
                  {"p50_ms", Percentile(all, 0.50)},
                  {"p99_ms", Percentile(all, 0.99)},
                  {"errors", double(errors)},
                  {"refused", double(refused)},
                  {"by_call", byCall}};
  if (o.samplePid > 0) out[QStringLiteral("memory")] = memory;
  out[QStringLiteral("ok")] = calls > 0 && errors == 0;
  return out;
}

}  // namespace loadgen
