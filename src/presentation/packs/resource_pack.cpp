/*
 * Reads and writes a simple container of named byte blobs: a 24-byte header, a CRC-protected entry
 * table, then each entry's data. ResourcePack::open validates the header and parses the whole
 * table into m_entries and the lower-case m_index before any data is touched. read() later seeks
 * to one entry and checks its CRC. PackWriter collects items in add order and lays them out the
 * same way in build(), so its output is what readTable accepts. The little-endian helpers below
 * are shared by both directions.
 */
#include "presentation/packs/resource_pack.h"

#include <QSaveFile>

#include <zlib.h>

#include <cstring>

namespace presentation {

namespace {

using namespace pack_format;

// Size of one table entry besides its name.
constexpr int kEntryFixedSize = 1 + 1 + 8 + 8 + 4;

// Little-endian decoders; callers check lengths first so p always has enough bytes. Bytes 01 02
// give 0x0201.
std::uint16_t getU16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t getU32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

std::uint64_t getU64(const unsigned char* p) {
  return std::uint64_t(getU32(p)) | (std::uint64_t(getU32(p + 4)) << 32);
}

// Encoders append the low byte first, the mirror of the getters, so build() output decodes with
// them.
void putU16(QByteArray& out, std::uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

void putU32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

void putU64(QByteArray& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// Kinds are contiguous from Data (0) to Text (6), so a byte of 7 or more is rejected.
bool knownKind(std::uint8_t k) { return k <= std::uint8_t(PackEntryKind::Text); }

}  // namespace

// Every code unit must lie in 0x21..0x7E, so blanks, controls, DEL and non-ASCII fail; a valid
// name therefore converts to and from Latin-1 byte for byte, and its size() equals its byte count
// in the table.
bool ValidPackEntryName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaxNameLength) return false;
  for (QChar c : name) {
    const ushort u = c.unicode();
    if (u <= 0x20 || u >= 0x7F) return false;
  }
  return true;
}

std::uint32_t PackCrc32(const QByteArray& bytes) {
  // crc32(0, Z_NULL, 0) yields the start value; feeding chunks of at most 2^30 bytes continues the
  // same running CRC, and an empty array returns the start value.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most uInt at a time.
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const uInt chunk = left > (1 << 30) ? uInt(1 << 30) : uInt(left);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(p), chunk);
    p += chunk;
    left -= chunk;
  }
  return std::uint32_t(crc);
}

PackEntryKind PackEntryKindForFile(const QString& fileName) {
  // Only the lower-cased ending counts: "Back.PNG" gives Png, "a.png.bak" gives Data.
  const QString lower = fileName.toLower();
  if (lower.endsWith(QLatin1String(".png"))) return PackEntryKind::Png;
  if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
    return PackEntryKind::Jpeg;
  if (lower.endsWith(QLatin1String(".gif"))) return PackEntryKind::Gif;
  if (lower.endsWith(QLatin1String(".bmp"))) return PackEntryKind::Bmp;
  if (lower.endsWith(QLatin1String(".wav"))) return PackEntryKind::Wav;
  if (lower.endsWith(QLatin1String(".txt"))) return PackEntryKind::Text;
  return PackEntryKind::Data;
}

// ---------------------------------------------------------------------------
// Reading

bool ResourcePack::fail(const QString& text) {
  // Stores the message and returns false so callers can write return fail(...).
  m_error = text;
  return false;
}

// Nulling m_device makes isOpen() false; clearing m_entries invalidates pointers from find().
// m_error and m_path are kept so a failed open can still be reported.
void ResourcePack::close() {
  m_device = nullptr;
  m_file.close();
  m_entries.clear();
  m_index.clear();
}

bool ResourcePack::open(const QString& path) {
  // Closing first drops any previous pack, so a failed open never leaves old entries visible.
  close();
  m_path = path;
  m_error.clear();
  m_file.setFileName(path);
  if (!m_file.exists()) return fail(QStringLiteral("the file does not exist"));
  if (!m_file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("cannot open the file: %1").arg(m_file.errorString()));
  // m_device points at the owned file only once it opened; readTable works on m_device for both
  // overloads.
  m_device = &m_file;
  return readTable();
}

bool ResourcePack::open(QIODevice* device) {
  close();
  m_path.clear();
  m_error.clear();
  // readTable and read() seek, so sequential devices are refused here rather than failing
  // mid-parse.
  if (!device || !device->isOpen() || !device->isReadable() || device->isSequential())
    return fail(QStringLiteral("the device cannot be read at random"));
  m_device = device;
  return readTable();
}

bool ResourcePack::readTable() {
  // Closes before recording the error, so a pack that fails validation is not left half-open with
  // partial entries, while error() still holds the reason.
  auto bad = [this](const QString& text) {
    close();
    return fail(text);
  };

  const qint64 fileSize = m_device->size();
  if (fileSize < kHeaderSize) return bad(QStringLiteral("too short for a pack"));
  if (!m_device->seek(0)) return bad(QStringLiteral("cannot read the header"));
  const QByteArray header = m_device->read(kHeaderSize);
  if (header.size() != kHeaderSize) return bad(QStringLiteral("cannot read the header"));
  const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
  // Header layout: magic at 0, version at 8, reserved at 10, count at 12, table size at 16, table
  // CRC at 20.
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0) return bad(QStringLiteral("not a pack"));
  if (getU16(h + 8) != kVersion)
    return bad(QStringLiteral("unknown pack version %1").arg(getU16(h + 8)));
  if (getU16(h + 10) != 0) return bad(QStringLiteral("damaged header"));
  const std::uint32_t count = getU32(h + 12);
  const std::uint32_t tableSize = getU32(h + 16);
  const std::uint32_t tableCrc = getU32(h + 20);
  // These limits are checked before the table is read, so the read below never asks for more than
  // the file holds or kMaxTableSize.
  if (count > kMaxEntries) return bad(QStringLiteral("too many entries"));
  if (tableSize > kMaxTableSize || qint64(tableSize) > fileSize - kHeaderSize)
    return bad(QStringLiteral("the entry table runs past the end of the file"));
  // Every entry needs at least its fixed part and one name byte.
  if (std::uint64_t(count) * (kEntryFixedSize + 1) > tableSize)
    return bad(QStringLiteral("the entry table is too short for its entries"));

  const QByteArray table = m_device->read(tableSize);
  if (table.size() != qsizetype(tableSize)) return bad(QStringLiteral("cannot read the table"));
  // The CRC covers the whole table and is checked before any entry is parsed.
  if (PackCrc32(table) != tableCrc) return bad(QStringLiteral("the entry table is damaged"));

  // Data may not start inside the header or table; entries are checked against this.
  const std::uint64_t dataStart = std::uint64_t(kHeaderSize) + tableSize;
  const std::uint64_t size = std::uint64_t(fileSize);
  const auto* t = reinterpret_cast<const unsigned char*>(table.constData());
  std::uint32_t pos = 0;
  m_entries.reserve(int(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    if (tableSize - pos < 1) return bad(QStringLiteral("the entry table is truncated"));
    const int nameLength = t[pos];
    if (nameLength < 1 || nameLength > kMaxNameLength)
      return bad(QStringLiteral("entry %1 has a bad name length").arg(i));
    // An entry takes 1 + nameLength + 21 bytes: a name of 8 characters takes 30. The check
    // precedes reading the fixed fields at f.
    if (std::uint64_t(tableSize - pos) < std::uint64_t(1 + nameLength + kEntryFixedSize - 1))
      return bad(QStringLiteral("the entry table is truncated"));
    PackEntry e;
    e.name = QString::fromLatin1(reinterpret_cast<const char*>(t + pos + 1), nameLength);
    if (!ValidPackEntryName(e.name)) return bad(QStringLiteral("entry %1 has a bad name").arg(i));
    const unsigned char* f = t + pos + 1 + nameLength;
    if (!knownKind(f[0])) return bad(QStringLiteral("entry %1 has an unknown kind").arg(e.name));
    e.kind = PackEntryKind(f[0]);
    e.offset = getU64(f + 1);
    e.length = getU64(f + 9);
    e.crc = getU32(f + 17);
    pos += std::uint32_t(1 + nameLength + kEntryFixedSize - 1);
    if (e.length > kMaxEntryLength) return bad(QStringLiteral("entry %1 is too large").arg(e.name));
    // offset > size is tested first, so size - offset cannot wrap; a zero-length entry exactly at
    // the end of the file passes.
    if (e.offset < dataStart || e.offset > size || e.length > size - e.offset)
      return bad(QStringLiteral("entry %1 lies outside the file").arg(e.name));
    // The key is lower-cased, so "A.png" and "a.PNG" count as the same entry.
    const QString key = e.name.toLower();
    if (m_index.contains(key)) return bad(QStringLiteral("entry %1 appears twice").arg(e.name));
    m_index.insert(key, int(m_entries.size()));
    m_entries.push_back(e);
  }
  // After count entries, pos must land exactly on tableSize.
  if (pos != tableSize) return bad(QStringLiteral("the entry table has trailing bytes"));
  return true;
}

QStringList ResourcePack::names() const {
  QStringList out;
  out.reserve(m_entries.size());
  for (const PackEntry& e : m_entries) out << e.name;
  return out;
}

const PackEntry* ResourcePack::find(const QString& name) const {
  const auto it = m_index.constFind(name.toLower());
  // The pointer refers into m_entries and is valid only until the next close() or open().
  return it == m_index.constEnd() ? nullptr : &m_entries[*it];
}

bool ResourcePack::read(const QString& name, QByteArray* out) {
  // out is cleared first, so every failure leaves it empty.
  out->clear();
  if (!isOpen()) return fail(QStringLiteral("the pack is not open"));
  const PackEntry* e = find(name);
  if (!e) return fail(QStringLiteral("no entry %1").arg(name));
  // The file may have changed size since open(); check again before reading.
  const qint64 fileSize = m_device->size();
  // The device may have changed since open(); a negative size is also rejected, and the same
  // wrap-free form as readTable is used.
  if (fileSize < 0 || e->offset > std::uint64_t(fileSize) ||
      e->length > std::uint64_t(fileSize) - e->offset)
    return fail(QStringLiteral("entry %1 lies outside the file").arg(e->name));
  if (!m_device->seek(qint64(e->offset)))
    return fail(QStringLiteral("cannot seek to %1").arg(name));
  QByteArray data = m_device->read(qint64(e->length));
  if (data.size() != qsizetype(e->length))
    return fail(QStringLiteral("entry %1 is truncated").arg(e->name));
  // out is replaced only after the CRC matches.
  if (PackCrc32(data) != e->crc) return fail(QStringLiteral("entry %1 is damaged").arg(e->name));
  *out = std::move(data);
  return true;
}

bool ResourcePack::verifyAll() {
  if (!isOpen()) return fail(QStringLiteral("the pack is not open"));
  QByteArray data;
  // Stops at the first bad entry, whose message read() has already put in error(); the buffer is
  // reused across entries.
  for (const PackEntry& e : m_entries)
    if (!read(e.name, &data)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Writing

bool PackWriter::add(const QString& name, PackEntryKind kind, const QByteArray& data) {
  // Applies the same limits readTable enforces, so every accepted item can be read back: valid
  // name, length, count, no duplicate ignoring case.
  if (!ValidPackEntryName(name)) return false;
  if (std::uint64_t(data.size()) > kMaxEntryLength) return false;
  if (m_entries.size() >= qsizetype(kMaxEntries)) return false;
  const QString key = name.toLower();
  if (m_index.contains(key)) return false;
  m_index.insert(key, int(m_entries.size()));
  m_entries.push_back({name, kind, data});
  return true;
}

bool PackWriter::contains(const QString& name) const { return m_index.contains(name.toLower()); }

QByteArray PackWriter::build() const {
  qsizetype tableSize = 0;
  // First pass sizes the table so data offsets are known before it is written. Two entries "a.png"
  // of 100 bytes and "b.wav" give a 54-byte table, offsets 78 and 178.
  for (const Item& item : m_entries) tableSize += 1 + item.name.size() + kEntryFixedSize - 1;
  std::uint64_t offset = std::uint64_t(kHeaderSize) + std::uint64_t(tableSize);

  QByteArray table;
  table.reserve(tableSize);
  for (const Item& item : m_entries) {
    // Valid names are ASCII, so toLatin1 gives one byte per character and matches the size counted
    // above.
    const QByteArray name = item.name.toLatin1();
    table.append(char(name.size()));
    table.append(name);
    table.append(char(item.kind));
    putU64(table, offset);
    putU64(table, std::uint64_t(item.data.size()));
    putU32(table, PackCrc32(item.data));
    offset += std::uint64_t(item.data.size());
  }

  QByteArray out;
  // offset now equals the final file size.
  out.reserve(qsizetype(offset));
  out.append(kMagic, sizeof kMagic);
  putU16(out, kVersion);
  // The reserved field must be zero, which readTable demands.
  putU16(out, 0);
  putU32(out, std::uint32_t(m_entries.size()));
  putU32(out, std::uint32_t(table.size()));
  putU32(out, PackCrc32(table));
  out.append(table);
  for (const Item& item : m_entries) out.append(item.data);
  return out;
}

bool PackWriter::write(const QString& path, QString* error) const {
  // QSaveFile writes to a temporary file and commit() renames it over path.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray bytes = build();
  // A short write or a failed commit is an error; the message is taken before cancelWriting
  // discards the temporary file.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

}  // namespace presentation
