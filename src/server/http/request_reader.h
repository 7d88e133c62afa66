// A strict, incremental reader of HTTP/1.1 requests.
//
// The reader is fed bytes as they arrive from a socket and yields one request
// at a time. It never holds more than the header cap plus the body cap of the
// request it is reading: sizes are checked on the request line, on every
// header line and on Content-Length before a body byte is accepted, so a
// hostile peer cannot make it buffer more than the caps. Only what the game
// and ordinary tools send is understood: a request line, header fields and a
// Content-Length body. Chunked bodies are refused (411), obsolete line
// folding and malformed fields are refused (400).
//
// After an error the reader stays in the error state; the connection answers
// with the error's status and closes. Bytes after a complete request (a
// pipelined next request) stay buffered until takeRequest() is called.
//
// Plain value class, no Qt event loop, no sockets: usable from tests and the
// fuzz target as is. Not thread-safe (one reader per connection).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>
#include <optional>

namespace server::http {

// One header field as received: the name as sent (compare it without case)
// and the value with surrounding blanks removed.
using HeaderField = QPair<QByteArray, QByteArray>;

struct Request {
  QByteArray method;   // "GET", "POST", ... (case-sensitive token)
  QByteArray target;   // the request target as sent
  QByteArray path;     // percent-decoded path bytes, always starting with "/"
  QByteArray query;    // the text after "?", not decoded
  int minorVersion = 1;  // HTTP/1.<minor>
  QList<HeaderField> headers;
  QByteArray body;

  // The first field named `name` (ASCII case-insensitive), or a null array.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
  // Whether the peer wants the connection kept after this request.
  bool keepAlive() const;
};

struct ReaderLimits {
  int maxHeaderBytes = 8 * 1024;   // request line and header fields together
  int maxHeaderFields = 64;
  // The largest body any route accepts; the per-route cap comes from
  // `bodyCap` below when set.
  qint64 maxBodyBytes = 1024 * 1024;
};

// Why a request was refused; the value is the HTTP status to answer with.
enum class ReadError {
  None = 0,
  BadRequest = 400,            // malformed request line, header or length
  LengthRequired = 411,        // a body without Content-Length (chunked)
  PayloadTooLarge = 413,       // Content-Length over the route's cap
  UriTooLong = 414,            // request line alone over the header cap
  HeaderFieldsTooLarge = 431,  // header section over the cap
  VersionNotSupported = 505,   // not HTTP/1.0 or HTTP/1.1
};

class RequestReader {
 public:
  // Called once the header section of a request is complete, before any body
  // byte is accepted: returns the body cap for this request (its route's), so
  // an upload route may take more than a service call. Unset: the limit's
  // maxBodyBytes applies.
  using BodyCap = std::function<qint64(const Request& head)>;

  explicit RequestReader(ReaderLimits limits = {}, BodyCap bodyCap = {});

  // Appends received bytes and reads as far as they go. Once the reader has
  // failed, further bytes are dropped.
  void feed(const QByteArray& bytes);

  // A complete request is ready.
  bool hasRequest() const { return m_state == State::Complete; }
  // Takes the complete request and starts on the next one with the bytes
  // already buffered.
  Request takeRequest();

  ReadError error() const { return m_error; }
  // Some bytes of a request (not yet complete) have been received.
  bool inProgress() const;
  // Bytes held and not yet part of a returned request.
  qint64 bufferedBytes() const { return m_buffer.size(); }

 private:
  enum class State { Head, Body, Complete, Failed };

  void advance();
  bool parseHead(const QByteArray& head);
  void fail(ReadError e);

  ReaderLimits m_limits;
  BodyCap m_bodyCap;
  State m_state = State::Head;
  ReadError m_error = ReadError::None;
  QByteArray m_buffer;
  qsizetype m_scanFrom = 0;  // where the search for the blank line resumes
  qint64 m_bodyLength = 0;
  Request m_request;
};

// Decodes "%XX" escapes; returns nothing for a malformed escape.
std::optional<QByteArray> PercentDecode(const QByteArray& text);

}  // namespace server::http
