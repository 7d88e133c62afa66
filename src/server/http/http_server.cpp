/*
 * Serves HTTP over Qt sockets. HttpServer accepts connections, counts them against the overall and
 * per-address caps, and gives each one a Connection. A Connection answers an over-cap socket with
 * 503, and otherwise runs one request at a time through RequestReader, the Site handler and the
 * socket. It moves through Idle, Receiving, Writing and Lingering to Closed, with one timer whose
 * length depends on the state, and reports its end through connectionClosed so the server can
 * update its set and counts. stop closes the listener, lets connections finish their current
 * answer within a drain timeout, and emits stopped from the event loop once all are gone.
 */
#include "server/http/http_server.h"

#include <sys/socket.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace server::http {
namespace {

constexpr qint64 kSocketReadBuffer = 64 * 1024;
constexpr qint64 kFileChunk = 64 * 1024;
// After an answer that closes the connection, what the peer still sends is
// read and dropped for a moment, so that closing does not reset the
// connection before the peer has read the answer.
constexpr int kLingerMs = 1000;
constexpr qint64 kLingerMaxBytes = 1024 * 1024;
// Connections over the caps are answered 503 by at most this many at once;
// beyond that they are dropped without an answer.
constexpr int kMaxRefusing = 32;

}  // namespace

// One accepted connection: reads requests one at a time and writes answers.
class Connection : public QObject {
 public:
  // `refuse` marks a socket over the caps: it gets a 503 that closes the connection, and it is not
  // counted per address. The reader asks the site for the body limit of each request head.
  Connection(HttpServer* server, QTcpSocket* socket, bool refuse)
      : m_server(server),
        m_socket(socket),
        m_reader(server->m_limits.reader,
                 [site = &server->m_site](const Request& head) { return site->bodyCap(head); }),
        m_refusing(refuse) {
    // The socket's peer is kept for logging and for connectionClosed, which decrements the
    // per-address count under this address.
    m_socketPeer = socket->peerAddress();
    // The socket is parented to the connection, so it is destroyed with it.
    socket->setParent(this);
    socket->setReadBufferSize(kSocketReadBuffer);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Connection::onTimeout);
    connect(socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &Connection::onBytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, &Connection::close);
    // Disconnection and socket errors both end the connection through close.
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { close(); });
    if (refuse) {
      respond(Response::Error(503), false, false);
    } else {
      enterIdle();
      // Bytes the socket already holds are handled now rather than waiting for the next readyRead.
      if (socket->bytesAvailable() > 0) onReadyRead();
    }
  }

  bool refusing() const { return m_refusing; }
  const QHostAddress& socketPeer() const { return m_socketPeer; }

  // The server stops: an idle connection goes now, one with a request in
  // flight after its answer.
  void stopGracefully() {
    // A connection in any other state closes later, because processBuffered and afterResponse
    // check isStopping.
    if (m_state == State::Idle && !m_reader.inProgress()) close();
  }

  void close() {
    // Runs once: the Closed state makes later calls return at once.
    if (m_state == State::Closed) return;
    m_state = State::Closed;
    m_timer.stop();
    m_file.reset();
    // The socket's signals are cut before abort, so the abort cannot reach this connection's
    // slots.
    m_socket->disconnect(this);
    m_socket->abort();
    m_server->connectionClosed(this);
    // Deleted later because close is usually called from one of this object's own slots.
    deleteLater();
  }

 private:
  enum class State { Idle, Receiving, Writing, Lingering, Closed };

  void enterIdle() {
    m_state = State::Idle;
    m_timer.start(m_server->m_limits.idleTimeoutMs);
  }

  void onReadyRead() {
    // While lingering, incoming bytes are discarded; past 1 MiB the connection closes before the
    // linger time ends.
    if (m_state == State::Lingering) {
      m_lingered += m_socket->skip(m_socket->bytesAvailable());
      if (m_lingered > kLingerMaxBytes) close();
      return;
    }
    // While an answer is being written the bytes wait in the socket; the
    // read buffer cap then stops the kernel queue from being drained.
    if (m_state != State::Idle && m_state != State::Receiving) return;
    m_reader.feed(m_socket->readAll());
    processBuffered();
  }

  void processBuffered() {
    // The error's numeric value is the status answered, and the connection closes after that
    // answer.
    if (m_reader.error() != ReadError::None) {
      const int status = static_cast<int>(m_reader.error());
      m_server->log(LogLevel::Info, QStringLiteral("http.bad_request"),
                    {{"status", status}, {"peer", AddressText(m_socketPeer)}});
      respond(Response::Error(status), false, false);
      return;
    }
    if (m_reader.hasRequest()) {
      const Request request = m_reader.takeRequest();
      // The client address may come from X-Forwarded-For when the socket peer is a trusted proxy;
      // the per-address count still uses the socket peer.
      const QHostAddress peer = m_server->clientAddress(m_socketPeer, request);
      const Response response = m_server->m_site.handle(request, peer);
      // Keep-alive is dropped once the server is stopping, so this answer is the last one.
      const bool keepAlive = request.keepAlive() && !m_server->isStopping();
      m_server->log(LogLevel::Debug, QStringLiteral("http.request"),
                    {{"method", QString::fromLatin1(request.method)},
                     {"path", QString::fromUtf8(request.path.left(200))},
                     {"status", response.status},
                     {"peer", AddressText(peer)}});
      respond(response, keepAlive, request.method == "HEAD");
      return;
    }
    // The request timer starts when a partial request is first seen and is not restarted by later
    // bytes, so requestTimeoutMs bounds the whole request, not the gaps between bytes.
    if (m_reader.inProgress()) {
      if (m_state != State::Receiving) {
        m_state = State::Receiving;
        m_timer.start(m_server->m_limits.requestTimeoutMs);
      }
    } else if (m_server->isStopping()) {
      // With no request in progress, a stopping server closes now; otherwise a connection that is
      // not idle returns to Idle and restarts the idle timer.
      close();
    } else if (m_state != State::Idle) {
      enterIdle();
    }
  }

  void respond(const Response& response, bool keepAlive, bool headOnly) {
    m_keepAlive = keepAlive;
    m_state = State::Writing;
    // The write timer is restarted on each bytesWritten, so it measures a stall with no progress
    // rather than the whole answer.
    m_timer.start(m_server->m_limits.writeStallTimeoutMs);
    m_socket->write(SerializeHead(response, keepAlive));
    if (headOnly) return;
    // An in-memory body is queued at once; a file body is streamed by pumpFile.
    if (response.filePath.isEmpty()) {
      m_socket->write(response.body);
      return;
    }
    auto file = std::make_unique<QFile>(response.filePath);
    if (!file->open(QIODevice::ReadOnly)) {
      // The head promised a length; the connection cannot be reused.
      m_keepAlive = false;
      m_socket->abort();
      close();
      return;
    }
    m_file = std::move(file);
    m_fileLeft = response.fileSize;
    pumpFile();
  }

  void pumpFile() {
    // Refills only while less than one chunk is queued, so at most about two chunks wait in the
    // socket. It never reads past the promised size, even if the file grew.
    while (m_file && m_socket->bytesToWrite() < kFileChunk) {
      const QByteArray chunk = m_file->read(qMin(kFileChunk, m_fileLeft));
      if (chunk.isEmpty() && m_fileLeft > 0) {
        // The file shrank under us: the promised length cannot be kept.
        close();
        return;
      }
      m_socket->write(chunk);
      m_fileLeft -= chunk.size();
      // The file is released once the promised length is queued; onBytesWritten then waits for the
      // queue to empty.
      if (m_fileLeft <= 0) m_file.reset();
    }
  }

  void onBytesWritten(qint64) {
    // bytesWritten in other states, such as Lingering, is ignored.
    if (m_state != State::Writing) return;
    m_timer.start(m_server->m_limits.writeStallTimeoutMs);
    if (m_file) {
      pumpFile();
      return;
    }
    if (m_socket->bytesToWrite() > 0) return;
    afterResponse();
  }

  void afterResponse() {
    // An answer without keep-alive, or any answer while stopping, ends in lingering rather than in
    // a reused connection.
    if (!m_keepAlive || m_server->isStopping()) {
      beginLinger();
      return;
    }
    // A request already partly read keeps the request timer; otherwise the idle timer runs.
    m_state = m_reader.inProgress() ? State::Receiving : State::Idle;
    m_timer.start(m_state == State::Receiving ? m_server->m_limits.requestTimeoutMs
                                              : m_server->m_limits.idleTimeoutMs);
    // A pipelined request or an error the reader already holds is handled now, and bytes left in
    // the socket during writing are read now.
    if (m_reader.hasRequest() || m_reader.error() != ReadError::None) {
      processBuffered();
    } else if (m_socket->bytesAvailable() > 0) {
      onReadyRead();
    }
  }

  void beginLinger() {
    // The write side is half-closed, so the peer sees the end of the answer while this side keeps
    // reading until the linger timer or the byte cap ends it.
    m_state = State::Lingering;
    ::shutdown(static_cast<int>(m_socket->socketDescriptor()), SHUT_WR);
    m_timer.start(kLingerMs);
    if (m_socket->bytesAvailable() > 0) onReadyRead();
  }

  void onTimeout() {
    switch (m_state) {
      // A request not finished in time gets a 408 and then lingers. A stalled write closes without
      // an answer. An idle or lingering timeout simply closes.
      case State::Receiving:
        m_server->log(LogLevel::Info, QStringLiteral("http.request_timeout"),
                      {{"peer", AddressText(m_socketPeer)}});
        respond(Response::Error(408), false, false);
        return;
      case State::Writing:
        m_server->log(LogLevel::Info, QStringLiteral("http.write_stalled"), {{"peer", AddressText(m_socketPeer)}});
        close();
        return;
      default:
        close();
        return;
    }
  }

  HttpServer* m_server;
  QTcpSocket* m_socket;
  QHostAddress m_socketPeer;
  RequestReader m_reader;
  QTimer m_timer;
  State m_state = State::Idle;
  std::unique_ptr<QFile> m_file;
  qint64 m_fileLeft = 0;
  qint64 m_lingered = 0;
  bool m_keepAlive = false;
  // Set only at construction; acceptPending and connectionClosed use it to keep refused sockets
  // out of the caps and the per-address counts.
  bool m_refusing = false;
};

HttpServer::HttpServer(Site site, ServerLimits limits, LogSink log, QObject* parent)
    : QObject(parent), m_site(std::move(site)), m_limits(limits), m_log(std::move(log)) {
  m_listener = new QTcpServer(this);
  connect(m_listener, &QTcpServer::newConnection, this, &HttpServer::acceptPending);
}

HttpServer::~HttpServer() {
  // Connections call back into the server when closing; detach them first.
  const QSet<Connection*> connections = m_connections;
  // With the set cleared first, any connectionClosed call during the deletes finds nothing to
  // remove and returns early.
  m_connections.clear();
  for (Connection* c : connections) delete c;
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
  if (!m_listener->listen(address, port)) return false;
  log(LogLevel::Info, QStringLiteral("http.listening"),
      {{"address", address.toString()}, {"port", static_cast<int>(m_listener->serverPort())}});
  return true;
}

quint16 HttpServer::port() const { return m_listener->serverPort(); }

QString HttpServer::errorString() const { return m_listener->errorString(); }

void HttpServer::setTrustedProxies(QList<QPair<QHostAddress, int>> proxies) {
  m_trustedProxies = std::move(proxies);
}

bool HttpServer::isTrustedProxy(const QHostAddress& address) const {
  for (const auto& subnet : m_trustedProxies)
    if (address.isInSubnet(subnet)) return true;
  return false;
}

QHostAddress HttpServer::clientAddress(const QHostAddress& socketPeer, const Request& request) const {
  // X-Forwarded-For is used only when the socket peer is a trusted proxy; without trusted proxies
  // or without the header, the socket peer stands.
  if (m_trustedProxies.isEmpty() || !isTrustedProxy(socketPeer)) return socketPeer;
  const QByteArray forwarded = request.header("x-forwarded-for");
  if (forwarded.isEmpty()) return socketPeer;
  // Walk from the nearest hop back: the first address not of a trusted proxy
  // is the caller (entries further left could be forged by the caller).
  const QList<QByteArray> hops = forwarded.split(',');
  // With the header "A, B" from a trusted peer and B also trusted, B is passed over and A, the
  // first untrusted hop, is returned. An unparsable hop returns the socket peer, and so does a
  // chain of only trusted addresses.
  for (qsizetype i = hops.size() - 1; i >= 0; --i) {
    const QHostAddress hop(QString::fromLatin1(hops[i].trimmed()));
    if (hop.isNull()) return socketPeer;
    if (!isTrustedProxy(hop)) return hop;
  }
  return socketPeer;
}

void HttpServer::log(LogLevel level, const QString& event, const QJsonObject& fields) const {
  if (m_log) m_log(level, event, fields);
}

void HttpServer::acceptPending() {
  // Takes every pending socket; while stopping, each one is aborted.
  while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
    if (m_stopping) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    const QHostAddress peer = socket->peerAddress();
    int refusing = 0;
    // Refusing connections do not count toward maxConnections. With maxConnections 100 and 100
    // being served, the next socket gets a 503, unless 32 refusals are already under way, in which
    // case it is dropped unanswered.
    for (Connection* c : std::as_const(m_connections)) refusing += c->refusing();
    const int serving = static_cast<int>(m_connections.size()) - refusing;
    const bool overAll = serving >= m_limits.maxConnections;
    // Trusted proxies are exempt from the per-address cap.
    const bool overPeer = !isTrustedProxy(peer) && m_perAddress.value(peer) >= m_limits.maxConnectionsPerAddress;
    if (overAll || overPeer) {
      log(LogLevel::Warning, QStringLiteral("http.connection_refused"),
          {{"peer", AddressText(peer)}, {"reason", overAll ? "server full" : "too many from address"}});
      if (refusing >= kMaxRefusing) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      m_connections.insert(new Connection(this, socket, true));
      continue;
    }
    // Only served sockets are counted per address, matching the refusing() check in
    // connectionClosed.
    ++m_perAddress[peer];
    m_connections.insert(new Connection(this, socket, false));
  }
}

void HttpServer::connectionClosed(Connection* connection) {
  // A connection not in the set, as after the destructor has cleared it, changes nothing.
  if (!m_connections.remove(connection)) return;
  if (!connection->refusing()) {
    auto it = m_perAddress.find(connection->socketPeer());
    // An address's entry is removed when its count reaches zero.
    if (it != m_perAddress.end() && --it.value() <= 0) m_perAddress.erase(it);
  }
  // While stopping, the last connection to close completes the stop.
  if (m_stopping && m_connections.isEmpty()) finishStop();
}

void HttpServer::stop() {
  // Runs once, and closing the listener means no new connection is accepted.
  if (m_stopping) return;
  m_stopping = true;
  m_listener->close();
  log(LogLevel::Info, QStringLiteral("http.stopping"), {{"connections", connectionCount()}});
  m_drainTimer = new QTimer(this);
  m_drainTimer->setSingleShot(true);
  // When the drain time runs out, the remaining connections are closed and the stop is completed.
  connect(m_drainTimer, &QTimer::timeout, this, [this] {
    log(LogLevel::Warning, QStringLiteral("http.drain_timeout"), {{"connections", connectionCount()}});
    // The set is copied because each close removes its connection from it through
    // connectionClosed.
    const QSet<Connection*> left = m_connections;
    for (Connection* c : left) c->close();
    finishStop();
  });
  m_drainTimer->start(m_limits.drainTimeoutMs);
  const QSet<Connection*> connections = m_connections;
  for (Connection* c : connections) c->stopGracefully();
  // With no connections left, the stop completes now.
  if (m_connections.isEmpty()) finishStop();
}

void HttpServer::finishStop() {
  // Runs once, whether reached from the last close, the drain timeout or stop itself, and stops
  // the drain timer.
  if (m_stopped) return;
  m_stopped = true;
  if (m_drainTimer) m_drainTimer->stop();
  // Let the caller's slot run from the event loop, not from inside a
  // connection's close.
  QMetaObject::invokeMethod(this, &HttpServer::stopped, Qt::QueuedConnection);
}

}  // namespace server::http
