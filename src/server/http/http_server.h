// The HTTP/1.1 front: accepts connections, reads requests with the strict
// RequestReader, answers them from a Site, and guards itself against hostile
// peers.
//
// Guards (ServerLimits): header and body caps checked before buffering; a
// whole request must arrive within `requestTimeoutMs` of its first byte
// (else 408 and close); an idle keep-alive connection is closed after
// `idleTimeoutMs`; a peer that stops reading a response is dropped after
// `writeStallTimeoutMs`; at most `maxConnections` connections in all and
// `maxConnectionsPerAddress` from one address (others get 503). One request
// is answered at a time per connection; pipelined requests wait until the
// previous answer is written, so a peer cannot pile up answers it never reads.
//
// Behind a TLS reverse proxy, connections come from the proxy: name it with
// setTrustedProxies() and the caller's address is taken from the last
// untrusted entry of X-Forwarded-For (the per-address cap then does not apply
// to the proxy itself).
//
// stop(): stops accepting, closes idle connections, lets requests in flight
// finish (each answered with "Connection: close") and emits stopped() once the
// last connection is gone or `drainTimeoutMs` has passed.
//
// Lives on one thread with an event loop; handlers run on it.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPair>
#include <QSet>

#include "server/http/log_sink.h"
#include "server/http/request_reader.h"
#include "server/http/site.h"

class QTcpServer;
class QTimer;

namespace server::http {

struct ServerLimits {
  ReaderLimits reader;  // header caps; maxBodyBytes is the hard ceiling of any route
  int requestTimeoutMs = 5000;
  int idleTimeoutMs = 15000;
  int writeStallTimeoutMs = 30000;
  int maxConnections = 512;
  int maxConnectionsPerAddress = 64;
  int drainTimeoutMs = 5000;
};

class Connection;

class HttpServer : public QObject {
  Q_OBJECT

 public:
  HttpServer(Site site, ServerLimits limits = {}, LogSink log = {}, QObject* parent = nullptr);
  ~HttpServer() override;

  // Starts listening; false with errorString() when the address is taken.
  bool listen(const QHostAddress& address, quint16 port);
  quint16 port() const;
  QString errorString() const;

  // Proxies whose X-Forwarded-For is believed: address and prefix length.
  void setTrustedProxies(QList<QPair<QHostAddress, int>> proxies);

  void stop();
  bool isStopping() const { return m_stopping; }
  int connectionCount() const { return static_cast<int>(m_connections.size()); }

 signals:
  void stopped();

 private:
  friend class Connection;

  void acceptPending();
  void connectionClosed(Connection* connection);
  QHostAddress clientAddress(const QHostAddress& socketPeer, const Request& request) const;
  bool isTrustedProxy(const QHostAddress& address) const;
  void log(LogLevel level, const QString& event, const QJsonObject& fields) const;
  void finishStop();

  Site m_site;
  ServerLimits m_limits;
  LogSink m_log;
  QTcpServer* m_listener = nullptr;
  QSet<Connection*> m_connections;
  QHash<QHostAddress, int> m_perAddress;
  QList<QPair<QHostAddress, int>> m_trustedProxies;
  QTimer* m_drainTimer = nullptr;
  bool m_stopping = false;
  bool m_stopped = false;
};

}  // namespace server::http
