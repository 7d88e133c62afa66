/*
 * Builds and wires the server: helpers choose the data folder, compose the directory file and open
 * storage, and ServerApp::start creates, in order, the folders, the storage (filled with the demo
 * world if asked), the relay, the services, the HTTP server and the seat sweeper. Storage is
 * shared by the services, the HTTP handlers, the relay's seat book and its tour records. stop()
 * stops the HTTP server, and its stopped signal then stops the relay and emits finished().
 * m_relayRunning is read live by the services to show whether the tournament server is on.
 */
#include "server/server_app.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include "online/directory.h"
#include "server/relay/relay.h"
#include "server/services/demo.h"
#include "server/services/relay_books.h"
#include "server/services/services.h"

namespace server {

QString DefaultDataDir() {
  const QString state = qEnvironmentVariable("STATE_DIRECTORY");
  // systemd may list several folders separated by ":"; the first is ours.
  if (!state.isEmpty()) return state.section(QLatin1Char(':'), 0, 0);
  // Used only when the environment variable is unset or empty.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/ZelGames/Rivlet2-server");
}

QByteArray ComposeDirectory(const QString& publicUrl, const http::SitePaths& paths, DirectoryPauses pauses) {
  QString base = publicUrl;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  auto address = [&](const QByteArray& path) { return (base + QString::fromUtf8(path)).toStdString(); };
  using online::DirectoryKey;
  online::DirectoryContent content;
  content.plainAddresses = {
      {DirectoryKey::Records, address(paths.records)},       {DirectoryKey::Statistics, address(paths.statistics)},
      {DirectoryKey::Account, address(paths.account)},       {DirectoryKey::Tournament, address(paths.tournament)},
      {DirectoryKey::News, address(paths.news)},             {DirectoryKey::Avatars, address(paths.avatars)},
      {DirectoryKey::Adverts, address(paths.adverts)},       {DirectoryKey::Music, address(paths.music)},
      {DirectoryKey::Radio, address(paths.radio)},           {DirectoryKey::Packs, address(paths.packs)},
      {DirectoryKey::OwnAddress, address(paths.ownAddress)},
  };
  content.worldRecordsPaused = pauses.worldRecords;
  content.chatPaused = pauses.chat;
  return online::ComposeServiceDirectory(content);
}

std::unique_ptr<storage::Storage> OpenStorage(const ServerOptions& options, QString* error) {
  storage::Options o;
  o.dataDir = options.dataDir;
  o.postgres = options.database;
  return storage::Storage::open(o, error);
}

namespace {

// Account, and any value not listed, maps to the account address kind.
online::AddressKind ToAddressKind(http::ServiceKind kind) {
  switch (kind) {
    case http::ServiceKind::Records: return online::AddressKind::Records;
    case http::ServiceKind::Statistics: return online::AddressKind::Statistics;
    case http::ServiceKind::Tournament: return online::AddressKind::Tournament;
    case http::ServiceKind::Account: break;
  }
  return online::AddressKind::Account;
}

}  // namespace

ServerApp::ServerApp(ServerOptions options, JsonLog* log, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_log(log) {}

ServerApp::~ServerApp() = default;

QString ServerApp::publicUrl() const {
  if (!m_options.publicUrl.isEmpty()) return m_options.publicUrl;
  const QHostAddress& a = m_options.listenAddress;
  QString host = a == QHostAddress::Any || a == QHostAddress::AnyIPv4 ? QStringLiteral("127.0.0.1") : a.toString();
  if (a.protocol() == QAbstractSocket::IPv6Protocol && a != QHostAddress::Any) host = u'[' + host + u']';
  return QStringLiteral("http://%1:%2").arg(host).arg(httpPort() ? httpPort() : m_options.port);
}

// Precedence: the explicit option, then the host of the public URL, then the listen address, where
// every wildcard (IPv6 included) becomes 127.0.0.1.
QString ServerApp::relayAddress() const {
  if (!m_options.relayAddress.isEmpty()) return m_options.relayAddress;
  if (!m_options.publicUrl.isEmpty()) {
    const QString host = QUrl(m_options.publicUrl).host();
    if (!host.isEmpty()) return host;
  }
  const QHostAddress& a = m_options.listenAddress;
  return a == QHostAddress::Any || a == QHostAddress::AnyIPv4 || a == QHostAddress::AnyIPv6
             ? QStringLiteral("127.0.0.1")
             : http::AddressText(a);
}

// 0 until start() has created the HTTP server.
quint16 ServerApp::httpPort() const { return m_http ? m_http->port() : 0; }

// Every handler captures this and uses m_storage and m_services, which start() sets before it
// builds the HTTP server that calls them.
http::SiteHandlers ServerApp::makeHandlers() {
  http::SiteHandlers h;
  h.serviceResponse = [this](const http::ServiceCall& call) {
    services::CallContext context;
    context.peer = http::AddressText(call.peer);
    context.nowMs = QDateTime::currentMSecsSinceEpoch();
    // Several Cookie headers are joined into one string, as in "a=1" and "b=2" giving "a=1; b=2".
    for (const http::HeaderField& field : call.headers) {
      if (field.first.compare("cookie", Qt::CaseInsensitive) != 0) continue;
      if (!context.cookies.isEmpty()) context.cookies += "; ";
      context.cookies += field.second;
    }
    const services::Reply reply = m_services->handle(ToAddressKind(call.kind), call.body, context);
    // Statuses of 500 and above are logged together with storage's last error text.
    if (reply.status >= 500)
      m_log->write(LogLevel::Error, QStringLiteral("services.database_failed"),
                   {{"service", http::ServiceKindName(call.kind)}, {"error", m_storage->lastError()}});
    http::Response response = http::Response::Bytes(reply.body, http::kServiceContentType);
    response.status = reply.status;
    for (const QByteArray& cookie : reply.setCookies)
      response.extraHeaders.append(qMakePair(QByteArray("Set-Cookie"), cookie));
    response.extraHeaders.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return response;
  };
  h.directory = [this] {
    DirectoryPauses pauses;
    const storage::Result<storage::OperatorSwitches> switches = m_storage->switches();
    // If the switches cannot be read, both pauses stay off.
    if (switches.ok()) {
      pauses.worldRecords = switches.value.recordsPaused;
      pauses.chat = switches.value.chatPaused;
    }
    return ComposeDirectory(publicUrl(), http::SitePaths{}, pauses);
  };
  // A storage failure and a missing avatar both answer nothing.
  h.avatar = [this](const QString& nick) -> std::optional<QByteArray> {
    const storage::Result<QByteArray> jpeg = m_storage->avatar(nick);
    if (!jpeg.ok()) return std::nullopt;
    return jpeg.value;
  };
  h.storeAvatar = [this](const QString& nick, const QString& password, const QByteArray& jpeg,
                         const QHostAddress& peer) {
    // The password is checked with the peer's address. Ok goes on to the upload, Throttled and
    // Failed are passed through, and any other outcome counts as bad credentials.
    switch (m_storage->checkPassword(nick, password, http::AddressText(peer))) {
      case storage::Outcome::Ok: break;
      case storage::Outcome::Throttled: return http::UploadOutcome::Throttled;
      case storage::Outcome::Failed: return http::UploadOutcome::Failed;
      default: return http::UploadOutcome::BadCredentials;
    }
    return m_storage->setAvatar(nick, jpeg) == storage::Outcome::Ok ? http::UploadOutcome::Stored
                                                                     : http::UploadOutcome::Failed;
  };
  // A failed read reports news number 0.
  h.newsNumber = [this] {
    const storage::Result<int> number = m_storage->newsNumber();
    return number.ok() ? number.value : 0;
  };
  return h;
}

// The seat book and tour records wrap the same storage, and a record that fails to save is only
// logged with its table and nicks. On a start failure m_relay is reset to null and m_relayRunning
// stays false, so start() falls back to the configured base port.
bool ServerApp::startRelay() {
  relay::RelayOptions options;
  options.listenAddress = m_options.listenAddress;
  options.basePort = m_options.relayBasePort;
  options.wallClockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  m_seatBook = std::make_unique<services::StorageSeatBook>(*m_storage);
  m_tourRecords = std::make_unique<services::StorageTourRecords>(
      *m_storage, [this](const relay::GameReport& report, const QString& error) {
        m_log->write(LogLevel::Error, QStringLiteral("relay.record_failed"),
                     {{"table", report.table}, {"nick1", report.nick[1]}, {"nick2", report.nick[2]}, {"error", error}});
      });
  m_relay = std::make_unique<relay::Relay>(options, *m_seatBook, *m_tourRecords);
  QString error;
  if (!m_relay->start(&error)) {
    m_log->write(LogLevel::Error, QStringLiteral("relay.start_failed"),
                 {{"base_port", m_options.relayBasePort}, {"error", error}});
    m_relay.reset();
    return false;
  }
  m_relayRunning = true;
  return true;
}

bool ServerApp::start(QString* error) {
  // 1. The data folder and its sub-folders.
  QDir data(m_options.dataDir);
  // mkpath(".") creates the data folder itself, including missing parents.
  if (!data.mkpath(QStringLiteral(".")) || !data.mkpath(QStringLiteral("music")) ||
      !data.mkpath(QStringLiteral("packs"))) {
    *error = QStringLiteral("cannot create the data folder %1").arg(m_options.dataDir);
    m_log->write(LogLevel::Error, QStringLiteral("server.data_dir_failed"), {{"data_dir", m_options.dataDir}});
    return false;
  }

  // 2. Storage (SQLite in the data folder unless --database); --demo fills
  //    a fresh database.
  m_storage = OpenStorage(m_options, error);
  if (!m_storage) {
    m_log->write(LogLevel::Error, QStringLiteral("server.storage_failed"), {{"error", *error}});
    return false;
  }
  // The demo fill refuses a database that already has accounts; that refusal is only a warning,
  // and startup goes on.
  if (m_options.demo) {
    services::DemoSummary summary;
    QString demoError;
    if (services::FillDemoWorld(*m_storage, 2026, &summary, &demoError))
      m_log->write(LogLevel::Info, QStringLiteral("server.demo_filled"),
                   {{"accounts", summary.accounts},
                    {"records", summary.records},
                    {"chat_messages", summary.chatMessages},
                    {"tournament_players", summary.tourPlayers}});
    else
      m_log->write(LogLevel::Warning, QStringLiteral("server.demo_skipped"), {{"reason", demoError}});
  }
  // 3. The tournament relay on relayBasePort + 1..10, then the service
  //    handlers that tell the lobby where it is.
  if (m_options.relay) startRelay();
  services::Options serviceOptions;
  serviceOptions.relayPublicAddress = relayAddress();
  // With base port 0 (tests) every table picked a port of its own; table 1
  // is the one the lobby reads the base from.
  serviceOptions.relayBasePort =
      m_relay && m_options.relayBasePort == 0 ? m_relay->port(1) - 1 : m_options.relayBasePort;
  // A process started with --no-relay serves the lobby of a relay that
  // another process runs: the operator's stored state decides alone.
  serviceOptions.relayRunning = [this] { return !m_options.relay || m_relayRunning; };
  m_services = std::make_unique<services::Services>(*m_storage, serviceOptions);

  // 4. The HTTP front.
  http::SiteFiles files;
  files.newsFile = data.filePath(QStringLiteral("news.html"));
  files.advertsFile = data.filePath(QStringLiteral("adverts.txt"));
  files.radioFile = data.filePath(QStringLiteral("radio.txt"));
  files.musicFolder = data.filePath(QStringLiteral("music"));
  files.packsFolder = data.filePath(QStringLiteral("packs"));
  // The Site uses the same default SitePaths that the directory handler passes to
  // ComposeDirectory, so the advertised addresses match the served ones.
  http::Site site(http::SitePaths{}, files, makeHandlers(), http::BodyCaps{}, m_log->sink());
  m_http = std::make_unique<http::HttpServer>(std::move(site), m_options.limits, m_log->sink());
  m_http->setTrustedProxies(m_options.trustedProxies);
  connect(m_http.get(), &http::HttpServer::stopped, this, [this] {
    // 5. After the last answer: the relay (a game in progress is reported as
    //    cancelled), then storage.
    if (m_relay) m_relay->stop();
    // Cleared after stop so the services report the relay as off.
    m_relayRunning = false;
    m_log->write(LogLevel::Info, QStringLiteral("server.stopped"));
    emit finished();
  });
  // The error text carries the listen address, the port and the HTTP server's own error string.
  if (!m_http->listen(m_options.listenAddress, m_options.port)) {
    *error = QStringLiteral("cannot listen on %1 port %2: %3")
                 .arg(m_options.listenAddress.toString())
                 .arg(m_options.port)
                 .arg(m_http->errorString());
    m_log->write(LogLevel::Error, QStringLiteral("server.listen_failed"),
                 {{"address", m_options.listenAddress.toString()},
                  {"port", m_options.port},
                  {"error", m_http->errorString()}});
    return false;
  }


  // Seats whose lease ran out read as free already; sweeping them also
  // puts them in the log, which tells the operator who never sat down.
  connect(&m_seatSweeper, &QTimer::timeout, this, &ServerApp::expireSeats);
  m_seatSweeper.start(kSeatSweepMs);

  // "port" is the bound port from httpPort(), which can differ from the configured one when that
  // is 0.
  m_log->write(LogLevel::Info, QStringLiteral("server.started"),
               {{"data_dir", data.absolutePath()},
                {"port", httpPort()},
                {"relay_base_port", m_options.relayBasePort},
                {"relay", m_relayRunning},
                {"relay_address", relayAddress()},
                {"public_url", publicUrl()},
                {"database", m_options.database.isEmpty() ? QStringLiteral("sqlite") : QStringLiteral("postgresql")}});
  return true;
}

// A failed sweep is logged and skipped; the next timer tick, 30 s later, tries again. Each seat
// freed is logged with its table, seat and nick.
void ServerApp::expireSeats() {
  const storage::Result<std::vector<storage::Seat>> freed = m_storage->expireSeats();
  if (!freed.ok()) {
    m_log->write(LogLevel::Error, QStringLiteral("server.seat_sweep_failed"), {{"error", m_storage->lastError()}});
    return;
  }
  for (const storage::Seat& seat : freed.value)
    m_log->write(LogLevel::Info, QStringLiteral("tournament.seat_expired"),
                 {{"table", seat.table}, {"seat", seat.seat}, {"nick", seat.client.nick}});
}

void ServerApp::stop() {
  // Repeated calls do nothing, so finished() is emitted once per stop.
  if (m_stopping) return;
  m_stopping = true;
  m_seatSweeper.stop();
  m_log->write(LogLevel::Info, QStringLiteral("server.stopping"));
  // Without an HTTP server (start failed before creating it) no stopped signal will come, so
  // finished() is emitted at once.
  if (m_http) {
    m_http->stop();
  } else {
    emit finished();
  }
}

}  // namespace server
