// libFuzzer target: whatever bytes a peer sends, cut into reads anywhere, the
// request reader must not crash, must never hold more than its caps, and
// must agree with itself on where requests start and end.
//
// Input: byte 0 picks the piece length of the reads (1..64); the rest is the
// peer's bytes. The same bytes fed whole must give the same requests and the
// same error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "server/http/request_reader.h"

namespace {

using server::http::ReadError;
using server::http::ReaderLimits;
using server::http::Request;
using server::http::RequestReader;

void Check(bool ok) {
  if (!ok) std::abort();
}

ReaderLimits Limits() {
  ReaderLimits l;
  l.maxHeaderBytes = 512;
  l.maxHeaderFields = 16;
  l.maxBodyBytes = 256;
  return l;
}

struct Outcome {
  QList<Request> requests;
  ReadError error = ReadError::None;
};

Outcome Run(const QByteArray& bytes, int piece) {
  const ReaderLimits limits = Limits();
  RequestReader reader(limits, [](const Request& head) -> qint64 { return head.path.size() % 2 ? 64 : 256; });
  Outcome out;
  for (qsizetype at = 0; at < bytes.size(); at += piece) {
    reader.feed(bytes.mid(at, piece));
    // Never more than a head and a body (plus one read) held.
    Check(reader.bufferedBytes() <= limits.maxHeaderBytes + limits.maxBodyBytes + piece + 4);
    while (reader.hasRequest()) {
      const Request r = reader.takeRequest();
      Check(r.path.startsWith('/'));
      Check(!r.path.contains('\0'));
      Check(r.body.size() <= limits.maxBodyBytes);
      Check(r.minorVersion == 0 || r.minorVersion == 1);
      out.requests.append(r);
    }
  }
  out.error = reader.error();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int piece = 1 + data[0] % 64;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const Outcome cut = Run(bytes, piece);
  const Outcome whole = Run(bytes, static_cast<int>(qMax<qsizetype>(1, bytes.size())));
  Check(cut.error == whole.error);
  Check(cut.requests.size() == whole.requests.size());
  for (qsizetype i = 0; i < cut.requests.size(); ++i) {
    Check(cut.requests[i].path == whole.requests[i].path);
    Check(cut.requests[i].body == whole.requests[i].body);
    Check(cut.requests[i].headers == whole.requests[i].headers);
  }
  return 0;
}
