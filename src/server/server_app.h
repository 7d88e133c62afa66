// The server's composition: builds the pieces from the options, wires them
// together, starts them and stops them in order.
//
// Wave by wave this is the one place that grows: storage opens before the
// HTTP front listens, the service handlers and the relay are plugged in here.
// Until the service handlers exist, every service call is answered with
// kNotServedYet, a reply every client reader takes as a failure.
//
// Data folder layout (created on first start):
//   music/        "/musik/": "_playlist.html" and the tracks
//   packs/        "/downloads/progr/cards/": resource packs
//   news.html     the news page; when missing, a page is generated
//   adverts.txt   the advert list
//   radio.txt     the station list
//
// Threading: lives on the main thread; start() and stop() are called there.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

#include "server/http/http_server.h"
#include "server/json_log.h"

namespace server {

inline constexpr quint16 kDefaultPort = 8064;
inline constexpr quint16 kDefaultRelayBasePort = 8070;  // tables on 8071..8080
inline constexpr char kNotServedYet[] = "no";

struct ServerOptions {
  QString dataDir;
  QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
  quint16 port = kDefaultPort;
  quint16 relayBasePort = kDefaultRelayBasePort;
  QString database;   // empty: SQLite file in the data folder
  bool demo = false;  // fill a fresh database with a sample world
  // The address the game is pointed at, as written into the directory file;
  // empty: http://<listen address>:<port>.
  QString publicUrl;
  QList<QPair<QHostAddress, int>> trustedProxies;
  http::ServerLimits limits;
};

// The directory file: every service address, enciphered, as "key=value#"
// lines, and the pause keys when set.
struct DirectoryPauses {
  bool worldRecords = false;
  bool chat = false;
};
QByteArray ComposeDirectory(const QString& publicUrl, const http::SitePaths& paths, DirectoryPauses pauses);

// The default data folder: $STATE_DIRECTORY (set by systemd) when present,
// else <XDG data home>/ZelGames/Rivlet2-server.
QString DefaultDataDir();

class ServerApp : public QObject {
  Q_OBJECT

 public:
  ServerApp(ServerOptions options, JsonLog* log, QObject* parent = nullptr);
  ~ServerApp() override;

  // Prepares the data folder and starts every piece; false with a message
  // (already logged) when something cannot start.
  bool start(QString* error);

  // Stops accepting, lets calls in flight finish, closes the pieces;
  // finished() follows.
  void stop();

  quint16 httpPort() const;

 signals:
  void finished();

 private:
  http::SiteHandlers makeHandlers();
  QString publicUrl() const;

  ServerOptions m_options;
  JsonLog* m_log;
  std::unique_ptr<http::HttpServer> m_http;
  bool m_stopping = false;
};

}  // namespace server
