/*
 * Routes a parsed request by exact path to a service call, the avatar upload or a read-only
 * resource. It also supplies the per-route body cap that the request reader consults before
 * reading a body. Service calls and uploads pass to handler functions held in m_handlers.
 * Read-only paths serve files, a generated news page, avatars or the music and packs lookups.
 * Missing handlers turn into 404 or 503 answers, and noteworthy events go to the optional log
 * sink.
 */
#include "server/http/site.h"

#include <QFileInfo>

#include "server/http/avatar_upload.h"

namespace server::http {
namespace {

bool IsGetLike(const QByteArray& method) { return method == "GET" || method == "HEAD"; }

Response MethodNotAllowed(const QByteArray& allow) {
  Response r = Response::Error(405);
  r.extraHeaders.append(qMakePair(QByteArray("Allow"), allow));
  return r;
}

Response PlainText(int status, const QByteArray& text) {
  Response r = Response::Bytes(text, "text/plain; charset=utf-8");
  r.status = status;
  return r;
}

}  // namespace

QString ServiceKindName(ServiceKind kind) {
  switch (kind) {
    case ServiceKind::Account: return QStringLiteral("account");
    case ServiceKind::Records: return QStringLiteral("records");
    case ServiceKind::Statistics: return QStringLiteral("statistics");
    case ServiceKind::Tournament: return QStringLiteral("tournament");
  }
  return {};
}

QString AddressText(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4) return QHostAddress(v4).toString();
  return address.toString();
}

Site::Site(SitePaths paths, SiteFiles files, SiteHandlers handlers, BodyCaps caps, LogSink log)
    : m_paths(std::move(paths)),
      m_files(std::move(files)),
      m_handlers(std::move(handlers)),
      m_caps(caps),
      m_log(std::move(log)),
      m_music(m_paths.music, m_files.musicFolder, m_files.maxFileSize),
      m_packs(m_paths.packs, m_files.packsFolder, m_files.maxFileSize) {}

void Site::log(LogLevel level, const QString& event, const QJsonObject& fields) const {
  if (m_log) m_log(level, event, fields);
}

std::optional<ServiceKind> Site::serviceKindFor(const QByteArray& path) const {
  if (path == m_paths.account) return ServiceKind::Account;
  if (path == m_paths.records) return ServiceKind::Records;
  if (path == m_paths.statistics) return ServiceKind::Statistics;
  if (path == m_paths.tournament) return ServiceKind::Tournament;
  return std::nullopt;
}

qint64 Site::bodyCap(const Request& head) const {
  // Non-POST requests may carry no body, since a cap of 0 makes any declared length answer 413.
  // Unknown POST paths also get 0.
  if (head.method != "POST") return 0;
  if (head.path == m_paths.avatarUpload) return m_caps.avatarUpload;
  if (serviceKindFor(head.path)) return m_caps.serviceCall;
  return 0;
}

Response Site::handle(const Request& request, const QHostAddress& peer) const {
  const QByteArray& path = request.path;
  if (const std::optional<ServiceKind> kind = serviceKindFor(path)) {
    // Service and upload paths answer 405 with an Allow field before the known-path check, so they
    // never fall through to 404.
    if (request.method != "POST") return MethodNotAllowed("POST");
    return serviceCall(*kind, request, peer);
  }
  if (path == m_paths.avatarUpload) {
    if (request.method != "POST") return MethodNotAllowed("POST");
    return avatarUpload(request, peer);
  }

  // Everything else is read-only.
  const bool known = path == m_paths.directory || path == m_paths.ownAddress || path == m_paths.news ||
                     path == m_paths.adverts || path == m_paths.radio || path.startsWith(m_paths.avatars) ||
                     m_music.matches(path) || m_packs.matches(path);
  // Unknown paths are 404 whatever the method, so a POST to a missing resource is 404, not 405.
  if (!known) return Response::Error(404);
  if (!IsGetLike(request.method)) return MethodNotAllowed("GET, HEAD");

  if (path == m_paths.directory) {
    if (!m_handlers.directory) return Response::Error(404);
    return Response::Bytes(m_handlers.directory(), "text/plain; charset=utf-8");
  }
  if (path == m_paths.ownAddress) {
    Response r = PlainText(200, AddressText(peer).toLatin1() + "\r\n");
    r.extraHeaders.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return r;
  }
  if (path == m_paths.news) return news();
  if (path == m_paths.adverts) return ServeFile(m_files.advertsFile, m_files.maxFileSize);
  if (path == m_paths.radio) return ServeFile(m_files.radioFile, m_files.maxFileSize);
  if (path.startsWith(m_paths.avatars)) return avatar(path.mid(m_paths.avatars.size()));
  if (m_music.matches(path)) return m_music.lookUp(path);
  // Reached only when m_packs matched, since every other known path returned above.
  return m_packs.lookUp(path);
}

Response Site::serviceCall(ServiceKind kind, const Request& request, const QHostAddress& peer) const {
  ServiceCall call;
  call.kind = kind;
  call.body = request.body;
  call.peer = peer;
  call.headers = request.headers;
  // A missing marker is only logged, not refused, and the user agent is cut to 200 bytes for the
  // log.
  call.hasMarker = request.header("user-agent").contains(kClientMarker);
  if (!call.hasMarker)
    log(LogLevel::Info, QStringLiteral("http.call_without_marker"),
        {{"service", ServiceKindName(kind)},
         {"peer", AddressText(peer)},
         {"user_agent", QString::fromLatin1(request.header("user-agent").left(200))}});
  // A serviceResponse handler, which sets the whole answer, takes precedence over serviceCall,
  // whose bytes go out with the service content type. With neither handler set, the answer is 503.
  if (m_handlers.serviceResponse) return m_handlers.serviceResponse(call);
  if (!m_handlers.serviceCall) return Response::Error(503);
  return Response::Bytes(m_handlers.serviceCall(call), kServiceContentType);
}

Response Site::news() const {
  // A news file wins when it is configured and present. Otherwise a page is generated whose HTML
  // comment carries the number, clamped to 0..99999 and padded to five digits: 42 gives a tag
  // ending in 00042, and -3 gives 00000.
  if (!m_files.newsFile.isEmpty() && QFileInfo(m_files.newsFile).isFile())
    return ServeFile(m_files.newsFile, m_files.maxFileSize);
  int number = m_handlers.newsNumber ? m_handlers.newsNumber() : 0;
  number = qBound(0, number, 99999);
  const QByteArray tag = "ZelNews" + QByteArray::number(number).rightJustified(5, '0');
  Response r = Response::Bytes(
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>News</title></head>\n"
      "<body><!-- " + tag + " -->\n<p>No news yet.</p>\n</body></html>\n",
      "text/html; charset=utf-8");
  return r;
}

Response Site::avatar(const QByteArray& name) const {
  // Only a flat name ending in .jpg is looked up: "x.jpg" passes "x" to SafeRelativeName, and an
  // empty result or a missing handler gives 404.
  if (!name.endsWith(".jpg") || name.contains('/')) return Response::Error(404);
  const QString nick = SafeRelativeName(name.chopped(4));
  if (nick.isEmpty() || !m_handlers.avatar) return Response::Error(404);
  const std::optional<QByteArray> jpeg = m_handlers.avatar(nick);
  if (!jpeg) return Response::Error(404);
  Response r = Response::Bytes(*jpeg, "image/jpeg");
  // A player may replace the picture at any time.
  r.extraHeaders.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
  return r;
}

Response Site::avatarUpload(const Request& request, const QHostAddress& peer) const {
  // Checks run in order: a malformed form is 400, an unreadable picture 415 and a missing store
  // handler 503. Only then are the credentials tried.
  const std::optional<AvatarUpload> upload = ParseAvatarUpload(request);
  if (!upload) return PlainText(400, "no: expected a form with nick, password and picture\r\n");
  const QJsonObject who{{"nick", upload->nick}, {"peer", AddressText(peer)}};
  const std::optional<QByteArray> jpeg = NormaliseJpeg(upload->picture);
  if (!jpeg) {
    log(LogLevel::Info, QStringLiteral("http.avatar_refused"), who);
    return PlainText(415, "no: the picture is not a readable JPEG\r\n");
  }
  if (!m_handlers.storeAvatar) return Response::Error(503);
  switch (m_handlers.storeAvatar(upload->nick, upload->password, *jpeg, peer)) {
    case UploadOutcome::Stored:
      log(LogLevel::Info, QStringLiteral("http.avatar_stored"), who);
      return PlainText(200, "ok\r\n");
    case UploadOutcome::BadCredentials:
      return PlainText(403, "no: wrong nick or password\r\n");
    case UploadOutcome::Throttled:
      return PlainText(429, "no: too many attempts, try later\r\n");
    case UploadOutcome::Failed:
      // Failed, like any outcome not listed, falls through to 500.
      break;
  }
  return PlainText(500, "no: the picture could not be stored\r\n");
}

}  // namespace server::http
