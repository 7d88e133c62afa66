/*
 * Parses the picture upload form and re-encodes its picture. ParseAvatarUpload walks the multipart
 * body from delimiter to delimiter. It reads each part's field name through HeaderParameter and
 * keeps each of the three known fields once. NormaliseJpeg then checks the signature and the
 * declared size before decoding, and writes a new JPEG from the decoded pixels.
 */
#include "server/http/avatar_upload.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace server::http {
namespace {

// The value of parameter `name` in a header value such as
// `form-data; name="nick"; filename="a.jpg"`, quotes removed.
std::optional<QByteArray> HeaderParameter(const QByteArray& value, const QByteArray& name) {
  // Parts are split on ';' and trimmed, and the first part whose name matches wins. Names are
  // compared lowercased, so `name` must be given in lowercase. Parts without '=' or with nothing
  // before it, such as "form-data", are skipped.
  for (const QByteArray& raw : value.split(';')) {
    const QByteArray part = raw.trimmed();
    const qsizetype eq = part.indexOf('=');
    if (eq <= 0 || part.left(eq).trimmed().toLower() != name) continue;
    QByteArray v = part.mid(eq + 1).trimmed();
    // Quotes are removed only when the value both starts and ends with one.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
    return v;
  }
  return std::nullopt;
}

}  // namespace

std::optional<AvatarUpload> ParseAvatarUpload(const Request& request) {
  const QByteArray type = request.header("content-type");
  if (!type.trimmed().toLower().startsWith("multipart/form-data")) return std::nullopt;
  const std::optional<QByteArray> boundary = HeaderParameter(type, "boundary");
  // A boundary must be 1..70 bytes long.
  if (!boundary || boundary->isEmpty() || boundary->size() > 70) return std::nullopt;

  const QByteArray& body = request.body;
  const QByteArray delimiter = "--" + *boundary;
  // The body starts with the first delimiter (a preamble is allowed by the
  // format but no client of ours sends one).
  qsizetype pos = body.indexOf(delimiter);
  if (pos < 0) return std::nullopt;
  std::optional<QByteArray> nick, password, picture;
  while (true) {
    // After each delimiter comes either "--" (the closing delimiter, which ends the loop) or CRLF
    // and a part; anything else refuses the whole body.
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") break;  // the closing delimiter
    if (body.mid(pos, 2) != "\r\n") return std::nullopt;
    pos += 2;
    // A part's head ends at the first blank line. Its content runs up to the CRLF before the next
    // delimiter, so that CRLF belongs to the delimiter, not to the content.
    const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
    if (headEnd < 0) return std::nullopt;
    const QByteArray partHead = body.mid(pos, headEnd - pos);
    const qsizetype contentStart = headEnd + 4;
    const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
    if (next < 0) return std::nullopt;
    const QByteArray content = body.mid(contentStart, next - contentStart);

    std::optional<QByteArray> fieldName;
    for (const QByteArray& line : partHead.split('\n')) {
      const QByteArray l = line.trimmed();
      const qsizetype colon = l.indexOf(':');
      // Only the Content-Disposition line supplies the name; when several such lines are present,
      // the last one wins.
      if (colon > 0 && l.left(colon).trimmed().toLower() == "content-disposition")
        fieldName = HeaderParameter(l.mid(colon + 1), "name");
    }
    if (!fieldName) return std::nullopt;
    // `take` refuses a field already seen; names other than the three are skipped.
    auto take = [&](std::optional<QByteArray>& slot) {
      if (slot) return false;
      slot = content;
      return true;
    };
    if (*fieldName == "nick" && !take(nick)) return std::nullopt;
    if (*fieldName == "password" && !take(password)) return std::nullopt;
    if (*fieldName == "picture" && !take(picture)) return std::nullopt;
    // Steps over the CRLF so that pos lands on the delimiter, which the next pass skips first.
    pos = next + 2;
  }
  if (!nick || !password || !picture) return std::nullopt;
  // Nick and password are decoded as UTF-8; the picture bytes stay as sent.
  return AvatarUpload{QString::fromUtf8(*nick), QString::fromUtf8(*password), *picture};
}

std::optional<QByteArray> NormaliseJpeg(const QByteArray& bytes) {
  // Fewer than four bytes, or a start other than FF D8 FF, is refused before any decoding.
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xD8 || static_cast<unsigned char>(bytes[2]) != 0xFF)
    return std::nullopt;
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  QImageReader reader(&in, "jpeg");
  // The format is fixed to JPEG instead of being guessed from the content.
  reader.setDecideFormatFromContent(false);
  // size() reads the declared dimensions without decoding the pixels; an invalid size, or one over
  // 8192 on either side, is refused.
  const QSize declared = reader.size();
  if (!declared.isValid() || declared.width() > kAvatarMaxDeclaredSide ||
      declared.height() > kAvatarMaxDeclaredSide)
    return std::nullopt;
  if (declared.width() > kAvatarMaxSide || declared.height() > kAvatarMaxSide)
    reader.setScaledSize(declared.scaled(kAvatarMaxSide, kAvatarMaxSide, Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  // JPEG has no alpha, so an image with alpha is converted first.
  if (image.hasAlphaChannel()) image = image.convertToFormat(QImage::Format_RGB32);

  QByteArray out;
  QBuffer outBuffer(&out);
  outBuffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&outBuffer, "jpeg");
  writer.setQuality(90);
  // Encoded at quality 90 into a fresh buffer; a failed encode gives nothing.
  if (!writer.write(image)) return std::nullopt;
  return out;
}

}  // namespace server::http
