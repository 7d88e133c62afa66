/*
 * Reads HTTP/1.1 requests incrementally. feed() appends bytes to one buffer, and advance() moves a
 * state machine from Head through Body to Complete, or to Failed with the status to answer. In
 * Head it looks for the blank line and refuses oversized or malformed heads early. parseHead()
 * then checks the request line, target and fields, fills m_request and sets the body length. That
 * length must fit the limit and the per-route cap before any body byte is kept. takeRequest()
 * hands the request over and reruns advance() on bytes already buffered.
 */
#include "server/http/request_reader.h"

namespace server::http {
namespace {

bool IsTokenChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= '0' && u <= '9') return true;
  // OR-ing 0x20 maps 'A'-'Z' onto 'a'-'z', and only ASCII letters land in that range afterwards.
  if ((u | 0x20) >= 'a' && (u | 0x20) <= 'z') return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool IsToken(const QByteArray& s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (!IsTokenChar(c)) return false;
  return true;
}

// Field values: visible characters, blanks and bytes above 0x7F; no other
// control characters (a NUL or a bare CR in a value is refused).
bool IsFieldValue(const QByteArray& s) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '\t' || u == ' ') continue;
    if (u < 0x21 || u == 0x7F) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsNoCase(const QByteArray& a, const QByteArray& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Content-Length: one or more comma-separated copies of the same decimal
// number; anything else is a malformed length. Returns -1 when malformed.
qint64 ParseContentLength(const QByteArray& value) {
  // Every later copy must equal the first: "5, 5" gives 5, while "5, 6", "5," and "+5" give -1.
  // Allowing at most 18 digits keeps n * 10 + 9 inside qint64.
  qint64 result = -1;
  for (const QByteArray& part : value.split(',')) {
    const QByteArray digits = part.trimmed();
    if (digits.isEmpty() || digits.size() > 18) return -1;
    qint64 n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    if (result >= 0 && n != result) return -1;
    result = n;
  }
  return result;
}

}  // namespace

QByteArray Request::header(const QByteArray& name) const {
  for (const HeaderField& f : headers)
    if (EqualsNoCase(f.first, name)) return f.second;
  return {};
}

bool Request::hasHeader(const QByteArray& name) const {
  for (const HeaderField& f : headers)
    if (EqualsNoCase(f.first, name)) return true;
  return false;
}

bool Request::keepAlive() const {
  // 'close' in any Connection field wins. Otherwise HTTP/1.1 keeps the connection by default, and
  // HTTP/1.0 keeps it only when it asks for keep-alive.
  bool close = false;
  bool keep = false;
  for (const HeaderField& f : headers) {
    if (!EqualsNoCase(f.first, "connection")) continue;
    for (const QByteArray& option : f.second.split(',')) {
      const QByteArray o = option.trimmed();
      if (EqualsNoCase(o, "close")) close = true;
      if (EqualsNoCase(o, "keep-alive")) keep = true;
    }
  }
  if (close) return false;
  return minorVersion >= 1 || keep;
}

std::optional<QByteArray> PercentDecode(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '%') {
      out.append(c);
      continue;
    }
    // A '%' needs two more bytes: in "a%4" (i = 1, size 3) the escape is cut short. Any byte may
    // result, including '/' or NUL; parseHead refuses a NUL.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = HexValue(text[i + 1]);
    const int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.append(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

RequestReader::RequestReader(ReaderLimits limits, BodyCap bodyCap)
    : m_limits(limits), m_bodyCap(std::move(bodyCap)) {}

bool RequestReader::inProgress() const {
  // advance() strips empty lines ahead of a request, so any byte held in Head means a request has
  // begun.
  return m_state == State::Body || (m_state == State::Head && !m_buffer.isEmpty());
}

void RequestReader::fail(ReadError e) {
  m_state = State::Failed;
  m_error = e;
  m_buffer.clear();
}

void RequestReader::feed(const QByteArray& bytes) {
  if (m_state == State::Failed) return;
  m_buffer.append(bytes);
  advance();
}

Request RequestReader::takeRequest() {
  // m_buffer is kept because it may hold the next pipelined request, which advance() below starts
  // reading.
  Request done = std::move(m_request);
  m_request = Request{};
  m_state = State::Head;
  m_scanFrom = 0;
  m_bodyLength = 0;
  advance();
  return done;
}

void RequestReader::advance() {
  if (m_state == State::Head) {
    // Empty lines before a request line are allowed (some clients send a
    // CR LF after a POST body).
    qsizetype skip = 0;
    while (skip + 1 < m_buffer.size() && m_buffer[skip] == '\r' && m_buffer[skip + 1] == '\n') skip += 2;
    if (skip > 0) {
      m_buffer.remove(0, skip);
      m_scanFrom = 0;
    }
    // Backing up three bytes finds a blank line split across feeds. If one feed ends with "\r\n\r"
    // and the next brings "\n", the search restarts at that first CR.
    const qsizetype from = qMax<qsizetype>(0, m_scanFrom - 3);
    const qsizetype end = m_buffer.indexOf("\r\n\r\n", from);
    if (end < 0) {
      // Refuse as soon as the cap is passed, without waiting for the rest.
      if (m_buffer.size() > m_limits.maxHeaderBytes) {
        // With no CR LF yet, everything held is the request line, so the answer is 414; otherwise
        // it is 431.
        const bool noLineYet = m_buffer.indexOf("\r\n") < 0;
        fail(noLineYet ? ReadError::UriTooLong : ReadError::HeaderFieldsTooLarge);
        return;
      }
      // A bare LF or CR can never end a valid head: refuse now rather than
      // wait for the time-out.
      for (qsizetype i = from; i < m_buffer.size(); ++i) {
        const char c = m_buffer[i];
        if (c == '\n' && (i == 0 || m_buffer[i - 1] != '\r')) return fail(ReadError::BadRequest);
        // A CR that is the last byte held is judged when the next byte arrives, since the rescan
        // starts three bytes back.
        if (c == '\r' && i + 1 < m_buffer.size() && m_buffer[i + 1] != '\n') return fail(ReadError::BadRequest);
      }
      m_scanFrom = m_buffer.size();
      return;
    }
    // A head that arrives whole in one feed is checked here, closing blank line included: 8200
    // bytes against the default 8192 is refused.
    if (end + 4 > m_limits.maxHeaderBytes) {
      const qsizetype firstLine = m_buffer.indexOf("\r\n");
      fail(firstLine > m_limits.maxHeaderBytes ? ReadError::UriTooLong : ReadError::HeaderFieldsTooLarge);
      return;
    }
    const QByteArray head = m_buffer.left(end);
    m_buffer.remove(0, end + 4);
    m_scanFrom = 0;
    if (!parseHead(head)) return;
    // The route's cap can only lower the overall limit. Site::bodyCap gives 0 for non-POST
    // requests, so with it a GET declaring a body gets 413.
    qint64 cap = m_limits.maxBodyBytes;
    if (m_bodyCap) cap = qMin(cap, m_bodyCap(m_request));
    if (m_bodyLength > cap) return fail(ReadError::PayloadTooLarge);
    m_state = State::Body;
  }
  if (m_state == State::Body) {
    // Takes at most the missing bytes, leaving the next request's bytes in m_buffer; a zero length
    // completes at once.
    const qint64 missing = m_bodyLength - m_request.body.size();
    const qint64 take = qMin<qint64>(missing, m_buffer.size());
    if (take > 0) {
      if (m_request.body.isEmpty()) m_request.body.reserve(m_bodyLength);
      m_request.body.append(m_buffer.constData(), take);
      m_buffer.remove(0, take);
    }
    if (m_request.body.size() == m_bodyLength) m_state = State::Complete;
  }
}

bool RequestReader::parseHead(const QByteArray& head) {
  const QList<QByteArray> lines = head.split('\n');
  // Every line but the last ended in CR LF (the last one's CR LF was part of
  // the blank-line search); a bare LF anywhere is refused.
  QList<QByteArray> clean;
  clean.reserve(lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    if (i + 1 < lines.size()) {
      if (!line.endsWith('\r')) return fail(ReadError::BadRequest), false;
      line.chop(1);
    }
    if (line.contains('\r')) return fail(ReadError::BadRequest), false;
    clean.append(line);
  }

  // 1. The request line: method, target, version, separated by one space.
  const QList<QByteArray> parts = clean.first().split(' ');
  // A double space or a trailing blank adds an empty part, so the request line is a 400.
  if (parts.size() != 3) return fail(ReadError::BadRequest), false;
  const QByteArray& method = parts[0];
  const QByteArray& target = parts[1];
  const QByteArray& version = parts[2];
  if (!IsToken(method) || target.isEmpty()) return fail(ReadError::BadRequest), false;
  if (!version.startsWith("HTTP/") || version.size() != 8 || version[6] != '.' ||
      version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9')
    return fail(ReadError::BadRequest), false;
  // Well-formed versions other than 1.x get 505, while every HTTP/1.x minor is accepted.
  if (version[5] != '1') return fail(ReadError::VersionNotSupported), false;
  m_request.method = method;
  m_request.minorVersion = version[7] - '0';
  m_request.target = target;

  // 2. The target: origin form, or absolute form as a proxy would send it.
  for (char c : target) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7E) return fail(ReadError::BadRequest), false;
  }
  QByteArray pathAndQuery = target;
  if (!target.startsWith('/')) {
    const qsizetype scheme = target.indexOf("://");
    const QByteArray schemeName = scheme > 0 ? target.left(scheme).toLower() : QByteArray();
    if (schemeName != "http" && schemeName != "https") return fail(ReadError::BadRequest), false;
    const qsizetype slash = target.indexOf('/', scheme + 3);
    pathAndQuery = slash < 0 ? QByteArray("/") : target.mid(slash);
  }
  const qsizetype fragment = pathAndQuery.indexOf('#');
  if (fragment >= 0) pathAndQuery.truncate(fragment);
  const qsizetype question = pathAndQuery.indexOf('?');
  const QByteArray rawPath = question < 0 ? pathAndQuery : pathAndQuery.left(question);
  m_request.query = question < 0 ? QByteArray() : pathAndQuery.mid(question + 1);
  const std::optional<QByteArray> path = PercentDecode(rawPath);
  // The first raw byte is '/', which decoding leaves alone, so the path keeps its leading slash.
  if (!path || path->contains('\0')) return fail(ReadError::BadRequest), false;
  m_request.path = *path;

  // 3. Header fields: "name: value", no folding, no blank before the colon.
  if (clean.size() - 1 > m_limits.maxHeaderFields) return fail(ReadError::HeaderFieldsTooLarge), false;
  qint64 contentLength = -1;
  int hosts = 0;
  bool chunked = false;
  for (qsizetype i = 1; i < clean.size(); ++i) {
    const QByteArray& line = clean[i];
    const qsizetype colon = line.indexOf(':');
    // This also refuses an empty name and a folded continuation line, because a leading blank, or
    // a blank before the colon, makes the name a non-token.
    if (colon <= 0) return fail(ReadError::BadRequest), false;
    const QByteArray name = line.left(colon);
    if (!IsToken(name)) return fail(ReadError::BadRequest), false;
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (!IsFieldValue(value)) return fail(ReadError::BadRequest), false;
    if (EqualsNoCase(name, "content-length")) {
      const qint64 n = ParseContentLength(value);
      if (n < 0 || (contentLength >= 0 && n != contentLength)) return fail(ReadError::BadRequest), false;
      contentLength = n;
    } else if (EqualsNoCase(name, "transfer-encoding")) {
      // Any Transfer-Encoding value counts, whatever coding it names.
      chunked = true;
    } else if (EqualsNoCase(name, "host")) {
      ++hosts;
    }
    m_request.headers.append({name, value});
  }
  // A length and a transfer coding together is how requests are smuggled
  // past proxies; refuse it outright.
  if (chunked && contentLength >= 0) return fail(ReadError::BadRequest), false;
  if (chunked) return fail(ReadError::LengthRequired), false;
  // HTTP/1.1 needs exactly one Host; HTTP/1.0 may omit it but not repeat it.
  if (hosts > 1 || (hosts == 0 && m_request.minorVersion >= 1)) return fail(ReadError::BadRequest), false;
  const bool sendsBody = method == "POST" || method == "PUT" || method == "PATCH";
  if (sendsBody && contentLength < 0) return fail(ReadError::LengthRequired), false;
  // Other methods without Content-Length have no body, so the length becomes 0.
  m_bodyLength = qMax<qint64>(0, contentLength);
  return true;
}

}  // namespace server::http
