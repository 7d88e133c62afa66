// The TCP connection of a duo game: the host listens, the guest joins, the
// two exchange names in the handshake and then game messages.
//
// Host: host(port) listens on every interface. Each program that connects is
// a candidate until it sends the guest's handshake ("zel" "14" "25"
// "connect1" and its name); a candidate that says anything else is not our
// game and is dropped while the host keeps waiting. The first to greet
// becomes the peer, is answered "connect2" and the host's name, and the host
// stops listening (peerJoined, ConnectState::Joined). The host's user then
// presses Ok in the waiting window: accept() makes the connection confirmed.
//
// Guest: join(address, port) connects; once writable it greets, and the
// host's "connect2" reply completes the handshake (ConnectState::Joined,
// confirmed, peerJoined). Any socket error, a refused connection or an
// unexpected reply before that is swallowed into joinFailed (noGameFound()
// holds): the waiting window shows "Нет доступных игр".
//
// After the handshake every message is decoded and handed on by
// messageReceived in arrival order; a message that cannot be read comes as
// protocolError instead (the owner ends the match and closes). A peer that
// goes away comes as lost, once; not after close() or cancel(). Sockets have
// TCP_NODELAY, so each message leaves at once, and keep-alive with short
// intervals plus a user timeout, so a peer that vanished without closing is
// noticed within about half a minute. A message that follows a chat line is
// held back for a moment so that a peer that ends lines by quiet alone can
// tell where the line ends; a deal message, which carries its own end, is
// never held. Our own reading does not rely on that pause: a move the table
// awaits ends a chat line wherever it comes (setMoveFits, MessageStream).
//
// Signals are emitted synchronously from socket events; slots may call any
// function of this class, including cancel() and close(). GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "duo/codec.h"
#include "duo/outbox.h"

class QAbstractSocket;
class QTcpServer;

namespace duo {

enum class Role { Host = 1, Guest = 2 };

// How far the connection has got.
enum class ConnectState {
  Closed,     // nothing open
  Handshake,  // listening (host) or joining (guest); no peer yet
  Joined,     // the handshake is done
  Playing,    // the first deal went out or came in
};

// How long the stream must be quiet to end a handshake text or chat line, and
// how long a message waits after our own chat line.
inline constexpr int QuietMs = 120;
inline constexpr int HoldAfterVariableMs = 150;

// Host: connections that have not greeted yet, and how long each may take.
inline constexpr int MaxPendingCandidates = 8;
inline constexpr int HandshakeTimeoutMs = 10000;

// TCP_NODELAY, keep-alive (10 s idle, 5 s interval, 3 probes) and a 30 s user
// timeout on a connected socket.
void ConfigureSocket(QAbstractSocket* socket);

class Connection : public QObject, public Outbox {
  Q_OBJECT
 public:
  explicit Connection(QObject* parent = nullptr);
  ~Connection() override;

  // The local user's name, sent in the handshake.
  void setOwnName(const QString& name) { m_ownName = name; }

  Role role() const { return m_role; }
  ConnectState state() const { return m_state; }
  // Guest: no host has answered (yet): set from join() until the handshake
  // completes, and again when joining failed.
  bool noGameFound() const { return m_noGameFound; }
  // Guest: the handshake is done. Host: the user also confirmed the peer.
  bool confirmed() const { return m_confirmed; }
  // The peer's name from the handshake; "No" once the connection dropped.
  const QString& peerName() const { return m_peerName; }
  // Why host() failed, for the message line.
  const QString& errorString() const { return m_error; }

  // Host: the candidates' limits (tests lower them); set before host().
  void setCandidateLimits(int maxPending, int handshakeTimeoutMs);
  int maxPending() const { return m_maxPending; }
  int handshakeTimeout() const { return m_handshakeTimeoutMs; }

  // Host: listen on `port` (0 picks a free one). False when the port cannot
  // be used.
  bool host(quint16 port);
  quint16 serverPort() const;
  // Guest: connect to a numeric IPv4 address.
  void join(const QString& address, quint16 port);
  // Host: the user confirmed the joined peer ("Ok" in the waiting window).
  void accept();
  // Play has begun.
  void setPlaying();
  // The user cancelled waiting or left: everything closes.
  void cancel();

  // Tells the peer's reader which moves the table awaits now, so that one
  // arriving together with a chat line ends the line (MessageStream).
  void setMoveFits(std::function<bool(const Message&)> fits);

  // Outbox: messages to the peer after the handshake; ignored otherwise.
  void send(const Message& m) override;
  // Ends the connection after the pending messages are written.
  void close() override;
  // Tests: vanish as a crashed program would (connection reset, no goodbye).
  void dropAbruptly();

 signals:
  void peerJoined();
  void joinFailed();
  void messageReceived(const duo::Message& m);
  void protocolError(const QString& detail);
  void lost();

 private:
  struct Channel;
  Channel* adoptSocket(QAbstractSocket* socket);
  void onRead(Channel* ch);
  void onQuiet(Channel* ch);
  void onGone(Channel* ch);
  void handleFrames(Channel* ch, const QList<QByteArray>& frames);
  void handleStream(Channel* ch);
  void handleFrame(Channel* ch, const QByteArray& frame);
  void makePeer(Channel* ch, const QString& name);
  void dropChannel(Channel* ch);
  void failJoin();
  void write(Channel* ch, const QByteArray& bytes, bool variable);
  void flushHeld(Channel* ch);
  void closeAll(bool abrupt);
  void adoptCandidate(QAbstractSocket* socket);
  void discardCandidate(Channel* ch);
  void onAcceptError();

  Role m_role = Role::Host;
  ConnectState m_state = ConnectState::Closed;
  bool m_noGameFound = false;
  bool m_confirmed = false;
  bool m_lostReported = false;
  QString m_ownName;
  QString m_peerName;
  QString m_error;
  QTcpServer* m_server = nullptr;
  std::vector<std::unique_ptr<Channel>> m_channels;  // candidates and the peer
  Channel* m_peer = nullptr;
  std::function<bool(const Message&)> m_moveFits;
  int m_maxPending = MaxPendingCandidates;
  int m_handshakeTimeoutMs = HandshakeTimeoutMs;
};

}  // namespace duo

Q_DECLARE_METATYPE(duo::Message)
