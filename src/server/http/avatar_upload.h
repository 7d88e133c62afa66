// The player picture upload: reading the form and making the picture safe.
//
// The upload is one POST of "multipart/form-data" with three fields:
//   "nick"      the account nick (UTF-8 text)
//   "password"  the account password (UTF-8 text)
//   "picture"   the picture file, a JPEG
// for example: curl -F nick=Ivan -F password=secret -F picture=@me.jpg
//              http://127.0.0.1:8064/rivlet/avatar-upload
// Other fields are ignored; a field given twice is refused.
//
// Whatever the client sent, only a JPEG this server has decoded and encoded
// again is ever stored: the bytes must start with the JPEG signature, the
// declared size must be sane, the picture must decode, and it is written
// anew (scaled down when large), so no foreign bytes (comments, metadata,
// trailing payloads) reach the avatar store.
//
// Pure functions; QImage needs no GUI application object.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "server/http/request_reader.h"

namespace server::http {

struct AvatarUpload {
  QString nick;
  QString password;
  QByteArray picture;  // as sent; pass it through NormaliseJpeg
};

// The form fields of an upload request, or nothing when the body is not a
// well-formed multipart form with all three fields.
std::optional<AvatarUpload> ParseAvatarUpload(const Request& request);

// Pictures larger than this on either side are scaled down before storing.
inline constexpr int kAvatarMaxSide = 512;
// A declared size beyond this is refused without decoding (a small file can
// claim an enormous picture).
inline constexpr int kAvatarMaxDeclaredSide = 8192;

// The picture re-encoded as a baseline JPEG, or nothing when `bytes` is not a
// decodable JPEG of a sane size.
std::optional<QByteArray> NormaliseJpeg(const QByteArray& bytes);

}  // namespace server::http
