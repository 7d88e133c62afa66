// The server's composition: builds the pieces from the options, wires them
// together, starts them and stops them in order.
//
// Storage opens first (and --demo fills a fresh database), then the service
// handlers answer the four service addresses, the directory, avatars and the
// news number from it; the tournament relay listens on the relay ports with
// its seat book and records in the same storage. Everything runs on the
// main thread. A relay that cannot listen is logged and the lobby shows the
// tournament server as off; the rest keeps serving. With --no-relay (another
// process on the same database runs the relay) the operator's stored state
// alone decides what the lobby shows. Every 30 s seats whose lease ran out
// are swept from storage and logged.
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
#include <QTimer>

#include <memory>

#include "server/http/http_server.h"
#include "server/json_log.h"
#include "server/storage/storage.h"

namespace server::services {
class Services;
class StorageSeatBook;
class StorageTourRecords;
}  // namespace server::services
namespace server::relay {
class Relay;
}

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
  // The relay's address as the lobby gets it; empty: the host of the public
  // URL, else the listen address.
  QString relayAddress;
  bool relay = true;  // false: no tournament relay in this process
  QList<QPair<QHostAddress, int>> trustedProxies;
  http::ServerLimits limits;
};

// The directory file the game fetches (online/directory.h): every service
// address below `publicUrl`, enciphered, and the pause keys when set.
struct DirectoryPauses {
  bool worldRecords = false;
  bool chat = false;
};
QByteArray ComposeDirectory(const QString& publicUrl, const http::SitePaths& paths, DirectoryPauses pauses);

// Opens the database the options name (SQLite in the data folder unless
// `database` is set); nullptr with *error when it cannot.
std::unique_ptr<storage::Storage> OpenStorage(const ServerOptions& options, QString* error);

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
  QString relayAddress() const;
  bool startRelay();
  void expireSeats();

  ServerOptions m_options;
  JsonLog* m_log;
  std::unique_ptr<storage::Storage> m_storage;
  std::unique_ptr<services::Services> m_services;
  std::unique_ptr<services::StorageSeatBook> m_seatBook;
  std::unique_ptr<services::StorageTourRecords> m_tourRecords;
  std::unique_ptr<relay::Relay> m_relay;
  bool m_relayRunning = false;
  std::unique_ptr<http::HttpServer> m_http;
  bool m_stopping = false;
  QTimer m_seatSweeper;
  static constexpr int kSeatSweepMs = 30 * 1000;
};

}  // namespace server
