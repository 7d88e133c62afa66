// What a route answers: a status, a content type and either bytes in memory
// or a file that the connection streams in pieces.
//
// Plain values. SerializeHead() writes the status line and header section;
// the connection adds Connection and Date handling through its arguments.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace server::http {

// The service replies are Windows-1251 text.
inline constexpr char kServiceContentType[] = "text/html; charset=windows-1251";

struct Response {
  int status = 200;
  QByteArray contentType = "text/plain; charset=utf-8";
  QByteArray body;
  // When set, the body is this file's content (`fileSize` bytes), streamed.
  QString filePath;
  qint64 fileSize = 0;
  QList<QPair<QByteArray, QByteArray>> extraHeaders;

  // A short text answer for an error status ("404 Not Found" and a line).
  static Response Error(int status);
  static Response Bytes(QByteArray body, QByteArray contentType);

  qint64 contentLength() const { return filePath.isEmpty() ? body.size() : fileSize; }
};

QByteArray ReasonPhrase(int status);

// The status line and headers, ending with the blank line.
QByteArray SerializeHead(const Response& response, bool keepAlive);

}  // namespace server::http
