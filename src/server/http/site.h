// The server's paths and what answers each: the routing table of the HTTP
// front, independent of sockets.
//
// POST paths carry the game's service calls, one path per address kind;
// their bodies go unread to the `serviceCall` handler, which answers with the
// reply bytes (Windows-1251 text). GET paths serve the directory file, the
// caller's own address, the news page, avatars and files from folders of
// the data folder. One more POST path takes the authenticated avatar upload
// (see avatar_upload.h for its form).
//
// The game marks its service calls with the User-Agent "ZelSpecAccess". A
// call without the marker is logged ("http.call_without_marker") and still
// answered: the marker proves nothing (anyone can send it) and tools such as
// curl or a proxy's health check should be able to reach the services.
// The front itself neither sets nor requires cookies; a `serviceResponse`
// handler may read the Cookie header and answer with Set-Cookie.
//
// Handlers run on the server's thread and must not block for long. A handler
// left unset answers 404 (GET) or 503 (service and upload calls).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>
#include <optional>

#include "server/http/log_sink.h"
#include "server/http/request_reader.h"
#include "server/http/response.h"
#include "server/http/static_folder.h"

namespace server::http {

enum class ServiceKind { Account, Records, Statistics, Tournament };

QString ServiceKindName(ServiceKind kind);

inline constexpr char kClientMarker[] = "ZelSpecAccess";

// One service call as received.
struct ServiceCall {
  ServiceKind kind = ServiceKind::Account;
  QByteArray body;       // the raw body bytes, not decoded
  QHostAddress peer;     // the caller (behind a trusted proxy: the proxy's client)
  QList<HeaderField> headers;
  bool hasMarker = false;  // the User-Agent carried the client marker
};

enum class UploadOutcome { Stored, BadCredentials, Throttled, Failed };

struct SiteHandlers {
  std::function<QByteArray(const ServiceCall& call)> serviceCall;
  // When set, answers the service calls instead of `serviceCall`, with a
  // status and headers of its own (a sign-in's session cookie).
  std::function<Response(const ServiceCall& call)> serviceResponse;
  // The directory file's text (UTF-8).
  std::function<QByteArray()> directory;
  // A stored avatar (JPEG bytes) by nick, or nothing.
  std::function<std::optional<QByteArray>(const QString& nick)> avatar;
  // Checks the credentials and stores the (already re-encoded) JPEG.
  std::function<UploadOutcome(const QString& nick, const QString& password, const QByteArray& jpeg,
                              const QHostAddress& peer)>
      storeAvatar;
  // The number of the latest news item, for the generated news page.
  std::function<int()> newsNumber;
};

struct SitePaths {
  QByteArray account = "/rivlet/account.php";
  QByteArray records = "/rivlet/records.php";
  QByteArray statistics = "/rivlet/statistics.php";
  QByteArray tournament = "/rivlet/tournament.php";
  QByteArray directory = "/rivlet/directory.txt";
  QByteArray ownAddress = "/get_ip.php";
  QByteArray news = "/rivlet/news.html";
  QByteArray avatars = "/rivlet/avatars/";  // + nick + ".jpg"
  QByteArray avatarUpload = "/rivlet/avatar-upload";
  QByteArray adverts = "/rivlet/adverts.txt";
  QByteArray radio = "/rivlet/radio.txt";
  QByteArray music = "/musik/";  // "_playlist.html" and the tracks
  QByteArray packs = "/downloads/progr/cards/";
};

// Files of the data folder. An empty or missing file or folder answers 404,
// except the news page, which is then generated.
struct SiteFiles {
  QString newsFile;
  QString advertsFile;
  QString radioFile;
  QString musicFolder;
  QString packsFolder;
  qint64 maxFileSize = 256LL * 1024 * 1024;
};

struct BodyCaps {
  qint64 serviceCall = 64 * 1024;
  qint64 avatarUpload = 1024 * 1024;
};

class Site {
 public:
  Site(SitePaths paths, SiteFiles files, SiteHandlers handlers, BodyCaps caps = {}, LogSink log = {});

  // The largest body the request's route accepts (0 for routes without one).
  qint64 bodyCap(const Request& head) const;

  // The answer to a complete request from `peer`.
  Response handle(const Request& request, const QHostAddress& peer) const;

  const SitePaths& paths() const { return m_paths; }

 private:
  Response serviceCall(ServiceKind kind, const Request& request, const QHostAddress& peer) const;
  Response avatar(const QByteArray& name) const;
  Response avatarUpload(const Request& request, const QHostAddress& peer) const;
  Response news() const;
  std::optional<ServiceKind> serviceKindFor(const QByteArray& path) const;
  void log(LogLevel level, const QString& event, const QJsonObject& fields) const;

  SitePaths m_paths;
  SiteFiles m_files;
  SiteHandlers m_handlers;
  BodyCaps m_caps;
  LogSink m_log;
  StaticFolder m_music;
  StaticFolder m_packs;
};

// The address as text, IPv4-mapped IPv6 addresses shown as IPv4.
QString AddressText(const QHostAddress& address);

}  // namespace server::http
