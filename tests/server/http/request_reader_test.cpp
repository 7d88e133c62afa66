/*
 * Feeds raw byte strings to RequestReader and checks either the parsed request or the ReadError it
 * ends in. One table of cases runs twice, once in a single feed and once one byte per feed, so
 * parsing must not depend on how bytes are split. Each run builds a fresh reader with the small
 * limits of SmallLimits. Further tests cover refusal before an oversized rest arrives, a body cap
 * chosen per route from the parsed head, pipelined requests kept in order with a partial one held
 * back, keep-alive rules and header lookup.
 */
#include "server/http/request_reader.h"

#include <gtest/gtest.h>

namespace server::http {
namespace {

// With error None a request is expected and its path and body are compared; otherwise only the
// error and the absence of a request are checked.
struct ReadCase {
  const char* name;
  QByteArray input;
  ReadError error;         // None: a request is expected
  QByteArray path = "";    // checked when a request is expected
  QByteArray body = "";
};

// HTTP/1.1 cases need exactly one Host field, so most inputs add this one.
const QByteArray kHost = "Host: a\r\n";

// The NUL case gives its literal an explicit length of 12, since a plain string would end at the
// embedded zero byte.
std::vector<ReadCase> Cases() {
  // Caps the cases meet: a 300-byte header line exceeds the 256-byte head cap, and a 101-byte body
  // exceeds 100. Nine extra fields plus Host make 10, over the cap of 8. The 20-digit length is
  // beyond any 64-bit integer.
  return {
      {"plain GET", "GET /get_ip.php HTTP/1.1\r\n" + kHost + "\r\n", ReadError::None, "/get_ip.php"},
      {"POST with a body", "POST /rivlet/account.php HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n\r\nnick=",
       ReadError::None, "/rivlet/account.php", "nick="},
      {"query kept apart", "GET /a?x=1 HTTP/1.1\r\n" + kHost + "\r\n", ReadError::None, "/a"},
      {"absolute form", "GET http://example.org:8064/rivlet/news.html HTTP/1.1\r\n" + kHost + "\r\n",
       ReadError::None, "/rivlet/news.html"},
      {"percent escapes decoded", "GET /musik/a%20b%7E.mp3 HTTP/1.1\r\n" + kHost + "\r\n", ReadError::None,
       "/musik/a b~.mp3"},
      {"HTTP/1.0 needs no Host", "GET / HTTP/1.0\r\n\r\n", ReadError::None, "/"},
      {"empty lines before the request", "\r\n\r\nGET / HTTP/1.1\r\n" + kHost + "\r\n", ReadError::None, "/"},
      {"repeated equal lengths", "POST /p HTTP/1.1\r\n" + kHost + "Content-Length: 2, 2\r\n\r\nab", ReadError::None,
       "/p", "ab"},
      {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", ReadError::BadRequest},
      {"two Hosts", "GET / HTTP/1.1\r\n" + kHost + kHost + "\r\n", ReadError::BadRequest},
      {"garbage request line", "HELLO\r\n\r\n", ReadError::BadRequest},
      {"double space in the request line", "GET  / HTTP/1.1\r\n" + kHost + "\r\n", ReadError::BadRequest},
      {"control character in the target", "GET /a\x01 HTTP/1.1\r\n" + kHost + "\r\n", ReadError::BadRequest},
      {"malformed escape", "GET /a%zz HTTP/1.1\r\n" + kHost + "\r\n", ReadError::BadRequest},
      {"escaped NUL", "GET /a%00.jpg HTTP/1.1\r\n" + kHost + "\r\n", ReadError::BadRequest},
      {"unknown scheme", "GET ftp://x/ HTTP/1.1\r\n" + kHost + "\r\n", ReadError::BadRequest},
      {"later HTTP/1 minor", "GET / HTTP/1.8\r\n" + kHost + "\r\n", ReadError::None, "/"},
      {"HTTP/2", "GET / HTTP/2.0\r\n" + kHost + "\r\n", ReadError::VersionNotSupported},
      {"not HTTP", "GET / FTP/1.1\r\n" + kHost + "\r\n", ReadError::BadRequest},
      {"bare LF", "GET / HTTP/1.1\n" + kHost + "\r\n", ReadError::BadRequest},
      {"bare CR", "GET / HTTP/1.1\rX: y\r\n" + kHost + "\r\n", ReadError::BadRequest},
      {"header without colon", "GET / HTTP/1.1\r\n" + kHost + "Nonsense\r\n\r\n", ReadError::BadRequest},
      {"blank before the colon", "GET / HTTP/1.1\r\n" + kHost + "X-A : b\r\n\r\n", ReadError::BadRequest},
      {"folded header", "GET / HTTP/1.1\r\n" + kHost + "X-A: b\r\n c\r\n\r\n", ReadError::BadRequest},
      {"NUL in a header value", QByteArray("GET / HTTP/1.1\r\n") + kHost + QByteArray("X-A: b\0c\r\n\r\n", 12),
       ReadError::BadRequest},
      {"chunked body", "POST /p HTTP/1.1\r\n" + kHost + "Transfer-Encoding: chunked\r\n\r\n",
       ReadError::LengthRequired},
      {"length and chunked together", "POST /p HTTP/1.1\r\n" + kHost +
           "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
       ReadError::BadRequest},
      {"POST without length", "POST /p HTTP/1.1\r\n" + kHost + "\r\n", ReadError::LengthRequired},
      {"conflicting lengths", "POST /p HTTP/1.1\r\n" + kHost + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nab",
       ReadError::BadRequest},
      {"negative length", "POST /p HTTP/1.1\r\n" + kHost + "Content-Length: -1\r\n\r\n", ReadError::BadRequest},
      {"huge length", "POST /p HTTP/1.1\r\n" + kHost + "Content-Length: 99999999999999999999\r\n\r\n",
       ReadError::BadRequest},
      {"body over the cap", "POST /p HTTP/1.1\r\n" + kHost + "Content-Length: 101\r\n\r\n",
       ReadError::PayloadTooLarge},
      {"header section over the cap", "GET / HTTP/1.1\r\n" + kHost + "X-A: " + QByteArray(300, 'a') + "\r\n\r\n",
       ReadError::HeaderFieldsTooLarge},
      {"request line over the cap", "GET /" + QByteArray(300, 'a'), ReadError::UriTooLong},
      {"too many fields", "GET / HTTP/1.1\r\n" + kHost + QByteArray("X: 1\r\n").repeated(9) + "\r\n",
       ReadError::HeaderFieldsTooLarge},
  };
}

// Limits small enough that the cap cases trip them with a few hundred bytes.
ReaderLimits SmallLimits() {
  ReaderLimits l;
  l.maxHeaderBytes = 256;
  l.maxHeaderFields = 8;
  l.maxBodyBytes = 100;
  return l;
}

// An ASSERT failure returns from this helper only, so one failing case does not stop the loop over
// the rest.
void CheckOutcome(const ReadCase& c, RequestReader& reader) {
  if (c.error != ReadError::None) {
    EXPECT_EQ(reader.error(), c.error) << c.name;
    EXPECT_FALSE(reader.hasRequest()) << c.name;
    return;
  }
  ASSERT_EQ(reader.error(), ReadError::None) << c.name;
  ASSERT_TRUE(reader.hasRequest()) << c.name;
  // takeRequest removes the request from the reader, so it is called once per expected request.
  const Request r = reader.takeRequest();
  EXPECT_EQ(r.path, c.path) << c.name;
  EXPECT_EQ(r.body, c.body) << c.name;
}

TEST(RequestReader, CasesFedWhole) {
  for (const ReadCase& c : Cases()) {
    RequestReader reader(SmallLimits());
    reader.feed(c.input);
    CheckOutcome(c, reader);
  }
}

// A peer may cut its bytes anywhere; the outcome must not depend on where.
TEST(RequestReader, CasesFedByteByByte) {
  for (const ReadCase& c : Cases()) {
    RequestReader reader(SmallLimits());
    // Each byte becomes its own feed, so every split point is tried, including inside CRLF pairs
    // and percent escapes.
    for (char b : c.input) reader.feed(QByteArray(1, b));
    CheckOutcome(c, reader);
  }
}

// Over-long heads and bodies are refused before the rest arrives: the reader
// never holds much more than its cap.
TEST(RequestReader, RefusesOversizeWithoutWaitingForTheRest) {
  RequestReader head(SmallLimits());
  // The head has no end yet, but at over 400 bytes it already exceeds the 256-byte cap. The error
  // comes at once, and the buffered bytes are dropped.
  head.feed("GET / HTTP/1.1\r\nX-A: " + QByteArray(400, 'a'));
  EXPECT_EQ(head.error(), ReadError::HeaderFieldsTooLarge);
  EXPECT_EQ(head.bufferedBytes(), 0);

  RequestReader body(SmallLimits());
  // Only the head is sent; the announced 1000000-byte length alone brings the refusal.
  body.feed("POST /p HTTP/1.1\r\nHost: a\r\nContent-Length: 1000000\r\n\r\n");
  EXPECT_EQ(body.error(), ReadError::PayloadTooLarge);
}

TEST(RequestReader, BodyCapComesFromTheRoute) {
  // The cap function sees the parsed head before any body is read. A 20-byte body fits the 50 of
  // /upload but not the 10 of any other path.
  auto cap = [](const Request& head) -> qint64 { return head.path == "/upload" ? 50 : 10; };
  RequestReader small(SmallLimits(), cap);
  small.feed("POST /call HTTP/1.1\r\nHost: a\r\nContent-Length: 20\r\n\r\n");
  EXPECT_EQ(small.error(), ReadError::PayloadTooLarge);
  RequestReader large(SmallLimits(), cap);
  large.feed("POST /upload HTTP/1.1\r\nHost: a\r\nContent-Length: 20\r\n\r\n" + QByteArray(20, 'x'));
  EXPECT_TRUE(large.hasRequest());
}

TEST(RequestReader, PipelinedRequestsComeOutInOrder) {
  RequestReader reader(SmallLimits());
  // One feed holds a whole POST with its body, a whole GET and the start of a third request.
  reader.feed("POST /a HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nxyzGET /b HTTP/1.1\r\nHost: a\r\n\r\nGET /c");
  ASSERT_TRUE(reader.hasRequest());
  EXPECT_EQ(reader.takeRequest().body, "xyz");
  ASSERT_TRUE(reader.hasRequest());
  EXPECT_EQ(reader.takeRequest().path, "/b");
  EXPECT_FALSE(reader.hasRequest());
  // The partial "GET /c" stays buffered, which inProgress reports, and the next feed completes it.
  EXPECT_TRUE(reader.inProgress());
  reader.feed(" HTTP/1.1\r\nHost: a\r\n\r\n");
  ASSERT_TRUE(reader.hasRequest());
  EXPECT_EQ(reader.takeRequest().path, "/c");
  EXPECT_FALSE(reader.inProgress());
}

TEST(RequestReader, KeepAliveFollowsVersionAndConnectionHeader) {
  struct Case {
    QByteArray head;
    bool keep;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nHost: a\r\nConnection: Keep-Alive, Close\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
  };
  // HTTP/1.1 keeps the connection by default and 1.0 closes it. A close token anywhere in the
  // Connection list wins over keep-alive.
  for (const Case& c : cases) {
    // Built with default limits, which these short heads stay within.
    RequestReader reader;
    reader.feed(c.head);
    ASSERT_TRUE(reader.hasRequest()) << c.head.constData();
    EXPECT_EQ(reader.takeRequest().keepAlive(), c.keep) << c.head.constData();
  }
}

TEST(RequestReader, HeaderLookupIgnoresCase) {
  RequestReader reader;
  reader.feed("GET / HTTP/1.1\r\nhost: a\r\nUSER-agent:   ZelSpecAccess  \r\n\r\n");
  ASSERT_TRUE(reader.hasRequest());
  const Request r = reader.takeRequest();
  // Names match in any case, and the value loses its surrounding blanks.
  EXPECT_EQ(r.header("User-Agent"), "ZelSpecAccess");
  // An absent field gives a null value, not merely an empty one.
  EXPECT_TRUE(r.header("Cookie").isNull());
}

}  // namespace
}  // namespace server::http
