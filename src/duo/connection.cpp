#include "duo/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "duo/message_stream.h"

namespace duo {

namespace {

constexpr int kKeepIdleS = 10;
constexpr int kKeepIntervalS = 5;
constexpr int kKeepProbes = 3;
constexpr int kUserTimeoutMs = 30000;
// A listening socket out of files waits this long before it tries again.
constexpr int kAcceptRetryMs = 200;

// Whether bytes have come that Qt has not read yet: a guest accepted late
// may have greeted before its first read event.
bool UnreadBytes(QAbstractSocket* socket) {
  if (socket->bytesAvailable() > 0) return true;
  int unread = 0;
  const qintptr fd = socket->socketDescriptor();
  return fd >= 0 && ::ioctl(static_cast<int>(fd), FIONREAD, &unread) == 0 && unread > 0;
}

}  // namespace

void ConfigureSocket(QAbstractSocket* socket) {
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
  const qintptr fd = socket->socketDescriptor();
  if (fd < 0) return;
  // Qt only switches keep-alive on; the system defaults (two hours) would
  // never notice a peer whose machine vanished during a match.
  const int idle = kKeepIdleS, interval = kKeepIntervalS, probes = kKeepProbes;
  const unsigned timeout = kUserTimeoutMs;
  ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  // Keep-alive is silent while our own data waits unacknowledged; this
  // bounds that case too.
  ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout);
}

struct Connection::Channel {
  QAbstractSocket* socket = nullptr;
  MessageStream stream;
  QTimer quiet;
  QTimer hold;
  QTimer handshake;  // host: a candidate's time to greet
  QList<QPair<QByteArray, bool>> held;  // bytes, variable length
  bool dead = false;
};

Connection::Connection(QObject* parent) : QObject(parent) {
  qRegisterMetaType<duo::Message>();
}

Connection::~Connection() { closeAll(true); }

// ---------------------------------------------------------------- channels

Connection::Channel* Connection::adoptSocket(QAbstractSocket* socket) {
  auto owned = std::make_unique<Channel>();
  Channel* ch = owned.get();
  m_channels.push_back(std::move(owned));
  ch->socket = socket;
  socket->setParent(this);
  // Coarse timers may fire 5% early or late, which would eat most of the
  // 30 ms between our quiet and a peer's pause.
  ch->quiet.setTimerType(Qt::PreciseTimer);
  ch->quiet.setSingleShot(true);
  ch->quiet.setInterval(QuietMs);
  ch->hold.setTimerType(Qt::PreciseTimer);
  ch->hold.setSingleShot(true);
  ch->hold.setInterval(HoldAfterVariableMs);
  connect(&ch->quiet, &QTimer::timeout, this, [this, ch] { onQuiet(ch); });
  connect(&ch->hold, &QTimer::timeout, this, [this, ch] { flushHeld(ch); });
  connect(socket, &QAbstractSocket::readyRead, this, [this, ch] { onRead(ch); });
  connect(socket, &QAbstractSocket::disconnected, this, [this, ch] { onGone(ch); });
  connect(socket, &QAbstractSocket::errorOccurred, this, [this, ch](QAbstractSocket::SocketError) {
    // Errors after the peer closed arrive together with `disconnected`.
    if (ch->socket->state() == QAbstractSocket::ConnectedState &&
        ch->socket->error() == QAbstractSocket::RemoteHostClosedError)
      return;
    onGone(ch);
  });
  return ch;
}

// Stops all traffic of a channel. Its socket is closed after what was
// written has left; the Channel itself is freed later, as it may be in use
// further up the stack.
void Connection::dropChannel(Channel* ch) {
  if (ch->dead) return;
  ch->dead = true;
  ch->quiet.stop();
  ch->hold.stop();
  ch->handshake.stop();
  if (ch == m_peer) m_peer = nullptr;
  QAbstractSocket* socket = ch->socket;
  socket->disconnect(this);
  socket->setParent(nullptr);
  if (socket->state() == QAbstractSocket::ConnectedState)
    for (const auto& [bytes, variable] : ch->held) socket->write(bytes);
  ch->held.clear();
  socket->flush();
  if (socket->state() == QAbstractSocket::UnconnectedState) {
    socket->deleteLater();
  } else {
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that never answers the goodbye is not waited for long.
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); socket->deleteLater(); });
    socket->disconnectFromHost();
  }
  QTimer::singleShot(0, this, [this] {
    std::erase_if(m_channels, [](const auto& c) { return c->dead; });
  });
}

// A candidate given up for the limits is reset at once: its file is free
// now, not after a goodbye it may never answer.
void Connection::discardCandidate(Channel* ch) {
  if (ch->dead) return;
  ch->socket->disconnect(this);
  ch->socket->abort();
  dropChannel(ch);
}

void Connection::closeAll(bool abrupt) {
  for (auto& ch : m_channels) {
    if (ch->dead) continue;
    if (abrupt) {
      // Still deliver what was written: only our buffer is dropped.
      ch->socket->flush();
      ch->socket->disconnect(this);
      ch->socket->abort();
    }
    dropChannel(ch.get());
  }
  if (m_server) {
    m_server->close();
    m_server->deleteLater();
    m_server = nullptr;
  }
}

// ---------------------------------------------------------------- roles

bool Connection::host(quint16 port) {
  closeAll(false);
  m_role = Role::Host;
  m_noGameFound = m_confirmed = m_lostReported = false;
  m_peerName.clear();
  m_server = new QTcpServer(this);
  if (!m_server->listen(QHostAddress::Any, port)) {
    m_error = m_server->errorString();
    m_server->deleteLater();
    m_server = nullptr;
    m_state = ConnectState::Closed;
    return false;
  }
  connect(m_server, &QTcpServer::newConnection, this, [this] {
    while (m_server && m_server->hasPendingConnections()) {
      QTcpSocket* socket = m_server->nextPendingConnection();
      if (m_state != ConnectState::Handshake) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      adoptCandidate(socket);
    }
  });
  connect(m_server, &QTcpServer::acceptError, this, [this] { onAcceptError(); });
  m_state = ConnectState::Handshake;
  return true;
}

void Connection::setCandidateLimits(int maxPending, int handshakeTimeoutMs) {
  m_maxPending = std::max(1, maxPending);
  m_handshakeTimeoutMs = handshakeTimeoutMs;
}

void Connection::adoptCandidate(QAbstractSocket* socket) {
  auto waiting = [this] {
    std::vector<Channel*> out;
    for (auto& c : m_channels)
      if (!c->dead && c.get() != m_peer) out.push_back(c.get());
    return out;  // oldest first
  };
  for (std::vector<Channel*> candidates = waiting(); int(candidates.size()) >= m_maxPending;
       candidates = waiting()) {
    // Whoever has spoken by now is heard first: it may be the real guest.
    for (Channel* c : candidates) {
      if (c->dead || !UnreadBytes(c->socket)) continue;
      if (c->socket->bytesAvailable() == 0) c->socket->waitForReadyRead(0);
      if (!c->dead) onRead(c);
    }
    if (m_state != ConnectState::Handshake) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    candidates = waiting();
    if (int(candidates.size()) < m_maxPending) break;
    // The oldest that said nothing at all goes; failing that, the oldest.
    const auto silent = std::find_if(candidates.begin(), candidates.end(), [](Channel* c) {
      return c->stream.pending() == 0 && !UnreadBytes(c->socket);
    });
    discardCandidate(silent != candidates.end() ? *silent : candidates.front());
  }
  ConfigureSocket(socket);
  Channel* ch = adoptSocket(socket);
  ch->handshake.setSingleShot(true);
  connect(&ch->handshake, &QTimer::timeout, this, [this, ch] {
    if (ch != m_peer) discardCandidate(ch);
  });
  ch->handshake.start(m_handshakeTimeoutMs);
}

// Out of files (or another error of accept): Qt stops listening. A waiting
// candidate is given up to free a file and listening resumes at once; with
// none to give up (the files are used elsewhere) it resumes a moment later,
// so that the socket neither spins nor stays deaf to the real guest.
void Connection::onAcceptError() {
  bool freed = false;
  for (auto& c : m_channels)
    if (!c->dead && c.get() != m_peer) {
      if (c->stream.pending() > 0 || UnreadBytes(c->socket)) continue;  // may be the guest
      discardCandidate(c.get());
      freed = true;
      break;
    }
  QTimer::singleShot(freed ? 0 : kAcceptRetryMs, this, [this] {
    if (m_server && m_state == ConnectState::Handshake) m_server->resumeAccepting();
  });
}

quint16 Connection::serverPort() const { return m_server ? m_server->serverPort() : 0; }

void Connection::join(const QString& address, quint16 port) {
  closeAll(false);
  m_role = Role::Guest;
  m_confirmed = m_lostReported = false;
  m_peerName.clear();
  m_state = ConnectState::Handshake;
  // Set from the start and cleared by the handshake: the waiting window
  // reports "no games" for as long as no host has answered.
  m_noGameFound = true;
  auto* socket = new QTcpSocket(this);
  Channel* ch = adoptSocket(socket);
  connect(socket, &QAbstractSocket::connected, this, [this, ch] {
    if (ch->dead) return;
    ConfigureSocket(ch->socket);
    write(ch, Encode(Message::hello(m_ownName)), true);
  });
  // Numbers that are no address fail like a host that is not there, without
  // asking a name server about them; real names (for tools) are looked up.
  const bool numeric = !address.isEmpty() &&
      std::all_of(address.begin(), address.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
  if (numeric && QHostAddress(address).isNull()) {
    QTimer::singleShot(0, socket, [this, socket] {
      for (auto& c : m_channels)
        if (c->socket == socket && !c->dead) onGone(c.get());
    });
    return;
  }
  socket->connectToHost(address, port);
}

void Connection::accept() {
  if (m_role == Role::Host && m_state >= ConnectState::Joined && m_peer) m_confirmed = true;
}

void Connection::setPlaying() {
  if (m_state == ConnectState::Joined) m_state = ConnectState::Playing;
}

void Connection::cancel() {
  closeAll(false);
  m_state = ConnectState::Closed;
  m_confirmed = false;
}

void Connection::close() {
  closeAll(false);
  m_state = ConnectState::Closed;
}

void Connection::dropAbruptly() {
  closeAll(true);
  m_state = ConnectState::Closed;
}

void Connection::failJoin() {
  m_noGameFound = true;
  for (auto& ch : m_channels) dropChannel(ch.get());
  emit joinFailed();
}

// ---------------------------------------------------------------- reading

void Connection::setMoveFits(std::function<bool(const Message&)> fits) {
  m_moveFits = std::move(fits);
  if (m_peer) m_peer->stream.setMoveFits(m_moveFits);
}

// Each message is applied before the next is cut: whether a move ends a chat
// line depends on the table the messages before it left.
void Connection::handleStream(Channel* ch) {
  QByteArray frame;
  while (!ch->dead && ch->stream.next(frame)) handleFrame(ch, frame);
}

void Connection::onRead(Channel* ch) {
  if (ch->dead) return;
  ch->stream.append(ch->socket->readAll());
  handleStream(ch);
  if (ch->dead) return;
  if (ch->stream.waitingForQuiet())
    ch->quiet.start();
  else
    ch->quiet.stop();
}

void Connection::onQuiet(Channel* ch) {
  if (ch->dead) return;
  QList<QByteArray> frames;
  ch->stream.quiet(frames);
  handleFrames(ch, frames);
}

void Connection::handleFrames(Channel* ch, const QList<QByteArray>& frames) {
  for (const QByteArray& frame : frames) {
    if (ch->dead) return;
    handleFrame(ch, frame);
  }
}

void Connection::handleFrame(Channel* ch, const QByteArray& frame) {
  const Message m = Decode(frame);
  if (ch != m_peer) {
    // Handshake. A candidate that is not our game is dropped; the host keeps
    // listening for the real guest.
    if (m_role == Role::Host) {
      if (m.kind == Kind::Hello)
        makePeer(ch, m.text);
      else
        dropChannel(ch);
    } else if (m.kind == Kind::Welcome) {
      makePeer(ch, m.text);
    } else {
      failJoin();
    }
    return;
  }
  switch (m.kind) {
    case Kind::Malformed:
      emit protocolError(QStringLiteral("%1: \"%2\"").arg(m.text, Printable(frame)));
      return;
    case Kind::Hello:
    case Kind::Welcome:
      emit protocolError(QStringLiteral("handshake repeated: \"%1\"").arg(Printable(frame)));
      return;
    default:
      emit messageReceived(m);
  }
}

void Connection::makePeer(Channel* ch, const QString& name) {
  m_peer = ch;
  ch->handshake.stop();
  ch->stream.setMoveFits(m_moveFits);
  m_peerName = name;
  m_state = ConnectState::Joined;
  if (m_role == Role::Host) {
    // One guest per match: nobody else may join from now on.
    for (auto& other : m_channels)
      if (other.get() != ch) dropChannel(other.get());
    if (m_server) {
      m_server->close();
      m_server->deleteLater();
      m_server = nullptr;
    }
    write(ch, Encode(Message::welcome(m_ownName)), true);
  } else {
    m_noGameFound = false;
    m_confirmed = true;
  }
  emit peerJoined();
}

void Connection::onGone(Channel* ch) {
  if (ch->dead) return;
  if (ch == m_peer) {
    // What arrived before the goodbye still counts.
    ch->stream.append(ch->socket->readAll());
    handleStream(ch);
    QList<QByteArray> frames;
    ch->stream.quiet(frames);
    handleFrames(ch, frames);
    if (ch->dead) return;
    dropChannel(ch);
    m_state = ConnectState::Closed;
    if (!m_lostReported) {
      m_lostReported = true;
      m_peerName = QStringLiteral("No");
      emit lost();
    }
    return;
  }
  if (m_role == Role::Guest && m_state == ConnectState::Handshake)
    failJoin();
  else
    dropChannel(ch);
}

// ---------------------------------------------------------------- writing

void Connection::send(const Message& m) {
  if (!m_peer || m_peer->dead || m_state < ConnectState::Joined) return;
  const QByteArray bytes = Encode(m);
  const bool variable = !m.hasFixedLength();
  Channel* ch = m_peer;
  if (!ch->held.isEmpty() || (ch->hold.isActive() && m.kind != Kind::Deal))
    ch->held.append({bytes, variable});
  else
    write(ch, bytes, variable);
}

void Connection::write(Channel* ch, const QByteArray& bytes, bool variable) {
  ch->socket->write(bytes);
  if (variable) ch->hold.start();
}

void Connection::flushHeld(Channel* ch) {
  while (!ch->dead && !ch->held.isEmpty()) {
    const auto [bytes, variable] = ch->held.takeFirst();
    write(ch, bytes, variable);
    if (variable) return;
  }
}

}  // namespace duo
