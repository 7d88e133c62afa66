// The connection and whole matches through real sockets on loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <vector>

#include "duo/connection.h"
#include "duo/headless_peer.h"
#include "duo/message_stream.h"

using namespace duo;

namespace {

// Pumps the Qt event loop in slices of at most 20 ms until done holds, and returns false once more
// than ms milliseconds have passed; the sockets and timers under test advance while it waits.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

QByteArray W(const char* utf8) { return ToWire(QString::fromUtf8(utf8)); }

// A port nobody listens on.
quint16 ClosedPort() {
  // Listening on port 0 lets the system pick a free port, and closing the server at once leaves
  // that port with no listener.
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 port = s.serverPort();
  s.close();
  return port;
}

// Host and guest with fixed engine seeds and a fixed shuffle seed, so that a match plays the same
// way each run; a test changes the options before play(), which starts both peers, waits for both
// to finish and copies their results out.
struct Match {
  HeadlessOptions hostOptions, guestOptions;
  RandomPlayer hostEngine{101}, guestEngine{202};
  HeadlessResult host, guest;

  Match() {
    hostOptions.role = Role::Host;
    hostOptions.port = 0;
    hostOptions.name = "Host";
    hostOptions.shuffleSeed = 5;
    hostOptions.timeoutMs = 60000;
    guestOptions.role = Role::Guest;
    guestOptions.name = "Guest";
    guestOptions.timeoutMs = 60000;
  }

  void play() {
    HeadlessPeer h(hostOptions, hostEngine);
    h.start();
    ASSERT_NE(h.port(), 0);
    // The host was given port 0, so the guest can only be pointed at it once start() has bound a
    // real port.
    guestOptions.port = h.port();
    HeadlessPeer g(guestOptions, guestEngine);
    g.start();
    // The 70 s wait is longer than both 60 s timeouts, so a stuck peer ends on its own timeout and
    // reports it before this wait gives up.
    ASSERT_TRUE(WaitFor([&] { return h.done() && g.done(); }, 70000));
    // The results are copied because both peers are destroyed when play returns.
    host = h.result();
    guest = g.result();
    // Let the closing sockets go before the peers do.
    WaitFor([] { return false; }, 50);
  }
};

}  // namespace

TEST(Loopback, TwoHeadlessPeersPlayAWholeMatch) {
  Match m;
  m.hostOptions.doubleInDark = true;
  // Double in the dark is turned on by the host's options alone; the guest learns it from the deal
  // messages.
  m.play();
  ASSERT_TRUE(m.host.ok) << m.host.error.toStdString();
  ASSERT_TRUE(m.guest.ok) << m.guest.error.toStdString();
  // Each side must count all 16 deals of the match.
  EXPECT_EQ(m.host.deals, 16);
  EXPECT_EQ(m.guest.deals, 16);
  // Each side reports the scores from its own seat, so the two reports must mirror each other.
  EXPECT_EQ(m.host.score2, -m.guest.score2);
  EXPECT_EQ(m.host.score1, m.guest.score2);
  // The host's JSON has exactly this key order and spacing, with the role and both match scores
  // filled in.
  EXPECT_EQ(m.host.json(), QStringLiteral("{\"role\": \"host\", \"deals\": 16, \"match_score\": {\"1\": %1, \"2\": %2}}")
                               .arg(m.host.score1)
                               .arg(m.host.score2));
}

TEST(Loopback, PeerGoneDuringDealFiveFailsTheOtherSide) {
  // Each role leaves in turn, so both directions of a vanished peer are covered.
  for (Role leaver : {Role::Guest, Role::Host}) {
    Match m;
    (leaver == Role::Host ? m.hostOptions : m.guestOptions).vanishAtDeal = 5;
    m.play();
    const HeadlessResult& stayer = leaver == Role::Host ? m.guest : m.host;
    EXPECT_FALSE(m.host.ok);
    EXPECT_FALSE(m.guest.ok);
    EXPECT_EQ(stayer.error, "the peer closed the connection");
    // Four deals were finished before the leaver vanished, so the side that stayed counts 4 and
    // names the closed connection as its error; neither result is ok.
    EXPECT_EQ(stayer.deals, 4);
  }
}

TEST(Loopback, HandshakeIsByteExact) {
  Connection host;
  host.setOwnName(QString::fromUtf8("Боб"));
  // Port 0 again lets the system choose; the host waits in Handshake until a valid guest greets
  // it.
  ASSERT_TRUE(host.host(0));
  EXPECT_EQ(host.state(), ConnectState::Handshake);
  int joined = 0;
  QObject::connect(&host, &Connection::peerJoined, [&] { ++joined; });

  // Something that is not our game connects first: it is dropped, and the
  // host keeps waiting for the real guest.
  QTcpSocket stranger;
  stranger.connectToHost(QHostAddress::LocalHost, host.serverPort());
  ASSERT_TRUE(stranger.waitForConnected(5000));
  stranger.write("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(WaitFor([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }));
  QTcpSocket otherGame;
  otherGame.connectToHost(QHostAddress::LocalHost, host.serverPort());
  ASSERT_TRUE(otherGame.waitForConnected(5000));
  // A handshake that the codec treats as another game's must be dropped just like the stranger's
  // HTTP request.
  otherGame.write("zel1325connect1Ann");
  ASSERT_TRUE(WaitFor([&] { return otherGame.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(joined, 0);
  EXPECT_EQ(host.state(), ConnectState::Handshake);

  QTcpSocket guest;
  guest.connectToHost(QHostAddress::LocalHost, host.serverPort());
  ASSERT_TRUE(guest.waitForConnected(5000));
  guest.write("zel1425connect1Ann");
  QByteArray reply;
  // The reply is awaited in pieces because reads may split it; 11 bytes is "connect2" (8) plus the
  // three Windows-1251 bytes of "Боб".
  ASSERT_TRUE(WaitFor([&] {
    reply += guest.readAll();
    return reply.size() >= 11;
  }));
  EXPECT_EQ(reply, W("connect2Боб"));
  EXPECT_EQ(joined, 1);
  EXPECT_EQ(host.peerName(), "Ann");
  EXPECT_EQ(host.state(), ConnectState::Joined);
  EXPECT_FALSE(host.confirmed());  // until the user presses Ok
  // accept() marks the guest as confirmed, and setPlaying moves the connection on from Joined,
  // after which new connections are turned away.
  host.accept();
  EXPECT_TRUE(host.confirmed());
  host.setPlaying();
  EXPECT_EQ(host.state(), ConnectState::Playing);

  // Nobody else may join now.
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, host.serverPort());
  // The result of waitForConnected is not checked, because the host may refuse or drop the late
  // socket at once; the test only needs it to end unconnected.
  late.waitForConnected(2000);
  EXPECT_TRUE(WaitFor([&] { return late.state() == QAbstractSocket::UnconnectedState; }));

  // The guest leaves: the host hears it once, and the name becomes "No".
  int lost = 0;
  QObject::connect(&host, &Connection::lost, [&] { ++lost; });
  // The guest closes the connection itself; the host must emit lost exactly once.
  guest.disconnectFromHost();
  ASSERT_TRUE(WaitFor([&] { return lost == 1; }));
  EXPECT_EQ(host.peerName(), "No");
  EXPECT_EQ(host.state(), ConnectState::Closed);
}

TEST(Loopback, GuestTakesTheReplyAndTheFirstDealFromOneRead) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  // The first deal of the example, as the codec test writes it.
  const QByteArray deal = W("b9ч##############Тб##############1#######6#######Л");
  QByteArray hello;
  QTcpSocket* peer = nullptr;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    QObject::connect(peer, &QTcpSocket::readyRead, [&] {
      // The handshake is gathered over reads, and the host's reply and the deal leave in a single
      // write, so the guest receives them together.
      hello += peer->readAll();
      if (hello == "zel1425connect1Ann") peer->write("connect2Bob" + deal);
    });
  });
  Connection guest;
  guest.setOwnName("Ann");
  QStringList events;
  QObject::connect(&guest, &Connection::peerJoined, [&] { events << "joined " + guest.peerName(); });
  QObject::connect(&guest, &Connection::messageReceived, [&](const Message& m) {
    events << (m.kind == Kind::Deal ? "deal" : "other");
  });
  guest.join("127.0.0.1", server.serverPort());
  EXPECT_TRUE(guest.noGameFound());  // until a host answers
  ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
  // The guest must split the one read: peerJoined with the host's name first, then the deal as its
  // own message.
  EXPECT_EQ(events, (QStringList{"joined Bob", "deal"}));
  // On the guest's side the answer alone confirms the connection, unlike the host, which waits for
  // accept().
  EXPECT_TRUE(guest.confirmed());
  EXPECT_FALSE(guest.noGameFound());
  EXPECT_EQ(guest.state(), ConnectState::Joined);
}

TEST(Loopback, NoGameToJoin) {
  struct Row {
    const char* what;
    QString address;
    quint16 port;
  };
  // A refused port and text that is no address are two different ways to fail; each must emit
  // joinFailed exactly once.
  const Row rows[] = {
      {"refused", "127.0.0.1", ClosedPort()},
      {"not an address", "999.999.999.999", 25666},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Connection guest;
    int failed = 0;
    QObject::connect(&guest, &Connection::joinFailed, [&] { ++failed; });
    guest.join(r.address, r.port);
    ASSERT_TRUE(WaitFor([&] { return failed > 0; }));
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(guest.noGameFound());
    EXPECT_FALSE(guest.confirmed());
  }
}

TEST(Loopback, AHostileGuestIsCutOff) {
  HeadlessOptions options;
  options.port = 0;
  RandomPlayer engine(1);
  HeadlessPeer host(options, engine);
  host.start();
  QTcpSocket liar;
  liar.connectToHost(QHostAddress::LocalHost, host.port());
  ASSERT_TRUE(liar.waitForConnected(5000));
  // The liar greets properly, so the host starts a match before the junk arrives.
  liar.write("zel1425connect1Liar");
  // Wait for the first deal, then answer with a flood of junk.
  QByteArray got;
  ASSERT_TRUE(WaitFor([&] {
    got += liar.readAll();
    return got.size() >= 8 + 5 + DealLength;
  }));
  // Eight megabytes of 'q', a letter that starts no message; the host must stop with an "unknown
  // message" error and close the socket.
  QByteArray junk(8 << 20, 'q');
  liar.write(junk);
  ASSERT_TRUE(WaitFor([&] { return host.done(); }));
  EXPECT_FALSE(host.result().ok);
  EXPECT_TRUE(host.result().error.contains("unknown message")) << host.result().error.toStdString();
  EXPECT_TRUE(WaitFor([&] { return liar.state() == QAbstractSocket::UnconnectedState; }));
}

// A guest whose chat line and next move reach the host in one read, as a
// delayed segment delivers them: the host still takes the move.
TEST(Loopback, AMoveInTheSameReadAsAChatLineIsTaken) {
  HeadlessOptions options;
  options.port = 0;
  options.shuffleSeed = 9;
  options.timeoutMs = 30000;
  RandomPlayer engine(1);
  HeadlessPeer host(options, engine);
  host.start();
  QTcpSocket guest;
  guest.connectToHost(QHostAddress::LocalHost, host.port());
  ASSERT_TRUE(guest.waitForConnected(5000));
  guest.write("zel1425connect1Ann");
  MessageStream stream;
  QList<Message> got;
  // Feeds whatever the socket holds into the MessageStream, decodes each whole frame into got, and
  // waits until got holds count messages of kind; got keeps growing across calls, so counts are
  // cumulative.
  auto readUntil = [&](Kind kind, int count) {
    return WaitFor([&] {
      QList<QByteArray> frames;
      stream.feed(guest.readAll(), frames);
      for (const QByteArray& f : frames) got << Decode(f);
      return std::count_if(got.begin(), got.end(), [&](const Message& m) { return m.kind == kind; }) >= count;
    });
  };
  // Deal 1, one card each: the host bids first and leads.
  ASSERT_TRUE(readUntil(Kind::Bid, 1));
  const auto deal = std::find_if(got.begin(), got.end(), [](const Message& m) { return m.kind == Kind::Deal; });
  ASSERT_NE(deal, got.end());
  // In deal 1 each hand has one card, so slot 1 is the guest's only card.
  const game::CardCode own = deal->deal.guestHand.card[1];
  // Both writes go out whole, each as one segment on loopback.
  guest.write(Encode(Message::chat(QString::fromUtf8("Привет"))) + Encode(Message::bidOf(false, 0)));
  ASSERT_TRUE(readUntil(Kind::Card, 1)) << host.result().error.toStdString();
  // The six marker matters only for the six of clubs; for any other card the codec writes "#"
  // whatever is passed.
  guest.write(Encode(Message::chat("gl")) + Encode(Message::cardOf(own, game::SixAsSix)));
  // The host collects the trick it led and deals again: both moves counted.
  ASSERT_TRUE(readUntil(Kind::Deal, 2)) << host.result().error.toStdString();
  // The host is still playing, so neither glued move was taken as an error.
  EXPECT_FALSE(host.done());
}

// Connections that never speak are limited in number and in time, and the
// real guest still comes in after a flood of them.
TEST(Loopback, SilentConnectionsNeitherPileUpNorKeepTheGuestOut) {
  constexpr int kPending = 4;
  constexpr int kFlood = 50;
  Connection host;
  host.setOwnName("Bob");
  constexpr int kHandshakeMs = 1500;
  // At most kPending connections may wait unanswered, each for no longer than kHandshakeMs.
  host.setCandidateLimits(kPending, kHandshakeMs);
  ASSERT_TRUE(host.host(0));
  std::vector<std::unique_ptr<QTcpSocket>> flood;
  auto connectedCount = [&] {
    return std::count_if(flood.begin(), flood.end(),
                         [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
  };
  // All 50 connect at once, many more than the host keeps.
  for (int i = 0; i < kFlood; ++i) {
    flood.push_back(std::make_unique<QTcpSocket>());
    flood.back()->connectToHost(QHostAddress::LocalHost, host.serverPort());
  }
  QElapsedTimer clock;
  clock.start();
  // Waits until every socket has either connected or failed, so that the counts below see settled
  // states.
  ASSERT_TRUE(WaitFor([&] {
    return std::none_of(flood.begin(), flood.end(), [](const auto& s) {
      return s->state() == QAbstractSocket::ConnectingState || s->state() == QAbstractSocket::HostLookupState;
    });
  }));
  // The host keeps only the newest few; the others are reset at once, long
  // before their handshake time is up.
  EXPECT_TRUE(WaitFor([&] { return connectedCount() <= kPending; }, 500)) << connectedCount();
  // The resets came well before the 1500 ms handshake time, so it was the count limit that dropped
  // them and not the timer.
  EXPECT_LT(clock.elapsed(), kHandshakeMs);
  // Those that are left never greet: they go when their time is up.
  EXPECT_TRUE(WaitFor([&] { return connectedCount() == 0; }, kHandshakeMs + 2000)) << connectedCount();
  EXPECT_EQ(host.state(), ConnectState::Handshake);

  Connection guest;
  guest.setOwnName("Ann");
  guest.join("127.0.0.1", host.serverPort());
  // After the flood the host is still in Handshake and a real join goes through.
  ASSERT_TRUE(WaitFor([&] { return guest.confirmed() && host.state() == ConnectState::Joined; }));
  EXPECT_EQ(host.peerName(), "Ann");
  EXPECT_EQ(guest.peerName(), "Bob");
}

TEST(Loopback, SocketsAreTunedForAGame) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.serverPort());
  ASSERT_TRUE(client.waitForConnected(5000));
  // ConfigureSocket is applied to the client side; the options are then read straight from the
  // descriptor with getsockopt.
  ConfigureSocket(&client);
  const int fd = static_cast<int>(client.socketDescriptor());
  auto option = [fd](int level, int name) {
    int value = 0;
    socklen_t size = sizeof value;
    // The return code of getsockopt is not checked; on failure value stays 0, which fails each
    // expectation.
    getsockopt(fd, level, name, &value, &size);
    return value;
  };
  EXPECT_EQ(option(IPPROTO_TCP, TCP_NODELAY), 1);
  EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
  // A vanished peer is noticed within a minute of silence.
  EXPECT_LE(option(IPPROTO_TCP, TCP_KEEPIDLE) +
                option(IPPROTO_TCP, TCP_KEEPINTVL) * option(IPPROTO_TCP, TCP_KEEPCNT),
            60);
  // TCP_USER_TIMEOUT above zero limits how long sent data may go unacknowledged before the
  // connection is dropped.
  EXPECT_GT(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 0);
}

TEST(Loopback, TwoProgramsPlayAMatch) {
  QProcess host, guest;
  // DUO_PEER_PATH comes from the build; --timeout 60000 makes the program end by itself if the
  // match stalls.
  host.start(DUO_PEER_PATH, {"--host", "0", "--seed", "3", "--json", "--timeout", "60000"});
  ASSERT_TRUE(host.waitForStarted());
  ASSERT_TRUE(host.waitForReadyRead(10000));
  const QByteArray first = host.readLine().trimmed();
  ASSERT_TRUE(first.startsWith("listening ")) << first.constData();
  // mid(10) skips the ten characters of "listening " and leaves the port the host picked.
  const QString port = QString::fromLatin1(first.mid(10));
  guest.start(DUO_PEER_PATH, {"--join", "127.0.0.1:" + port, "--seed", "4", "--json", "--timeout", "60000"});
  // The guest is awaited first, for longer than its own timeout; the host has finished by then or
  // soon after.
  ASSERT_TRUE(guest.waitForFinished(70000));
  ASSERT_TRUE(host.waitForFinished(10000));
  EXPECT_EQ(host.exitCode(), 0);
  EXPECT_EQ(guest.exitCode(), 0);
  const QJsonObject h = QJsonDocument::fromJson(host.readAll().trimmed()).object();
  const QJsonObject g = QJsonDocument::fromJson(guest.readAll().trimmed()).object();
  EXPECT_EQ(h["role"].toString(), "host");
  EXPECT_EQ(g["role"].toString(), "guest");
  EXPECT_EQ(h["deals"].toInt(), 16);
  EXPECT_EQ(g["deals"].toInt(), 16);
  const QJsonObject hs = h["match_score"].toObject(), gs = g["match_score"].toObject();
  // Each program reports the scores from its own seat, so the host's "2" is the guest's "1", and
  // the two scores of one side sum to zero.
  EXPECT_EQ(hs["2"].toInt(), gs["1"].toInt());
  EXPECT_EQ(hs["1"].toInt(), gs["2"].toInt());
  EXPECT_EQ(hs["2"].toInt(), -hs["1"].toInt());

  // Nobody to join: a failure, reported as such.
  QProcess lonely;
  // --retry 0 makes the guest give up at the first refusal instead of retrying for the default
  // 5000 ms.
  lonely.start(DUO_PEER_PATH, {"--join", QStringLiteral("127.0.0.1:%1").arg(ClosedPort()), "--retry", "0", "--json"});
  ASSERT_TRUE(lonely.waitForFinished(20000));
  EXPECT_NE(lonely.exitCode(), 0);
  // With --json even a failure prints a JSON object that carries an "error" key.
  EXPECT_TRUE(lonely.readAll().contains("\"error\""));
}
