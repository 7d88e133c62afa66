// The HTTP front on a real loopback socket: golden exchanges and hostile
// peers. Time-outs are shortened so the slow cases take a fraction of a
// second; nothing here measures speed.
#include "server/http/http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace server::http {
namespace {

// Pumps the Qt event loop in 10 ms slices until the predicate holds, so sockets and timers move on
// while a test waits. The predicate is checked before the clock, so a condition met right at the
// deadline still counts. A false result means ms milliseconds passed without the condition.
bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// One framed answer cut from the byte stream; status stays 0 when next() found no complete answer
// before its wait ended.
struct Reply {
  int status = 0;
  QByteArray head;
  QByteArray body;
};

// A raw client: what it sends is exactly what the test wrote.
class RawClient {
 public:
  explicit RawClient(quint16 port) {
    // Every arriving byte is appended to m_received, and the flags are set from signals. Those
    // signals only fire while some loop, such as WaitUntil, processes events.
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
    QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { m_closed = true; });
    QObject::connect(&m_socket, &QTcpSocket::connected, [this] { m_connected = true; });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection may be answered and closed before this loop
    // looks at its state.
    WaitUntil([this] { return m_connected || m_socket.state() == QAbstractSocket::UnconnectedState; });
  }

  bool connected() const { return m_connected; }
  void send(const QByteArray& bytes) {
    m_socket.write(bytes);
    m_socket.flush();
  }
  bool closed() {
    // True after the disconnected signal or whenever the socket is unconnected, which also covers
    // a connection that never came up.
    return m_closed || m_socket.state() == QAbstractSocket::UnconnectedState;
  }

  // The next complete answer (Content-Length framed), or status 0.
  Reply next(int ms = 3000) {
    // Waits for a whole answer or a closed socket, then takes the answer if it is whole. A timeout
    // or a close before a full answer leaves r at status 0 and m_received untouched.
    Reply r;
    WaitUntil([&] { return parse(&r, false) || closed(); }, ms);
    parse(&r, true);
    return r;
  }

  QByteArray& received() { return m_received; }

 private:
  // Frames one answer from the front of m_received: the head ends at the first blank line, and the
  // body is the Content-Length bytes after it. With take false it only reports whether the answer
  // is whole, so next() can poll without consuming anything.
  bool parse(Reply* r, bool take) {
    const qsizetype end = m_received.indexOf("\r\n\r\n");
    if (end < 0) return false;
    const QByteArray head = m_received.left(end);
    qint64 length = 0;
    // The field name is matched case-blind, and mid(15) skips the 15 characters of
    // "content-length:". A head without the field gives a body of length 0.
    for (const QByteArray& line : head.split('\n'))
      if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    // HEAD answers announce the file's length but send no body, so the caller sets m_headOnly and
    // the length is then left out of the framing.
    const bool headOnly = m_headOnly;
    // For the golden exchange the blank line ends at end + 4 and the body adds 19 bytes, so all of
    // those bytes must have arrived before the answer is taken.
    const qint64 total = end + 4 + (headOnly ? 0 : length);
    if (m_received.size() < total) return false;
    if (take) {
      r->head = head;
      // "HTTP/1.1 " is nine characters, so the three status digits start at offset 9.
      r->status = head.mid(9, 3).toInt();
      r->body = m_received.mid(end + 4, total - end - 4);
      // Removing the taken bytes leaves the next pipelined answer at the front of the buffer.
      m_received.remove(0, total);
    }
    return true;
  }

 public:
  // Public so a test can switch the framing around a HEAD request and back again.
  bool m_headOnly = false;

 private:
  QTcpSocket m_socket;
  QByteArray m_received;
  bool m_connected = false;
  bool m_closed = false;
};

class HttpServerTest : public testing::Test {
 protected:
  // Fills music/long.mp3 with 3072 blocks of 1 KiB, block i made of the letter 'a' + i % 26, so
  // any offset tells which letter should be there. The limits are set here, before Start(), so a
  // test can still change them.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    QDir().mkpath(m_dir.filePath("music"));
    QFile track(m_dir.filePath("music/long.mp3"));
    ASSERT_TRUE(track.open(QIODevice::WriteOnly));
    for (int i = 0; i < 3 * 1024; ++i) track.write(QByteArray(1024, static_cast<char>('a' + i % 26)));
    // A request not complete within 300 ms is answered 408, which the slow hostile cases rely on.
    m_limits.requestTimeoutMs = 300;
    m_limits.idleTimeoutMs = 2000;
    // Every test client comes from loopback, so with 4 per address and 6 in all, the per-address
    // cap is the one a fifth client meets.
    m_limits.maxConnections = 6;
    m_limits.maxConnectionsPerAddress = 4;
    m_limits.drainTimeoutMs = 2000;
  }

  void Start() {
    SiteFiles files;
    files.musicFolder = m_dir.filePath("music");
    SiteHandlers h;
    // Each service call is counted and its peer kept. The answer echoes the body behind "$ok ",
    // which lets a test match an answer to its request.
    h.serviceCall = [this](const ServiceCall& call) {
      ++m_calls;
      m_lastPeer = call.peer;
      return "$ok " + call.body;
    };
    Site site(SitePaths{}, files, h);
    m_server = std::make_unique<HttpServer>(std::move(site), m_limits,
                                            [this](LogLevel, const QString& e, const QJsonObject& f) {
                                              // Setting HTTP_TEST_LOG prints each event; the event
                                              // names are kept in either case for assertions.
                                              if (qEnvironmentVariableIsSet("HTTP_TEST_LOG")) qDebug() << e << f;
                                              m_events.append(e);
                                            });
    // Port 0 lets the system choose a free port, which is read back through port().
    ASSERT_TRUE(m_server->listen(QHostAddress::LocalHost, 0));
  }

  quint16 port() const { return m_server->port(); }

  QTemporaryDir m_dir;
  ServerLimits m_limits;
  std::unique_ptr<HttpServer> m_server;
  int m_calls = 0;
  QHostAddress m_lastPeer;
  QStringList m_events;
};

// The 15-byte body matches its Content-Length. The echoed answer, "$ok " plus those 15 bytes,
// gives the 19 in the golden reply.
const QByteArray kCall =
    "POST /rivlet/account.php HTTP/1.1\r\nHost: 127.0.0.1:8064\r\nUser-Agent: ZelSpecAccess\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 15\r\n\r\nnick=Ivan&pw=1x";

TEST_F(HttpServerTest, GoldenServiceExchange) {
  Start();
  RawClient c(port());
  ASSERT_TRUE(c.connected());
  c.send(kCall);
  // Waits for the echoed body, the last bytes of the answer, and then compares the whole stream,
  // so header order and spelling are part of the expectation.
  ASSERT_TRUE(WaitUntil([&] { return c.received().endsWith("nick=Ivan&pw=1x"); }));
  EXPECT_EQ(c.received(),
            "HTTP/1.1 200 OK\r\n"
            "Server: rivlet2-server\r\n"
            "Content-Type: text/html; charset=windows-1251\r\n"
            "Content-Length: 19\r\n"
            "Connection: keep-alive\r\n"
            "\r\n"
            "$ok nick=Ivan&pw=1x");
}

TEST_F(HttpServerTest, KeepAliveAndPipelining) {
  Start();
  RawClient c(port());
  c.send(kCall);
  EXPECT_EQ(c.next().status, 200);
  // Two more requests in one write; answers come back in order.
  c.send(kCall + "GET /get_ip.php HTTP/1.1\r\nHost: a\r\n\r\n");
  const Reply second = c.next();
  const Reply third = c.next();
  EXPECT_EQ(second.body, "$ok nick=Ivan&pw=1x");
  EXPECT_EQ(third.body, "127.0.0.1\r\n");
  // The address query is not a service call, so only the two POSTs count.
  EXPECT_EQ(m_calls, 2);
  EXPECT_FALSE(c.closed());
  c.send("GET /get_ip.php HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(c.next().head.contains("Connection: close"));
  EXPECT_TRUE(WaitUntil([&] { return c.closed(); }));
}

TEST_F(HttpServerTest, StreamsFilesAndAnswersHead) {
  Start();
  RawClient c(port());
  c.send("GET /musik/long.mp3 HTTP/1.1\r\nHost: a\r\n\r\n");
  // Ten seconds, because the 3 MiB body arrives over many reads.
  const Reply file = c.next(10000);
  ASSERT_EQ(file.status, 200);
  ASSERT_EQ(file.body.size(), 3 * 1024 * 1024);
  EXPECT_EQ(file.body.mid(1024 * 1024, 3), "kkk");  // KiB number 1024: letter 1024 % 26
  c.m_headOnly = true;
  c.send("HEAD /musik/long.mp3 HTTP/1.1\r\nHost: a\r\n\r\n");
  const Reply head = c.next();
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.head.contains("Content-Length: 3145728"));
  c.m_headOnly = false;
  // Had the HEAD answer carried body bytes, they would sit in front of this reply and spoil its
  // framing.
  c.send("GET /get_ip.php HTTP/1.1\r\nHost: a\r\n\r\n");
  EXPECT_EQ(c.next().body, "127.0.0.1\r\n");  // nothing of the HEAD body leaked
}

// Each hostile peer gets its error status and the connection is closed; the
// server never waited for the oversized rest.
TEST_F(HttpServerTest, HostilePeers) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int status;
  } cases[] = {
      {"garbage request line", "\x16\x03\x01 hello\r\n\r\n", 400},
      {"oversized header section", "GET / HTTP/1.1\r\nHost: a\r\nX-Pad: " + QByteArray(9000, 'p'), 431},
      {"endless request line", "GET /" + QByteArray(9000, 'a'), 414},
      {"oversized call body, only the head sent",
       "POST /rivlet/records.php HTTP/1.1\r\nHost: a\r\nContent-Length: 10000000\r\n\r\n", 413},
      {"upload body over its cap", "POST /rivlet/avatar-upload HTTP/1.1\r\nHost: a\r\nContent-Length: 2000000\r\n\r\n",
       413},
      {"chunked body", "POST /rivlet/records.php HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
      {"slow sender", "POST /rivlet/records.php HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\nabc", 408},
      {"half a request line", "GET /rivlet/dir", 408},
  };
  // One server serves every case, each through a fresh client. The oversized cases send only their
  // head, so any answer within next()'s 3 s shows the refusal came before a body.
  Start();
  for (const Case& c : cases) {
    RawClient client(port());
    ASSERT_TRUE(client.connected()) << c.name;
    client.send(c.bytes);
    const Reply r = client.next();
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_TRUE(r.head.contains("Connection: close")) << c.name;
    EXPECT_TRUE(WaitUntil([&] { return client.closed(); })) << c.name;
  }
  // None of these requests reached the service handler. The two cut-short cases run into the 300
  // ms request limit, which logs http.request_timeout.
  EXPECT_EQ(m_calls, 0);
  EXPECT_TRUE(m_events.contains("http.request_timeout"));
}

TEST_F(HttpServerTest, PathTraversalRefused) {
  Start();
  RawClient c(port());
  // A plain and a percent-encoded attempt go in one write; the second status is only read if the
  // server answered both.
  c.send("GET /musik/../x HTTP/1.1\r\nHost: a\r\n\r\nGET /musik/%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: a\r\n\r\n");
  EXPECT_EQ(c.next().status, 400);
  EXPECT_EQ(c.next().status, 400);
}

TEST_F(HttpServerTest, IdleConnectionsAreClosed) {
  // Set before Start() because the limits are handed to the server when it is built.
  m_limits.idleTimeoutMs = 200;
  Start();
  RawClient c(port());
  c.send(kCall);
  EXPECT_EQ(c.next().status, 200);
  // With a 200 ms idle limit the close comes well inside the 2 s wait, and the server's count must
  // then fall to zero too.
  EXPECT_TRUE(WaitUntil([&] { return c.closed(); }, 2000));
  EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 0; }));
}

TEST_F(HttpServerTest, ConnectionCapsAnswer503) {
  Start();
  // Held through unique_ptr so each client keeps one address for its signal lambdas, and so
  // pop_back destroys one client and closes its socket.
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < m_limits.maxConnectionsPerAddress; ++i) {
    held.push_back(std::make_unique<RawClient>(port()));
    ASSERT_TRUE(held.back()->connected());
  }
  // The server counts connections only after accepting them, so the test waits for all four before
  // it opens the extra one.
  ASSERT_TRUE(WaitUntil([&] { return m_server->connectionCount() == m_limits.maxConnectionsPerAddress; }));
  RawClient extra(port());
  // The extra client sends nothing: the 503 arrives unasked, and the connection is then closed.
  EXPECT_EQ(extra.next().status, 503);
  EXPECT_TRUE(WaitUntil([&] { return extra.closed(); }));
  // The held connections still work, and a place freed is a place given.
  held[0]->send(kCall);
  EXPECT_EQ(held[0]->next().status, 200);
  // Destroying the last held client frees one place, which the wait below sees before a new client
  // tries.
  held.pop_back();
  ASSERT_TRUE(WaitUntil([&] { return m_server->connectionCount() == m_limits.maxConnectionsPerAddress - 1; }));
  RawClient again(port());
  again.send(kCall);
  EXPECT_EQ(again.next().status, 200);
}

TEST_F(HttpServerTest, ForwardedAddressBelievedOnlyFromTrustedProxies) {
  Start();
  const QByteArray call =
      "POST /rivlet/account.php HTTP/1.1\r\nHost: a\r\nX-Forwarded-For: 198.51.100.9, 203.0.113.5\r\n"
      "Content-Length: 1\r\n\r\nx";
  RawClient direct(port());
  direct.send(call);
  direct.next();
  // The direct peer is loopback and no proxy is trusted yet, so X-Forwarded-For is ignored.
  EXPECT_EQ(m_lastPeer, QHostAddress::LocalHost);

  // A /32 prefix trusts exactly the loopback address.
  m_server->setTrustedProxies({{QHostAddress::LocalHost, 32}});
  RawClient proxied(port());
  proxied.send(call);
  proxied.next();
  // The nearest untrusted hop, not the (forgeable) leftmost entry.
  EXPECT_EQ(m_lastPeer, QHostAddress("203.0.113.5"));
}

TEST_F(HttpServerTest, StopFinishesRequestsInFlight) {
  Start();
  bool stopped = false;
  // stopped must stay unset until the last connection has ended, which the steps below check.
  QObject::connect(m_server.get(), &HttpServer::stopped, [&] { stopped = true; });
  RawClient idle(port());
  RawClient busy(port());
  ASSERT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 2; }));
  // The first 40 bytes of kCall leave a request half read, so the busy connection has work in
  // flight when stop() is called.
  busy.send(kCall.left(40));
  QCoreApplication::processEvents();
  ASSERT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 2; }));
  // A predicate that never holds turns WaitUntil into a 50 ms pause that still processes events.
  WaitUntil([] { return false; }, 50);
  m_server->stop();
  // stop() closes the connection that has nothing pending at once, while stopped waits for the
  // busy one.
  EXPECT_TRUE(WaitUntil([&] { return idle.closed(); }));
  EXPECT_FALSE(stopped);
  busy.send(kCall.mid(40));
  const Reply r = busy.next();
  EXPECT_EQ(r.status, 200);
  // The request finished after stop() is answered and marked to close; only then does the server
  // report stopped.
  EXPECT_TRUE(r.head.contains("Connection: close"));
  EXPECT_TRUE(WaitUntil([&] { return stopped; }));
}

}  // namespace
}  // namespace server::http
