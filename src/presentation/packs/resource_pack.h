// ResourcePack: a file of named pictures and sounds that the program reads
// optional card designs, backs, backgrounds and the second designs from. The
// files keep their published names ("ZelCards06A.dll", "ZelBackG03.dll", ...)
// so that settings, buttons and messages name them as users know them, but
// their content is this simple container, not a Windows library.
//
// Layout (all integers little-endian):
//
//   header, 24 bytes:
//     0  magic      8 bytes  'R' 'V' 'P' 'K' 0D 0A 1A 0A
//     8  version    u16      1
//    10  reserved   u16      0
//    12  count      u32      number of entries, at most kMaxEntries
//    16  tableSize  u32      bytes of the entry table that follows the header
//    20  tableCrc   u32      CRC-32 of the entry table
//   entry table, `count` entries one after another:
//     nameLength u8 (1..kMaxNameLength), name (printable ASCII, no blank),
//     kind u8 (PackEntryKind), offset u64, length u64, crc u32 (CRC-32 of data)
//   data: each entry's bytes at its offset, after the table.
//
// Reading trusts nothing: open() checks the header, the table's CRC, every
// name (unique without regard to case) and that every entry's bytes lie
// within the file after the table; read() checks the entry's CRC. Any fault
// makes open() or read() fail with an error text; no input can make them
// read outside the file or allocate more than the file holds.
//
// A ResourcePack keeps its file open from open() until it is destroyed or
// close() is called; the loaders hold one only for the duration of a load.
// Not thread-safe; one object per thread.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace presentation {

enum class PackEntryKind : std::uint8_t {
  Data = 0,
  Png = 1,
  Jpeg = 2,
  Gif = 3,
  Bmp = 4,
  Wav = 5,
  Text = 6,
};

struct PackEntry {
  QString name;
  PackEntryKind kind = PackEntryKind::Data;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::uint32_t crc = 0;
};

namespace pack_format {
inline constexpr char kMagic[8] = {'R', 'V', 'P', 'K', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr int kHeaderSize = 24;
inline constexpr std::uint32_t kMaxEntries = 65535;
inline constexpr int kMaxNameLength = 64;
inline constexpr std::uint32_t kMaxTableSize = 16u * 1024 * 1024;
// No single picture or sound of the program comes near this; a larger entry
// is a damaged or hostile file.
inline constexpr std::uint64_t kMaxEntryLength = 256ull * 1024 * 1024;
}  // namespace pack_format

// Whether `name` may name an entry: 1..kMaxNameLength printable ASCII
// characters without blanks.
bool ValidPackEntryName(const QString& name);

// CRC-32 (the zlib polynomial) of some bytes.
std::uint32_t PackCrc32(const QByteArray& bytes);

class ResourcePack {
 public:
  ResourcePack() = default;
  ~ResourcePack() = default;
  ResourcePack(const ResourcePack&) = delete;
  ResourcePack& operator=(const ResourcePack&) = delete;

  // Opens the file and checks its header and table. False with error() set
  // when the file is missing, unreadable, not a pack, damaged or truncated.
  bool open(const QString& path);
  // The same over a device that is open for reading and allows seeking (a
  // QBuffer of downloaded bytes, say). The device is not owned and must
  // outlive this object or the next close().
  bool open(QIODevice* device);
  void close();
  bool isOpen() const { return m_device != nullptr; }

  const QString& error() const { return m_error; }
  const QString& path() const { return m_path; }

  // Entries in file order.
  const QVector<PackEntry>& entries() const { return m_entries; }
  QStringList names() const;
  // Lookup without regard to case; nullptr when absent.
  const PackEntry* find(const QString& name) const;
  bool contains(const QString& name) const { return find(name) != nullptr; }

  // The entry's bytes, checked against its CRC. False with error() set when
  // the entry is absent, cannot be read or is damaged; `out` is then cleared.
  bool read(const QString& name, QByteArray* out);

  // Reads every entry once; true when all of them are intact.
  bool verifyAll();

 private:
  bool fail(const QString& text);
  bool readTable();

  QFile m_file;
  QIODevice* m_device = nullptr;
  QString m_path;
  QString m_error;
  QVector<PackEntry> m_entries;
  QHash<QString, int> m_index;  // lower-case name -> position in m_entries
};

// Collects entries and writes a pack atomically (a temporary file renamed over
// the target, so a reader never sees half a pack).
class PackWriter {
 public:
  // False when the name is invalid or already taken (without regard to case).
  bool add(const QString& name, PackEntryKind kind, const QByteArray& data);
  int size() const { return static_cast<int>(m_entries.size()); }
  bool contains(const QString& name) const;

  // The whole file's bytes.
  QByteArray build() const;
  // Writes build() to `path` atomically; false with `error` set on failure.
  bool write(const QString& path, QString* error = nullptr) const;

 private:
  struct Item {
    QString name;
    PackEntryKind kind;
    QByteArray data;
  };
  QVector<Item> m_entries;
  QHash<QString, int> m_index;
};

// The kind a file's name suggests by its ending (.png, .jpg, .jpeg, .gif,
// .bmp, .wav, .txt); Data for anything else.
PackEntryKind PackEntryKindForFile(const QString& fileName);

}  // namespace presentation
