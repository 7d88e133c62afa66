/*
 * Builds answers and their wire heads. Error() and Bytes() make in-memory bodies, and
 * SerializeHead() writes the status line with ReasonPhrase(), the fixed fields, any extra headers
 * and a Connection field chosen by the caller.
 */
#include "server/http/response.h"

namespace server::http {

QByteArray ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // An unlisted status still gets a reason text, so the status line always has three parts.
    default: return "Unknown";
  }
}

Response Response::Error(int status) {
  Response r;
  r.status = status;
  r.body = QByteArray::number(status) + ' ' + ReasonPhrase(status) + "\r\n";
  return r;
}

Response Response::Bytes(QByteArray body, QByteArray contentType) {
  Response r;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

QByteArray SerializeHead(const Response& response, bool keepAlive) {
  QByteArray head;
  head.reserve(160);
  head += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonPhrase(response.status) + "\r\n";
  head += "Server: rivlet2-server\r\n";
  if (!response.contentType.isEmpty()) head += "Content-Type: " + response.contentType + "\r\n";
  // Uses contentLength(), so a streamed file reports fileSize although the head holds no body
  // bytes. Extra headers follow exactly as given.
  head += "Content-Length: " + QByteArray::number(response.contentLength()) + "\r\n";
  for (const auto& [name, value] : response.extraHeaders) head += name + ": " + value + "\r\n";
  head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  head += "\r\n";
  return head;
}

}  // namespace server::http
