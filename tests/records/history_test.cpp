/*
 * Exercises history files: the fixed-column record, trailer and totals lines, saving into numbered
 * files under History, validation by checksum, listing, choosing and reading back for display, and
 * a save that fails in a read-only folder. entry builds a one-match HistoryEntry. fileOf and put
 * lay down valid files with a given number of records, so tests can start from full, damaged or
 * edited files. Every line is built with the fixed kWhen, so expected text stays reproducible.
 */
#include "records/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "records/atomic_file.h"
#include "records/formats.h"
#include "records_test_util.h"

namespace records {
namespace {

using records_test::ReadBytes;
using records_test::TempFolder;
using records_test::WriteBytes;

const DateTime kWhen{2026, 12, 10, 9, 5, 33};

// matches is always 1 here, and ac becomes gameKind, which selects the kind column.
HistoryEntry entry(const std::string& name, int result = 25, double rating = 1.25, std::uint8_t ac = 0) {
  HistoryEntry h;
  h.player = name;
  h.matches = 1;
  h.result = result;
  h.rating = rating;
  h.gameKind = ac;
  return h;
}

// A valid file of `records` copies of one record line.
std::string fileOf(int records) {
  // n identical records, then the trailer, then the totals line computed over all lines before it,
  // joined by JoinLines.
  std::vector<std::string> lines(records, HistoryRecordLine(entry("Filler"), kWhen));
  lines.push_back(HistoryTrailerLine());
  lines.push_back(HistoryTotalsLine(lines));
  return JoinLines(lines);
}

// HistoryFilePath points inside the History folder, so the folder is created first.
void put(const TempFolder& dir, int number, const std::string& bytes) {
  std::filesystem::create_directories(dir / "History");
  WriteBytes(HistoryFilePath(dir.path(), number), bytes);
}

TEST(HistoryLines, TheExampleRecordTrailerAndTotals) {
  const std::string record = HistoryRecordLine(entry("Mr.X"), kWhen);
  EXPECT_EQ(record, "09:05" "10.12.2026" "Mr.X" + std::string(47, ' ') +
                        "  1" "        25" "      1,25" "L#########" "038340186201270");
  ASSERT_EQ(record.size(), 114u);
  const std::string trailer = HistoryTrailerLine();
  // The trailer is 3 characters plus 96 '#', also 99 characters before its checksum.
  EXPECT_EQ(trailer, "$r}" + std::string(96, '#') + "036350179401245");
  EXPECT_EQ(HistoryTotalsLine({record, trailer}), "000000746900000036560000002515");
  EXPECT_EQ(LineChecksum(record), record.substr(99));
}

TEST(HistoryLines, FieldsKeepTheirColumns) {
  struct Case {
    HistoryEntry h;
    std::string name, kon, result, rating, kind;
  };
  // Names are padded or cut to 51 characters, and the non-ASCII name is expected as one byte per
  // character. Kind values 0, 1, 2 and 3 give L, A, T and N.
  const Case cases[] = {
      {entry("Mr.X", -120, -0.5), std::string("Mr.X") + std::string(47, ' '), "  1", "      -120", "     -0,50", "L#########"},
      {entry("P", 0, 0, 3), std::string("P") + std::string(50, ' '), "  1", "         0", "      0,00", "N#########"},
      {entry(std::string(60, 'n'), 7, 99.99, 1), std::string(51, 'n'), "  1", "         7", "     99,99", "A#########"},
      {entry("Анна/Борис", 1, 1, 2), std::string("\xC0\xED\xED\xE0/\xC1\xEE\xF0\xE8\xF1") + std::string(41, ' '), "  1",
       "         1", "      1,00", "T#########"},
      // Numbers too wide for their fields are limited, never allowed to
      // push the checksum out of its place.
      {entry("x", INT_MIN, 1e9), std::string("x") + std::string(50, ' '), "  1", "-999999999", "999999,99", "L#########"},
      {entry("a\r\nb"), std::string("a  b") + std::string(47, ' '), "  1", "        25", "      1,25", "L#########"},
  };
  for (const auto& c : cases) {
    const std::string line = HistoryRecordLine(c.h, kWhen);
    ASSERT_EQ(line.size(), 114u) << c.h.player;
    EXPECT_EQ(line.substr(15, 51), c.name);
    EXPECT_EQ(line.substr(66, 3), c.kon);
    EXPECT_EQ(line.substr(69, 10), c.result);
    // The rating is compared through RightAligned, because the limited value "999999,99" is only
    // nine characters wide.
    EXPECT_EQ(line.substr(79, 10), RightAligned(c.rating, 10));
    EXPECT_EQ(line.substr(89, 10), c.kind);
  }
  HistoryEntry many = entry("k");
  many.matches = 5000;
  // 5000 matches do not fit three columns and are limited to 999.
  EXPECT_EQ(HistoryRecordLine(many, kWhen).substr(66, 3), "999");
  EXPECT_EQ(HistoryTime({2026, 1, 2, 23, 59, 0}), "23:59");
  EXPECT_EQ(HistoryDate({2026, 1, 2, 23, 59, 0}), "02.01.2026");
}

TEST(HistoryFiles, TheFirstSaveCreatesFileOneWithThreeLines) {
  TempFolder dir;
  const HistorySaveResult r = SaveHistory(dir.path(), {entry("Mr.X")}, kWhen);
  EXPECT_EQ(r.status, HistorySave::Ok);
  EXPECT_EQ(r.fileNumber, 1);
  const auto path = dir / "History" / "Rivlet2_I0001.hst";
  const std::string record = HistoryRecordLine(entry("Mr.X"), kWhen);
  // A fresh save writes Rivlet2_I0001.hst as the record, trailer and totals lines, each ended by
  // CR LF.
  EXPECT_EQ(ReadBytes(path), record + "\r\n" + HistoryTrailerLine() + "\r\n" +
                                 "000000746900000036560000002515\r\n");
  const HistoryCheck check = CheckHistoryFile(dir.path(), 1);
  EXPECT_TRUE(check.valid);
  EXPECT_EQ(check.records, 1);
  EXPECT_EQ(check.date.size(), 10u);
}

TEST(HistoryFiles, The841stMatchGoesToFileTwo) {
  TempFolder dir;
  // 839 records plus one make 840, and file 1 takes it. The 841st save starts file 2 and leaves
  // file 1 at 840.
  put(dir, 1, fileOf(839));
  EXPECT_EQ(SaveHistory(dir.path(), {entry("840th")}, kWhen).fileNumber, 1);
  EXPECT_EQ(CheckHistoryFile(dir.path(), 1).records, 840);
  EXPECT_EQ(SaveHistory(dir.path(), {entry("841st")}, kWhen).fileNumber, 2);
  EXPECT_EQ(CheckHistoryFile(dir.path(), 1).records, 840);
  EXPECT_EQ(CheckHistoryFile(dir.path(), 2).records, 1);
  const auto rows = ReadHistoryFile(dir.path(), 1);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->back().player.substr(0, 5), "840th");
}

TEST(HistoryFiles, AnyChangedCharacterOfARecordInvalidatesTheFile) {
  const std::string good = fileOf(3);
  ASSERT_TRUE(CheckHistoryBytes(good).valid);
  // 116 = 114 characters of the first record plus CR LF.
  const std::size_t second = 116;  // second record line, after "...\r\n"
  for (std::size_t pos = 0; pos < 99; ++pos) {
    std::string bad = good;
    // Swapping between 'x' and 'y' guarantees the character really changes at every one of the 99
    // checked positions.
    bad[second + pos] = bad[second + pos] == 'x' ? 'y' : 'x';
    EXPECT_FALSE(CheckHistoryBytes(bad).valid) << "position " << pos + 1;
  }
}

TEST(HistoryFiles, ADamagedFileIsReplacedUnderItsNumber) {
  TempFolder dir;
  put(dir, 1, fileOf(840));
  std::string damaged = fileOf(5);
  // Position 20 falls in the first record's name column, so file 2 fails its check.
  damaged[20] = 'Z';
  put(dir, 2, damaged);
  put(dir, 3, fileOf(2));

  const auto listed = ListHistoryFiles(dir.path());
  // Only file 1 is listed: the listing is expected to end at damaged file 2, although file 3 is
  // valid.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].label.substr(0, 11), "File I0001 ");
  EXPECT_EQ(ChooseHistoryFile(0, static_cast<int>(listed.size())), 1);

  // File 1 is full, so the save replaces damaged file 2 with one new record. After that, all three
  // files list.
  EXPECT_EQ(SaveHistory(dir.path(), {entry("New")}, kWhen).fileNumber, 2);
  const auto rows = ReadHistoryFile(dir.path(), 2);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front().player.substr(0, 3), "New");
  EXPECT_EQ(ListHistoryFiles(dir.path()).size(), 3u);
}

TEST(HistoryFiles, AnEditedChecksumColumnDoesNotPoisonTheNextSave) {
  // Positions 100..114 are not compared by the check; the totals of the next
  // save come from the characters themselves, so the file stays valid.
  TempFolder dir;
  std::string bytes = fileOf(2);
  // The edit overwrites five characters of the first record's checksum column.
  bytes.replace(99, 5, "99999");
  ASSERT_TRUE(CheckHistoryBytes(bytes).valid);
  put(dir, 1, bytes);
  EXPECT_EQ(SaveHistory(dir.path(), {entry("Next")}, kWhen).fileNumber, 1);
  EXPECT_TRUE(CheckHistoryFile(dir.path(), 1).valid);
  EXPECT_EQ(CheckHistoryFile(dir.path(), 1).records, 3);
}

TEST(HistoryFiles, ReadingBackForTheWindow) {
  TempFolder dir;
  EXPECT_TRUE(ListHistoryFiles(dir.path()).empty());
  EXPECT_EQ(ChooseHistoryFile(0, 0), -1);
  EXPECT_FALSE(ReadHistoryFile(dir.path(), 1));

  SaveHistory(dir.path(), {entry("Mr.X", -120, -0.5), entry("Me/You", 40, 2, 3), entry("Acc", 1, 1, 1),
                           entry("Tour", 2, 3, 2)},
              kWhen);
  const auto rows = ReadHistoryFile(dir.path(), 1);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 4u);
  const HistoryRow& r = rows->front();
  EXPECT_EQ(r.time, "09:05");
  EXPECT_EQ(r.date, "10.12.2026");
  EXPECT_EQ(r.player, "Mr.X" + std::string(47, ' '));
  EXPECT_EQ(r.games, "  1");
  EXPECT_EQ(r.result, "      -120");
  EXPECT_EQ(r.rating, "     -0,50");
  std::string words;
  for (const auto& row : *rows) words += std::string(KindWord(row.kind)) + " ";
  EXPECT_EQ(words, "Local Net Account Tourney ");
}

TEST(HistoryFiles, ChoosingTheShownFile) {
  struct Case {
    int chosen, lastValid, shown;
  };
  // An out-of-range choice such as 0 or 5 falls back to the last valid file, and -1 does too. A
  // choice in range is kept. With no valid file the result is -1.
  const Case cases[] = {{0, 3, 3}, {-1, 2, 2}, {2, 3, 2}, {5, 3, 3}, {2, 0, -1}, {0, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(ChooseHistoryFile(c.chosen, c.lastValid), c.shown) << c.chosen;
}

TEST(HistoryFiles, AReadOnlyFolderGivesTheHistoryMessageAndKeepsTheFile) {
  TempFolder dir;
  put(dir, 1, fileOf(2));
  const std::string original = ReadBytes(HistoryFilePath(dir.path(), 1));
  ::chmod((dir / "History").c_str(), 0555);
  const int code = records_test::RunUnprivileged([&] {
    const HistorySaveResult r = SaveHistory(dir.path(), {entry("x")}, kWhen);
    return r.status == HistorySave::Failed && r.message == Message::CantSaveHistory ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // The failed save must leave file 1 byte for byte as it was.
  EXPECT_EQ(ReadBytes(HistoryFilePath(dir.path(), 1)), original);
}

}  // namespace
}  // namespace records
