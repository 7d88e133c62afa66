#include "server/server_app.h"

#include <QDir>
#include <QStandardPaths>

#include "records/address_cipher.h"

namespace server {

QString DefaultDataDir() {
  const QString state = qEnvironmentVariable("STATE_DIRECTORY");
  // systemd may list several folders separated by ":"; the first is ours.
  if (!state.isEmpty()) return state.section(QLatin1Char(':'), 0, 0);
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/ZelGames/Rivlet2-server");
}

QByteArray ComposeDirectory(const QString& publicUrl, const http::SitePaths& paths, DirectoryPauses pauses) {
  QString base = publicUrl;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  auto entry = [&](const char* key, const QByteArray& path) {
    const std::string plain = (base + QString::fromUtf8(path)).toStdString();
    return QByteArray(key) + '=' + QByteArray::fromStdString(records::EncipherAddress(plain)) + "#\r\n";
  };
  QByteArray text;
  text += entry("WTGamesPatt", paths.records);
  text += entry("StatPath", paths.statistics);
  text += entry("AccPath", paths.account);
  text += entry("TourPath", paths.tournament);
  text += entry("NewsPage", paths.news);
  text += entry("AvatarStore", paths.avatars);
  text += entry("AvatarUpload", paths.avatarUpload);
  text += entry("AdvertList", paths.adverts);
  text += entry("RadioList", paths.radio);
  // The playlist, the tracks and the packs sit at fixed paths below the
  // server's root.
  text += entry("ServerBase", "/");
  if (pauses.worldRecords) text += "WTGamesPause#\r\n";
  if (pauses.chat) text += "CTGamesPause#\r\n";
  return text;
}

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

quint16 ServerApp::httpPort() const { return m_http ? m_http->port() : 0; }

http::SiteHandlers ServerApp::makeHandlers() {
  http::SiteHandlers h;
  // Service handlers are plugged in here once storage and the wire
  // library are joined.
  h.serviceCall = [](const http::ServiceCall&) { return QByteArray(kNotServedYet); };
  h.directory = [this] { return ComposeDirectory(publicUrl(), http::SitePaths{}, DirectoryPauses{}); };
  h.newsNumber = [] { return 0; };
  return h;
}

bool ServerApp::start(QString* error) {
  // 1. The data folder and its sub-folders.
  QDir data(m_options.dataDir);
  if (!data.mkpath(QStringLiteral(".")) || !data.mkpath(QStringLiteral("music")) ||
      !data.mkpath(QStringLiteral("packs"))) {
    *error = QStringLiteral("cannot create the data folder %1").arg(m_options.dataDir);
    m_log->write(LogLevel::Error, QStringLiteral("server.data_dir_failed"), {{"data_dir", m_options.dataDir}});
    return false;
  }

  // 2. Storage opens here (SQLite in the data folder unless --database);
  //    --demo fills a fresh database.

  // 3. The HTTP front.
  http::SiteFiles files;
  files.newsFile = data.filePath(QStringLiteral("news.html"));
  files.advertsFile = data.filePath(QStringLiteral("adverts.txt"));
  files.radioFile = data.filePath(QStringLiteral("radio.txt"));
  files.musicFolder = data.filePath(QStringLiteral("music"));
  files.packsFolder = data.filePath(QStringLiteral("packs"));
  http::Site site(http::SitePaths{}, files, makeHandlers(), http::BodyCaps{}, m_log->sink());
  m_http = std::make_unique<http::HttpServer>(std::move(site), m_options.limits, m_log->sink());
  m_http->setTrustedProxies(m_options.trustedProxies);
  connect(m_http.get(), &http::HttpServer::stopped, this, [this] {
    // 5. After the last answer: the relay and storage close here.
    m_log->write(LogLevel::Info, QStringLiteral("server.stopped"));
    emit finished();
  });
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

  // 4. The tournament relay starts here on relayBasePort + 1..10.

  m_log->write(LogLevel::Info, QStringLiteral("server.started"),
               {{"data_dir", data.absolutePath()},
                {"port", httpPort()},
                {"relay_base_port", m_options.relayBasePort},
                {"public_url", publicUrl()},
                {"database", m_options.database.isEmpty() ? QStringLiteral("sqlite") : QStringLiteral("postgresql")}});
  return true;
}

void ServerApp::stop() {
  if (m_stopping) return;
  m_stopping = true;
  m_log->write(LogLevel::Info, QStringLiteral("server.stopping"));
  if (m_http) {
    m_http->stop();
  } else {
    emit finished();
  }
}

}  // namespace server
