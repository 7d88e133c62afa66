// HttpTransport carries the online service calls over HTTP: a POST of a
// call's body to its service address, or a GET of a plain document (the
// service directory, the own-address script, the news page, an avatar).
//
// POST requests carry the client marker "ZelSpecAccess" as User-Agent,
// "text/html, */*" as Accept and the form content type; one cookie jar is
// kept for all POSTs of a transport, so cookies the server sets come back on
// later calls. GET requests go out with the network library's default
// headers, without the marker and without the POST cookies.
//
// Bounds, so that no caller ever waits for ever or takes in a flood:
// - a call marked short gives up after `shortReadTimeoutMs` (3 s) without
//   any data arriving;
// - every request gives up after `overallTimeoutMs` in all (15 s);
// - a reply longer than `maxReplyBytes` (1 MiB) is cut off and fails.
// Failures (no connection, time-out, HTTP error status, oversized reply) are
// results with `ok` false and an `error` text, never exceptions.
//
// Results are delivered on the thread that owns the transport, through the
// callback given with the request (and the `finished` signal), after the
// call returned: never from inside post()/get(). Destroying the transport
// aborts the requests in flight without calling their callbacks.
// http and https addresses are accepted.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

#include "online/calls.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace online {

struct TransportLimits {
  int shortReadTimeoutMs = 3000;
  int overallTimeoutMs = 15000;
  qint64 maxReplyBytes = 1024 * 1024;
};

enum class TransportError { None, Network, TimedOut, HttpStatus, TooLarge, Cancelled };

struct HttpResult {
  bool ok = false;
  TransportError error = TransportError::None;
  int status = 0;          // HTTP status, 0 when none arrived
  QByteArray body;         // the reply bytes (empty on failure)
  QString errorText;       // for logs and reports
  qint64 elapsedMs = 0;
};

const char* TransportErrorName(TransportError error);

class HttpTransport : public QObject {
  Q_OBJECT

 public:
  using Callback = std::function<void(const HttpResult&)>;

  explicit HttpTransport(TransportLimits limits = {}, QObject* parent = nullptr);
  ~HttpTransport() override;

  // A service call: the request's body to `address` with the call's
  // time-out. Returns the id that `finished` reports.
  quint64 call(const QUrl& address, const Request& request, Callback callback = {});
  // A raw POST with the marker headers (tests and tools).
  quint64 post(const QUrl& address, const QByteArray& body, bool shortReadTimeout, Callback callback = {});
  // A plain GET.
  quint64 get(const QUrl& address, Callback callback = {});

  // Requests not finished yet.
  int pending() const { return m_pending; }
  const TransportLimits& limits() const { return m_limits; }

 signals:
  void finished(quint64 id, const online::HttpResult& result);

 private:
  quint64 track(QNetworkReply* reply, bool shortReadTimeout, Callback callback);

  TransportLimits m_limits;
  QNetworkAccessManager* m_calls;      // POSTs: one cookie jar
  QNetworkAccessManager* m_documents;  // GETs
  quint64 m_nextId = 1;
  int m_pending = 0;
};

}  // namespace online

Q_DECLARE_METATYPE(online::HttpResult)
