// Serving files of one folder under a path prefix, safely.
//
// A request path below the prefix names a file of the folder. Names are
// checked segment by segment before the file system is asked: "." and ".."
// segments, empty segments, hidden names (leading "."), backslashes and
// control characters are refused, and the resolved file must still lie
// inside the folder after symbolic links are followed. Files over the size
// cap are not served. Names arrive as percent-decoded bytes: UTF-8 when they
// are valid UTF-8, otherwise read as Windows-1251 (the game sends track
// names in its single-byte code page).
//
// Value class; reads the file system on each lookup (no cache), so files an
// operator adds are served at once.
#pragma once

#include <QByteArray>
#include <QString>

#include "server/http/response.h"

namespace server::http {

class StaticFolder {
 public:
  StaticFolder() = default;
  StaticFolder(QByteArray prefix, QString folder, qint64 maxFileSize);

  const QByteArray& prefix() const { return m_prefix; }
  bool matches(const QByteArray& path) const { return path.startsWith(m_prefix); }

  // The answer for `path` (which matches the prefix): the file streamed, or
  // 400 for a refused name, 404 for a missing or oversized file.
  Response lookUp(const QByteArray& path) const;

 private:
  QByteArray m_prefix;  // ends with "/"
  QString m_folder;
  qint64 m_maxFileSize = 0;
};

// A file's answer when it exists inside `folder` (canonical check) and is at
// most `maxFileSize` bytes; 404 otherwise.
Response ServeFile(const QString& filePath, qint64 maxFileSize);

// Content type by file name extension; octet-stream when unknown.
QByteArray ContentTypeFor(const QString& fileName);

// Checks one relative name ("a/b.mp3") for the refused forms; returns the
// name as text, or a null string when refused.
QString SafeRelativeName(const QByteArray& name);

}  // namespace server::http
