/*
 * Reads and writes the plain-text documents described in the header. Keyed values are found by
 * substring search, and pause markers are checked as bare text. The other documents are a CR LF
 * line list, a news marker and a numbered advert list. ReadServiceDirectory turns each key from
 * AllDirectoryKeys into a search text through KeyText and keeps only values that DecipherAddress
 * accepts. ComposeServiceDirectory writes the same keys back with enciphered values, and Clean
 * keeps written advert values free of the "##" terminator the reader searches for.
 */
#include "online/directory.h"

#include <QString>

#include <cstdio>

#include "online/wire.h"
#include "records/address_cipher.h"

namespace online {

namespace {

// Returns the bytes between the first occurrence of keyWithEquals and the next terminator, or up
// to the end of text when no terminator follows; found tells an absent key from an empty value.
// Example: in "StatPath=abc#", the key is at 0, start is 9 and "#" is at 12, so the result is
// "abc".
QByteArrayView ValueAfter(QByteArrayView text, QByteArrayView keyWithEquals, QByteArrayView terminator,
                          bool& found) {
  const qsizetype at = text.indexOf(keyWithEquals);
  found = at >= 0;
  if (!found) return {};
  const qsizetype start = at + keyWithEquals.size();
  qsizetype end = text.indexOf(terminator, start);
  if (end < 0) end = text.size();
  return text.sliced(start, end - start);
}

std::string Clean(std::string_view value, bool address) {
  std::string out;
  for (const char c : value) {
    if (c == '#') out += address ? "%23" : "_";
    else if (c == '\r' || c == '\n') out += ' ';
    else out += c;
  }
  return out;
}

// Zero-pads to three digits, so 7 gives "007"; every n used here is at most 999, so the width
// stays fixed.
std::string ThreeDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%03d", n);
  return buffer;
}

}  // namespace

const char* KeyText(DirectoryKey key) {
  switch (key) {
    case DirectoryKey::Records: return "WTGamesPatt";
    case DirectoryKey::Statistics: return "StatPath";
    case DirectoryKey::Account: return "AccPath";
    case DirectoryKey::Tournament: return "TourPath";
    case DirectoryKey::News: return "NewsPath";
    case DirectoryKey::Avatars: return "AvaPath";
    case DirectoryKey::Adverts: return "AdvPath";
    case DirectoryKey::Music: return "MusPath";
    case DirectoryKey::Radio: return "RadPath";
    case DirectoryKey::Packs: return "PackPath";
    case DirectoryKey::OwnAddress: return "IpPath";
  }
  return "";
}

const std::vector<DirectoryKey>& AllDirectoryKeys() {
  static const std::vector<DirectoryKey> keys = {
      DirectoryKey::Records, DirectoryKey::Statistics, DirectoryKey::Account, DirectoryKey::Tournament,
      DirectoryKey::News,    DirectoryKey::Avatars,    DirectoryKey::Adverts, DirectoryKey::Music,
      DirectoryKey::Radio,   DirectoryKey::Packs,      DirectoryKey::OwnAddress};
  return keys;
}

ServiceDirectory ReadServiceDirectory(bool fetched, QByteArrayView text) {
  ServiceDirectory d;
  if (!fetched) return d;
  // The pause keys are looked for anywhere in the text, with no "=" or "#" required after them.
  d.chatOn = !text.contains(QByteArrayView("CTGamesPause"));
  d.worldRecordsOn = !text.contains(QByteArrayView("WTGamesPause"));
  for (const DirectoryKey key : AllDirectoryKeys()) {
    // A paused service takes no new address.
    if (key == DirectoryKey::Records && !d.worldRecordsOn) continue;
    bool found = false;
    const QByteArray keyEq = QByteArray(KeyText(key)) + '=';
    // Surrounding whitespace, including line breaks, is trimmed; the stored value stays
    // enciphered, and deciphering only checks that it is usable.
    const std::string value = ValueAfter(text, keyEq, "#", found).toByteArray().trimmed().toStdString();
    if (found && records::DecipherAddress(value)) d.addresses[key] = value;
  }
  return d;
}

QByteArray ComposeServiceDirectory(const DirectoryContent& content) {
  QByteArray out;
  for (const auto& [key, plain] : content.plainAddresses)
    out += QByteArray(KeyText(key)) + '=' + QByteArray::fromStdString(records::EncipherAddress(plain)) + "#\r\n";
  if (content.worldRecordsPaused) out += "WTGamesPause#\r\n";
  if (content.chatPaused) out += "CTGamesPause#\r\n";
  return out;
}

std::string ReadOwnAddressReply(QByteArrayView utf8) {
  std::string out;
  QByteArray text = utf8.toByteArray();
  // LF is normalised first and then one trailing LF is dropped, so "a\r\nb\r\n" and "a\nb" both
  // yield "a\r\nb\r\n", while a lone newline yields an empty result.
  text.replace("\r\n", "\n");
  if (text.endsWith('\n')) text.chop(1);
  if (text.isEmpty()) return out;
  for (const QByteArray& line : text.split('\n')) {
    QByteArray l = line;
    if (l.endsWith('\r')) l.chop(1);
    out += l.toStdString() + "\r\n";
  }
  return out;
}

QByteArray ComposeOwnAddressReply(std::string_view address) {
  return QByteArray(address.data(), qsizetype(address.size())) + "\r\n";
}

int ReadNewsNumber(QByteArrayView utf8) {
  const QString text = QString::fromUtf8(utf8);
  const qsizetype at = text.indexOf(u"ZelNews");
  if (at < 0) return 0;
  // 7 skips "ZelNews"; up to five following characters are taken, fewer near the end of the text,
  // and anything StrictInteger gives no value for yields 0.
  const QByteArray digits = text.mid(at + 7, 5).toUtf8();
  return StrictInteger(digits).value_or(0);
}

QByteArray NewsMarker(int number) {
  char buffer[16];
  // Example: 42 gives "ZelNews00042"; the clamp keeps the number to five digits, so the buffer
  // always fits.
  std::snprintf(buffer, sizeof buffer, "ZelNews%05d", std::clamp(number, 0, 99999));
  return buffer;
}

std::optional<std::vector<Advert>> ReadAdvertList(QByteArrayView text) {
  const qsizetype at = text.indexOf(QByteArrayView("SecAdv0000="));
  if (at < 0) return std::nullopt;
  // 11 is the length of "SecAdv0000="; up to three characters after it are read, fewer when the
  // text ends sooner.
  const auto count = StrictInteger(text.sliced(at + 11).first(std::min<qsizetype>(3, text.size() - at - 11)));
  if (!count || *count <= 3) return std::nullopt;
  std::vector<Advert> adverts;
  for (int n = 1; n <= *count; ++n) {
    const QByteArray prefix = QByteArray("SecAdv") + QByteArray::fromStdString(ThreeDigits(n));
    Advert a;
    bool found = false;
    // Each field ends at the next "##"; a missing field leaves an empty string, and found is not
    // checked, so the advert is still added.
    a.picture = ValueAfter(text, prefix + "I=", "##", found).toByteArray().toStdString();
    a.name = ValueAfter(text, prefix + "N=", "##", found).toByteArray().toStdString();
    a.link = ValueAfter(text, prefix + "L=", "##", found).toByteArray().toStdString();
    adverts.push_back(std::move(a));
  }
  return adverts;
}

QByteArray ComposeAdvertList(const std::vector<Advert>& adverts) {
  const int count = int(std::min<size_t>(adverts.size(), 999));
  // Two adverts, for example, give the head "SecAdv0000=002##".
  QByteArray out = "SecAdv0000=" + QByteArray::fromStdString(ThreeDigits(count)) + "##\r\n";
  for (int n = 1; n <= count; ++n) {
    const Advert& a = adverts[size_t(n - 1)];
    const std::string prefix = "SecAdv" + ThreeDigits(n);
    out += QByteArray::fromStdString(prefix + "I=" + Clean(a.picture, true) + "##\r\n");
    out += QByteArray::fromStdString(prefix + "N=" + Clean(a.name, false) + "##\r\n");
    out += QByteArray::fromStdString(prefix + "L=" + Clean(a.link, true) + "##\r\n");
  }
  return out;
}

}  // namespace online
