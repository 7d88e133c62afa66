/*
 * Exercises the pack format from both sides: PackWriter collects named, typed entries and writes a
 * file or builds bytes, and ResourcePack opens a pack from a path or a QIODevice, then lists,
 * finds and reads entries by case-insensitive name and checks their data. sampleWriter supplies a
 * small four-entry pack. tryAll pushes any bytes through a QBuffer and reports whether opening or
 * a read gave up first. The damage tests cut, flip, forge and randomly mutate packs, and each must
 * end in a refused open or a refused read, never in wrong data.
 */
#include "presentation/packs/resource_pack.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace presentation;

namespace {

// Covers all four entry kinds, a 3000-byte entry and an empty one. Each add is expected to
// succeed, so a refused name fails whichever test called this.
PackWriter sampleWriter() {
  PackWriter w;
  EXPECT_TRUE(w.add("Ch09Med", PackEntryKind::Png, QByteArray("png bytes")));
  EXPECT_TRUE(w.add("Fon02Re", PackEntryKind::Jpeg, QByteArray(3000, 'j')));
  EXPECT_TRUE(w.add("Empty", PackEntryKind::Data, QByteArray()));
  EXPECT_TRUE(w.add("WWrongs", PackEntryKind::Wav, QByteArray("\0\1\2\3", 4)));
  return w;
}

// Opens bytes as a pack and reads every entry; returns how far it got.
enum class Outcome { OpenFailed, ReadFailed, AllRead };
// The copy is needed because QBuffer takes a non-const array pointer, and the pack reads from a
// buffer that dies on return. A failed open must leave an error text and a failed read must leave
// the output empty, so bad bytes never reach a caller. Every good read must match the length in
// the table.
Outcome tryAll(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  ResourcePack pack;
  if (!pack.open(&buffer)) {
    EXPECT_FALSE(pack.error().isEmpty());
    return Outcome::OpenFailed;
  }
  QByteArray data;
  for (const PackEntry& e : pack.entries()) {
    if (!pack.read(e.name, &data)) {
      EXPECT_TRUE(data.isEmpty());
      return Outcome::ReadFailed;
    }
    EXPECT_EQ(std::uint64_t(data.size()), e.length);
  }
  return Outcome::AllRead;
}

}  // namespace

// The .dll ending is only a file name here. names() keeps the order in which entries were added.
TEST(ResourcePack, RoundTripThroughAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ZelCards06A.dll");
  QString error;
  ASSERT_TRUE(sampleWriter().write(path, &error)) << error.toStdString();

  ResourcePack pack;
  ASSERT_TRUE(pack.open(path)) << pack.error().toStdString();
  EXPECT_EQ(pack.names(), QStringList({"Ch09Med", "Fon02Re", "Empty", "WWrongs"}));
  QByteArray data;
  // Names are matched without regard to case.
  ASSERT_TRUE(pack.read("ch09med", &data));
  EXPECT_EQ(data, QByteArray("png bytes"));
  ASSERT_TRUE(pack.read("FON02RE", &data));
  EXPECT_EQ(data, QByteArray(3000, 'j'));
  ASSERT_TRUE(pack.read("Empty", &data));
  EXPECT_TRUE(data.isEmpty());
  ASSERT_TRUE(pack.read("WWrongs", &data));
  EXPECT_EQ(data, QByteArray("\0\1\2\3", 4));
  EXPECT_EQ(pack.find("fon02re")->kind, PackEntryKind::Jpeg);
  EXPECT_FALSE(pack.read("Missing", &data));
  EXPECT_TRUE(pack.verifyAll());
}

// These are refused: a name differing only in case, an empty name, a blank inside, 65 characters,
// and non-ASCII letters. A name of 64 characters is accepted, so two entries remain.
TEST(ResourcePack, WriterRefusesBadAndRepeatedNames) {
  PackWriter w;
  EXPECT_TRUE(w.add("Ob01Mo", PackEntryKind::Png, "x"));
  EXPECT_FALSE(w.add("OB01MO", PackEntryKind::Png, "y"));  // same without case
  EXPECT_FALSE(w.add("", PackEntryKind::Png, "x"));
  EXPECT_FALSE(w.add("two words", PackEntryKind::Png, "x"));
  EXPECT_FALSE(w.add(QString(65, 'a'), PackEntryKind::Png, "x"));
  EXPECT_FALSE(w.add(QString::fromUtf8("Рубашка"), PackEntryKind::Png, "x"));
  EXPECT_TRUE(w.add(QString(64, 'a'), PackEntryKind::Png, "x"));
  EXPECT_EQ(w.size(), 2);
}

TEST(ResourcePack, MissingFileAndNonPackAreReported) {
  QTemporaryDir dir;
  ResourcePack pack;
  EXPECT_FALSE(pack.open(dir.filePath("ZelBackG03.dll")));
  EXPECT_FALSE(pack.error().isEmpty());
  EXPECT_EQ(tryAll(QByteArray("MZ\x90\0 a Windows library, not ours")), Outcome::OpenFailed);
  EXPECT_EQ(tryAll(QByteArray()), Outcome::OpenFailed);
}

// Every way of cutting or damaging a pack is reported; nothing is read
// outside the bytes and damaged data never comes back as good.
TEST(ResourcePack, DamagedAndTruncatedPacksAreReported) {
  const QByteArray good = sampleWriter().build();
  ASSERT_EQ(tryAll(good), Outcome::AllRead);
  // As the forged header further down shows, the header is 24 bytes: eight of magic, four that
  // begin with the version byte at 8 and hold reserved bytes at 10 and 11, then four little-endian
  // bytes each of entry count, table size and table CRC. Only the low two bytes of the table size,
  // at 16 and 17, are read here.
  const int tableEnd = pack_format::kHeaderSize +
                       int(quint8(good[16]) | (quint8(good[17]) << 8));  // table size < 64 KiB
  struct Case {
    const char* what;
    QByteArray bytes;
    Outcome expected;
  };
  auto flipped = [&good](int at) {
    QByteArray b = good;
    b[at] = char(b[at] ^ 0x5A);
    return b;
  };
  // A cut inside the data already fails at open, so open checks each entry's span against the
  // size. A flipped last data byte still opens but fails on read, when that entry's data is
  // checked. Bytes after the last entry are ignored.
  const std::vector<Case> cases = {
      {"header only", good.left(pack_format::kHeaderSize), Outcome::OpenFailed},
      {"cut in the header", good.left(10), Outcome::OpenFailed},
      {"cut in the table", good.left(tableEnd - 5), Outcome::OpenFailed},
      {"cut in the data", good.left(good.size() - 10), Outcome::OpenFailed},
      {"bad magic", flipped(0), Outcome::OpenFailed},
      {"other version", flipped(8), Outcome::OpenFailed},
      {"reserved bits", flipped(10), Outcome::OpenFailed},
      {"huge count", flipped(15), Outcome::OpenFailed},
      {"table size", flipped(17), Outcome::OpenFailed},
      {"table byte", flipped(pack_format::kHeaderSize + 3), Outcome::OpenFailed},
      {"data byte", flipped(good.size() - 1), Outcome::ReadFailed},
      {"trailing garbage", good + QByteArray("extra"), Outcome::AllRead},
  };
  for (const Case& c : cases) EXPECT_EQ(tryAll(c.bytes), c.expected) << c.what;
}

TEST(ResourcePack, OffsetsOutsideTheFileAreRefusedEvenWithAValidTable) {
  // A hand-made table whose CRC is right but whose entry points past the end.
  QByteArray table;
  // One entry: name length 4, the name, the kind byte, then little-endian offset and length of
  // eight bytes each, then four zero bytes, 26 bytes in all.
  table.append(char(4)).append("Evil").append(char(PackEntryKind::Png));
  auto u64 = [&table](quint64 v) {
    for (int i = 0; i < 8; ++i) table.append(char((v >> (8 * i)) & 0xFF));
  };
  // 24 header bytes plus the 26-byte table gives 50.
  u64(24 + 26);               // offset: right after the table
  // Offset plus this length exceeds what 64 bits hold, so the open must refuse it however the sum
  // is formed.
  u64(0xFFFFFFFFFFFFFF00ull);  // length: absurd
  table.append(QByteArray(4, '\0'));
  QByteArray bytes(pack_format::kMagic, 8);
  bytes.append(char(1)).append(char(0)).append(QByteArray(2, '\0'));
  bytes.append(char(1)).append(QByteArray(3, '\0'));
  bytes.append(char(table.size())).append(QByteArray(3, '\0'));
  const quint32 crc = PackCrc32(table);
  for (int i = 0; i < 4; ++i) bytes.append(char((crc >> (8 * i)) & 0xFF));
  bytes.append(table);
  EXPECT_EQ(tryAll(bytes), Outcome::OpenFailed);
}

// Seeded random mutations of a real-sized pack: flips, cuts, insertions and
// overwrites. None may crash, hang or hand back bytes that fail their CRC.
TEST(ResourcePack, MutatedPacksNeverCrash) {
  // Forty entries of 50 to 323 bytes (50 + 39 × 7), so edits land in table and data alike.
  PackWriter w;
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(w.add(QStringLiteral("Entry%1").arg(i), PackEntryKind::Png,
                      QByteArray(50 + i * 7, char('a' + i % 26))));
  const QByteArray good = w.build();
  // A fixed seed makes every run replay the same 3000 mutations.
  std::mt19937 rng(20260501);
  int opened = 0, rejected = 0;
  for (int round = 0; round < 3000; ++round) {
    QByteArray b = good;
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && !b.isEmpty(); ++e) {
      const int at = int(rng() % std::uint32_t(b.size()));
      switch (rng() % 5) {
        case 0: b[at] = char(rng()); break;
        case 1: b.truncate(at); break;
        case 2: b.insert(at, QByteArray(1 + int(rng() % 16), char(rng()))); break;
        case 3: b.remove(at, 1 + int(rng() % 16)); break;
        default:  // an integer field set to an extreme
          for (int k = 0; k < 4 && at + k < b.size(); ++k) b[at + k] = char(0xFF);
      }
    }
    const Outcome o = tryAll(b);
    (o == Outcome::AllRead ? opened : rejected)++;
  }
  // tryAll already checks the rules for each outcome; here it is only required that some mutations
  // are refused.
  EXPECT_GT(rejected, 0);
}

// The ending is matched without regard to case, and an unknown ending gives Data.
TEST(ResourcePack, KindFollowsTheFileEnding) {
  EXPECT_EQ(PackEntryKindForFile("a.PNG"), PackEntryKind::Png);
  EXPECT_EQ(PackEntryKindForFile("a.jpeg"), PackEntryKind::Jpeg);
  EXPECT_EQ(PackEntryKindForFile("a.wav"), PackEntryKind::Wav);
  EXPECT_EQ(PackEntryKindForFile("a.rad"), PackEntryKind::Data);
}
