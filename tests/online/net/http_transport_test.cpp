// HttpTransport against a tiny loopback server whose behaviour each case
// scripts: a proper answer, one that sets a cookie, slow and silent servers,
// garbage, oversized replies and error statuses. Limits are shrunk so the
// time-outs show within a second.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "online/net/http_transport.h"

namespace {

using online::HttpResult;
using online::HttpTransport;
using online::TransportError;

// Reads one request (head and Content-Length body) per connection and hands
// it to the script, which writes whatever the case needs.
class ScriptedServer : public QObject {
 public:
  using Script = std::function<void(QTcpSocket* socket, const QByteArray& head, const QByteArray& body)>;

  // Port 0 lets the system pick a free loopback port, which url() reads back through serverPort().
  // Each accepted socket gets its own buffer, captured by its readyRead lambda, because a request
  // can arrive over several reads.
  explicit ScriptedServer(Script script) : m_script(std::move(script)) {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting the socket to the server ties its lifetime to the ScriptedServer, so sockets
        // and any timers that scripts hang on them are deleted with it at the end of each test.
        socket->setParent(this);
        // The buffer is held by a shared_ptr so that the copied lambda owns it, and it lives as
        // long as the connection.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
          buffer->append(socket->readAll());
          // The loop dispatches every complete request in the buffer. It returns as soon as the
          // head or the declared body is still incomplete, and keeps the partial bytes for the
          // next readyRead.
          for (;;) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray head = buffer->left(end);
            qsizetype length = 0;
            // The name is matched case-insensitively, and mid(15) skips the 15 characters of
            // "content-length:", so "Content-Length: 6" gives 6. Without the header the body
            // length stays 0.
            for (const QByteArray& line : head.split('\n'))
              if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            // Example: if the blank line starts at index 40 and the length is 6, the request is
            // complete once the buffer holds 40 + 4 + 6 = 50 bytes.
            if (buffer->size() < end + 4 + length) return;
            const QByteArray body = buffer->mid(end + 4, length);
            // Dropping the consumed bytes puts the head of any following request back at index 0,
            // where the next pass searches.
            buffer->remove(0, end + 4 + length);
            // The request is recorded before the script runs, so tests can inspect it even when
            // the script never answers.
            heads.push_back(head);
            bodies.push_back(body);
            m_script(socket, head, body);
          }
        });
      }
    });
  }

  // The default path is the one that the first test expects in the request line.
  QUrl url(const QString& path = QStringLiteral("/rivlet/account.php")) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
  }

  // Both lists are appended in arrival order, one entry per complete request. The heads exclude
  // the blank line that ends them.
  std::vector<QByteArray> heads, bodies;

 private:
  QTcpServer m_server;
  Script m_script;
};

// Builds a complete reply with an exact Content-Length. Each extra header must end in "\r\n"
// because the headers are spliced in just before the blank line.
QByteArray Answer(const QByteArray& body, const QByteArray& extraHeaders = {}, int status = 200) {
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

// 300 ms lies above Trickle's 200 ms gaps and below the stalls. 1200 ms lies above the 700 ms slow
// but steady reply and well under Await's 10 s guard. 64 KiB is what both huge cases exceed.
online::TransportLimits FastLimits() {
  online::TransportLimits limits;
  limits.shortReadTimeoutMs = 300;
  limits.overallTimeoutMs = 1200;
  limits.maxReplyBytes = 64 * 1024;
  return limits;
}

// Runs one request to completion (bounded by a generous guard).
HttpResult Await(const std::function<void(HttpTransport::Callback)>& start) {
  // The callback may fire inside start itself, so done keeps the loop from running when nothing
  // would quit it. The 10 s singleShot keeps a transport that never reports from hanging the test.
  HttpResult result;
  bool done = false;
  QEventLoop loop;
  start([&](const HttpResult& r) {
    result = r;
    done = true;
    loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (!done) loop.exec();
  EXPECT_TRUE(done) << "the transport never reported";
  return result;
}

// Returns the trimmed value of the first line whose name matches case-insensitively, and an empty
// array otherwise. Tests compare with "" to mean the header is absent.
QByteArray HeaderValue(const QByteArray& head, const QByteArray& name) {
  for (const QByteArray& line : head.split('\n'))
    if (line.toLower().startsWith(name.toLower() + ":")) return line.mid(name.size() + 1).trimmed();
  return {};
}

TEST(HttpTransport, PostCarriesMarkerHeadersAndBodyBytes) {
  ScriptedServer server([](QTcpSocket* s, const QByteArray&, const QByteArray&) { s->write(Answer("$ok")); });
  HttpTransport transport(FastLimits());
  // The password contains "&", so any re-encoding of the body by the transport would show up as a
  // mismatch in the last check.
  const online::Request request = online::BuildLogInRequest("Ivan Petrov", "a&b");
  const HttpResult result = Await([&](auto cb) { transport.call(server.url(), request, cb); });
  ASSERT_TRUE(result.ok) << result.errorText.toStdString();
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "$ok");
  ASSERT_EQ(server.heads.size(), 1u);
  const QByteArray& head = server.heads[0];
  EXPECT_TRUE(head.startsWith("POST /rivlet/account.php HTTP/1.1"));
  EXPECT_EQ(HeaderValue(head, "User-Agent"), "ZelSpecAccess");
  EXPECT_EQ(HeaderValue(head, "Accept"), "text/html, */*");
  EXPECT_EQ(HeaderValue(head, "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(server.bodies[0], request.body);
}

// Every reply sets the same cookie. The first POST cannot carry it, the second must, and the GET
// must send neither the cookie nor the POST user agent.
TEST(HttpTransport, CookiesComeBackOnLaterPostsButNotOnDocuments) {
  ScriptedServer server([](QTcpSocket* s, const QByteArray&, const QByteArray&) {
    s->write(Answer("ok", "Set-Cookie: session=abc123; Path=/\r\n"));
  });
  HttpTransport transport(FastLimits());
  ASSERT_TRUE(Await([&](auto cb) { transport.post(server.url(), "a=1", false, cb); }).ok);
  ASSERT_TRUE(Await([&](auto cb) { transport.post(server.url(), "a=2", false, cb); }).ok);
  ASSERT_TRUE(Await([&](auto cb) { transport.get(server.url(QStringLiteral("/rivlet/directory.txt")), cb); }).ok);
  ASSERT_EQ(server.heads.size(), 3u);
  EXPECT_EQ(HeaderValue(server.heads[0], "Cookie"), "");
  EXPECT_EQ(HeaderValue(server.heads[1], "Cookie"), "session=abc123");
  const QByteArray& get = server.heads[2];
  EXPECT_TRUE(get.startsWith("GET /rivlet/directory.txt HTTP/1.1"));
  EXPECT_EQ(HeaderValue(get, "Cookie"), "");
  EXPECT_NE(HeaderValue(get, "User-Agent"), "ZelSpecAccess");
}

// How the server misbehaves, and what every kind of call must make of it.
struct Misbehaviour {
  // The name becomes the test-name suffix through the generator at the end of
  // INSTANTIATE_TEST_SUITE_P.
  const char* name;
  ScriptedServer::Script script;
  // This is passed as post's third argument and selects whether the short read limit applies to
  // the call.
  bool shortCall;
  TransportError expected;
};

class HostileServer : public testing::TestWithParam<Misbehaviour> {};

TEST_P(HostileServer, EndsAsAFailureResult) {
  const Misbehaviour& m = GetParam();
  ScriptedServer server(m.script);
  HttpTransport transport(FastLimits());
  const HttpResult result = Await([&](auto cb) { transport.post(server.url(), "gid=14", m.shortCall, cb); });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, m.expected) << online::TransportErrorName(result.error) << ": "
                                      << result.errorText.toStdString();
  // A failure must deliver no partial body and must leave no request counted as pending.
  EXPECT_TRUE(result.body.isEmpty());
  EXPECT_EQ(transport.pending(), 0);
}

// Accepts the request and answers nothing, so only a time-out can end the call.
void Silent(QTcpSocket*, const QByteArray&, const QByteArray&) {}

// Sends the head at once and one byte of the body every 200 ms: never idle
// for the short limit, but never done within the overall one.
void Trickle(QTcpSocket* s, const QByteArray&, const QByteArray&) {
  s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
  // The timer is parented to the socket, so it stops when the server deletes the socket.
  auto* timer = new QTimer(s);
  QObject::connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
  timer->start(200);
}

// The head, then silence longer than the short limit.
void StallAfterHead(QTcpSocket* s, const QByteArray&, const QByteArray&) {
  // Sends 2 of the 10 declared body bytes and then nothing more.
  s->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileServer,
    testing::Values(
        Misbehaviour{"silent_short", Silent, true, TransportError::TimedOut},
        Misbehaviour{"silent_long", Silent, false, TransportError::TimedOut},
        Misbehaviour{"stall_after_head_short", StallAfterHead, true, TransportError::TimedOut},
        Misbehaviour{"trickle_short", Trickle, true, TransportError::TimedOut},
        Misbehaviour{"garbage",
                     [](QTcpSocket* s, const QByteArray&, const QByteArray&) {
                       s->write(QByteArray("\x01\x02 not http at all\r\n\r\n", 23));
                       s->disconnectFromHost();
                     },
                     false, TransportError::Network},
        Misbehaviour{"closed_without_answer",
                     [](QTcpSocket* s, const QByteArray&, const QByteArray&) { s->abort(); }, false,
                     TransportError::Network},
        Misbehaviour{"huge_declared",
                     [](QTcpSocket* s, const QByteArray&, const QByteArray&) {
                       // The head plus 64 KiB of body already exceeds the 64 KiB limit, long
                       // before the declared 100000000 bytes could arrive.
                       s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
                       s->write(QByteArray(64 * 1024, 'x'));
                     },
                     false, TransportError::TooLarge},
        Misbehaviour{"huge_undeclared",
                     [](QTcpSocket* s, const QByteArray&, const QByteArray&) {
                       // Without Content-Length the body ends only when the connection closes, and
                       // 200 KiB passes the limit before that.
                       s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                       s->write(QByteArray(200 * 1024, '$'));
                       s->disconnectFromHost();
                     },
                     false, TransportError::TooLarge},
        Misbehaviour{"server_error",
                     [](QTcpSocket* s, const QByteArray&, const QByteArray&) { s->write(Answer("no", {}, 503)); },
                     false, TransportError::HttpStatus},
        Misbehaviour{"not_found",
                     [](QTcpSocket* s, const QByteArray&, const QByteArray&) { s->write(Answer("", {}, 404)); },
                     true, TransportError::HttpStatus}),
    [](const testing::TestParamInfo<Misbehaviour>& info) { return std::string(info.param.name); });

TEST(HttpTransport, SlowButSteadyLongCallSucceeds) {
  // A reply that dribbles in for longer than the short limit is fine for a
  // call without it, as long as it completes within the overall limit.
  ScriptedServer server([](QTcpSocket* s, const QByteArray&, const QByteArray&) {
    s->write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n$");
    // The first gap is 500 ms, longer than the 300 ms short limit. The last byte arrives at about
    // 700 ms, under the 1200 ms overall limit.
    QTimer::singleShot(500, s, [s] { s->write("o"); });
    QTimer::singleShot(700, s, [s] { s->write("k"); });
  });
  HttpTransport transport(FastLimits());
  const HttpResult result = Await([&](auto cb) { transport.post(server.url(), "x=1", false, cb); });
  ASSERT_TRUE(result.ok) << result.errorText.toStdString();
  EXPECT_EQ(result.body, "$ok");
}

TEST(HttpTransport, NobodyListeningFailsPromptly) {
  // Listening and then closing yields a port that nobody serves, so the connection is refused and
  // must be reported as a network error rather than waited out.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  HttpTransport transport(FastLimits());
  const HttpResult result = Await([&](auto cb) {
    transport.post(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), "a=1", false, cb);
  });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, TransportError::Network);
}

TEST(HttpTransport, ResultsArriveAfterTheCallReturnsAndInAnyOrder) {
  // The second request is answered first; each callback gets its own reply.
  std::vector<QTcpSocket*> held;
  ScriptedServer server([&held](QTcpSocket* s, const QByteArray&, const QByteArray& body) {
    // The first request's answer is delayed by 300 ms while the second is answered at once, which
    // forces completion in reverse order.
    if (body == "n=1")
      QTimer::singleShot(300, s, [s] { s->write(Answer("first")); });
    else
      s->write(Answer("second"));
  });
  HttpTransport transport(FastLimits());
  std::vector<QByteArray> order;
  bool returned = false;
  QEventLoop loop;
  auto record = [&](const HttpResult& r) {
    // returned becomes true only after both post calls return, so this fails if a callback runs
    // inside post.
    EXPECT_TRUE(returned);
    order.push_back(r.body);
    if (order.size() == 2) loop.quit();
  };
  transport.post(server.url(), "n=1", false, record);
  transport.post(server.url(), "n=2", false, record);
  returned = true;
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(order, (std::vector<QByteArray>{"second", "first"}));
}

TEST(HttpTransport, DestroyedWithRequestsInFlightCallsNothing) {
  // The transport is destroyed 100 ms into a request that never gets an answer. The second loop
  // gives any late callback or timer time to fire before the check.
  ScriptedServer server(Silent);
  bool called = false;
  {
    HttpTransport transport(FastLimits());
    transport.post(server.url(), "a=1", false, [&](const HttpResult&) { called = true; });
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(called);
}

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before the tests run, because the server and the transport
  // depend on Qt's event loop.
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
