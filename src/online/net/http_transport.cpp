/*
 * Sends POSTs and GETs through two separate network managers and funnels every reply through
 * track. track adds an overall timer and size checks and turns the finished reply into one
 * HttpResult. A per-request Tracking record is shared by the timer, the size lambdas and the
 * finish handler. It remembers why the transport itself aborted a reply, so the handler can tell
 * that apart from network errors. Each request gets a rising id and is counted in pending until
 * its result is delivered.
 */
#include "online/net/http_transport.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace online {

namespace {

// Why a reply was aborted by the transport itself rather than the network.
enum class AbortReason { None, TimedOut, TooLarge };

// Kept alive by whichever lambda of one request still holds it; clock measures elapsedMs from the
// start of tracking, and aborted records the first reason the transport gave up.
struct Tracking {
  QElapsedTimer clock;
  AbortReason aborted = AbortReason::None;
};

QNetworkRequest MarkedRequest(const QUrl& address) {
  QNetworkRequest request(address);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
  request.setRawHeader("Accept", "text/html, */*");
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
  return request;
}

}  // namespace

const char* TransportErrorName(TransportError error) {
  switch (error) {
    case TransportError::None: return "none";
    case TransportError::Network: return "network";
    case TransportError::TimedOut: return "timeout";
    case TransportError::HttpStatus: return "http_status";
    case TransportError::TooLarge: return "too_large";
    case TransportError::Cancelled: return "cancelled";
  }
  return "?";
}

HttpTransport::HttpTransport(TransportLimits limits, QObject* parent)
    : QObject(parent),
      m_limits(limits),
      m_calls(new QNetworkAccessManager(this)),
      m_documents(new QNetworkAccessManager(this)) {
  // Registration lets HttpResult travel through queued connections of the finished signal.
  qRegisterMetaType<online::HttpResult>();
}

HttpTransport::~HttpTransport() {
  // Replies are children of the managers; their callbacks must not run
  // into a half-destroyed transport.
  for (QNetworkAccessManager* manager : {m_calls, m_documents})
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) {
      // Only this transport's connections are dropped, so neither the finish handler nor the
      // callback runs for these replies.
      reply->disconnect(this);
      reply->abort();
    }
}

quint64 HttpTransport::call(const QUrl& address, const Request& request, Callback callback) {
  return post(address, request.body, request.shortReadTimeout, std::move(callback));
}

quint64 HttpTransport::post(const QUrl& address, const QByteArray& body, bool shortReadTimeout,
                            Callback callback) {
  QNetworkRequest request = MarkedRequest(address);
  // The inactivity limit: the call gives up when no data moves this long.
  request.setTransferTimeout(shortReadTimeout ? m_limits.shortReadTimeoutMs : 0);
  return track(m_calls->post(request, body), shortReadTimeout, std::move(callback));
}

quint64 HttpTransport::get(const QUrl& address, Callback callback) {
  QNetworkRequest request(address);
  // Documents are fetched as by a fresh client: no cookies either way.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  return track(m_documents->get(request), false, std::move(callback));
}

quint64 HttpTransport::track(QNetworkReply* reply, bool /*shortReadTimeout*/, Callback callback) {
  const quint64 id = m_nextId++;
  ++m_pending;
  auto tracking = std::make_shared<Tracking>();
  tracking->clock.start();

  // The reason is stored before abort() because abort can emit finished before it returns, and the
  // handler must already see the reason. The guard keeps a later trigger from replacing the first
  // reason.
  auto abortFor = [reply, tracking](AbortReason reason) {
    if (tracking->aborted != AbortReason::None || reply->isFinished()) return;
    tracking->aborted = reason;
    reply->abort();
  };

  // Parented to the reply, so the timer goes away with it and cannot fire afterwards.
  auto* overall = new QTimer(reply);
  overall->setSingleShot(true);
  connect(overall, &QTimer::timeout, reply, [abortFor] { abortFor(AbortReason::TimedOut); });
  overall->start(m_limits.overallTimeoutMs);

  const qint64 cap = m_limits.maxReplyBytes;
  // A declared Content-Length above the cap aborts before the body is read; with the default 1 MiB
  // cap, 1048577 is refused.
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, abortFor] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > cap) abortFor(AbortReason::TooLarge);
  });
  // Covers replies with no length header, or a misleading one, by counting bytes as they arrive.
  connect(reply, &QNetworkReply::downloadProgress, reply, [cap, abortFor](qint64 received, qint64) {
    if (received > cap) abortFor(AbortReason::TooLarge);
  });

  connect(reply, &QNetworkReply::finished, this, [this, reply, tracking, id, callback = std::move(callback)] {
    HttpResult result;
    result.elapsedMs = tracking->clock.elapsed();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // The transport's own aborts are checked first, because they also leave OperationCanceledError
    // on the reply, which the next branch would report as an inactivity time-out.
    if (tracking->aborted == AbortReason::TooLarge) {
      result.error = TransportError::TooLarge;
      result.errorText = QStringLiteral("reply larger than %1 bytes").arg(m_limits.maxReplyBytes);
    } else if (tracking->aborted == AbortReason::TimedOut) {
      result.error = TransportError::TimedOut;
      result.errorText = QStringLiteral("no complete reply within %1 ms").arg(m_limits.overallTimeoutMs);
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
      // Qt reports the transfer (inactivity) time-out as a cancelled
      // operation; nobody else cancels our replies.
      result.error = TransportError::TimedOut;
      result.errorText = QStringLiteral("no data within %1 ms").arg(m_limits.shortReadTimeoutMs);
    } else if (result.status >= 400 || (error >= QNetworkReply::ContentAccessDenied && result.status != 0)) {
      result.error = TransportError::HttpStatus;
      result.errorText = QStringLiteral("HTTP status %1").arg(result.status);
    } else if (error != QNetworkReply::NoError) {
      result.error = TransportError::Network;
      result.errorText = reply->errorString();
    } else {
      const QByteArray body = reply->readAll();
      // The cap is checked again on the whole body in case no progress signal passed it before the
      // reply finished.
      if (body.size() > m_limits.maxReplyBytes) {
        result.error = TransportError::TooLarge;
        result.errorText = QStringLiteral("reply larger than %1 bytes").arg(m_limits.maxReplyBytes);
      } else {
        result.ok = true;
        result.body = body;
      }
    }
    reply->deleteLater();
    // pending drops before the callback runs, so the callback no longer sees its own request
    // counted; the callback runs before the signal.
    --m_pending;
    if (callback) callback(result);
    emit finished(id, result);
  });
  return id;
}

}  // namespace online
