/*
 * Maps a request path under a prefix to a file inside one folder and builds a file response for
 * it. lookUp strips the prefix, passes the rest through SafeRelativeName, resolves the name
 * against the folder's canonical path, and hands the canonical file path to ServeFile. ServeFile
 * checks for a readable regular file within the size cap and picks a content type from the
 * extension. Nothing is cached, so every lookup asks the file system again.
 */
#include "server/http/static_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "game/cp1251.h"

namespace server::http {

StaticFolder::StaticFolder(QByteArray prefix, QString folder, qint64 maxFileSize)
    : m_prefix(std::move(prefix)), m_folder(std::move(folder)), m_maxFileSize(maxFileSize) {
  // matches() and lookUp() rely on the trailing slash. Without it, the prefix "/musik" would also
  // match "/musikX/a", and mid(prefix.size()) would leave a leading "/" that becomes an empty
  // segment and a 400.
  if (!m_prefix.endsWith('/')) m_prefix += '/';
}

QString SafeRelativeName(const QByteArray& name) {
  if (name.isEmpty()) return {};
  for (const QByteArray& segment : name.split('/')) {
    // One leading-'.' test refuses ".", ".." and hidden names together. An empty segment catches
    // "a//b" and a leading or trailing slash.
    if (segment.isEmpty() || segment.startsWith('.')) return {};
    for (char c : segment) {
      const auto u = static_cast<unsigned char>(c);
      // Bytes 0x80 and above pass, since they may belong to either a UTF-8 or a Windows-1251 name.
      if (u < 0x20 || u == 0x7F || c == '\\') return {};
    }
  }
  // A stateless decoder makes hasError describe this name alone.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(name);
  // Invalid UTF-8, such as a lone byte 0xE0, makes the whole name be read again as Windows-1251.
  // The converted std::string is then taken as UTF-8 by fromStdString.
  if (utf8.hasError()) {
    const std::string decoded = game::FromCp1251(std::string_view(name.constData(), name.size()));
    text = QString::fromStdString(decoded);
  }
  return text;
}

Response StaticFolder::lookUp(const QByteArray& path) const {
  const QString name = SafeRelativeName(path.mid(m_prefix.size()));
  // A path equal to the prefix leaves an empty name, which is null too, so it answers 400.
  if (name.isNull()) return Response::Error(400);
  // canonicalFilePath is empty for a missing folder or an unset one, so either case answers 404.
  const QString root = QFileInfo(m_folder).canonicalFilePath();
  if (root.isEmpty()) return Response::Error(404);
  const QFileInfo file(QDir(root).filePath(name));
  // Empty when the file does not exist. The '/' appended to root keeps "/data/musik2/x" from
  // passing as inside "/data/musik".
  const QString canonical = file.canonicalFilePath();
  // A link out of the folder is as good as a "..".
  if (canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/'))) return Response::Error(404);
  return ServeFile(canonical, m_maxFileSize);
}

Response ServeFile(const QString& filePath, qint64 maxFileSize) {
  const QFileInfo info(filePath);
  // A file exactly maxFileSize bytes long is served. Directories fail isFile.
  if (!info.isFile() || !info.isReadable() || info.size() > maxFileSize) return Response::Error(404);
  Response r;
  // The response carries only the path and size; the bytes are read later, by whoever sends the
  // response.
  r.filePath = info.absoluteFilePath();
  r.fileSize = info.size();
  r.contentType = ContentTypeFor(info.fileName());
  return r;
}

QByteArray ContentTypeFor(const QString& fileName) {
  // suffix() is the text after the last dot, lowercased so "A.MP3" matches; "a.tar.gz" gives "gz",
  // which falls through to octet-stream.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == u"html" || ext == u"htm") return "text/html; charset=utf-8";
  if (ext == u"txt" || ext == u"rad") return "text/plain; charset=utf-8";
  if (ext == u"mp3") return "audio/mpeg";
  if (ext == u"ogg") return "audio/ogg";
  if (ext == u"jpg" || ext == u"jpeg") return "image/jpeg";
  if (ext == u"png") return "image/png";
  if (ext == u"gif") return "image/gif";
  if (ext == u"zip") return "application/zip";
  return "application/octet-stream";
}

}  // namespace server::http
