// Damaged, truncated and hostile files: the readers report them, never crash,
// and whatever they accept is safe to use.
#include <gtest/gtest.h>

#include <random>

#include "records/atomic_file.h"
#include "records/club.h"
#include "game/cp1251.h"
#include "records/history.h"
#include "records/settings.h"
#include "records_test_util.h"

namespace records {
namespace {

using records_test::ReadBytes;
using records_test::TempFolder;
using records_test::WriteBytes;

// Two members, one with a Cyrillic name, a negative rating and an empty password. The checksum
// must be recomputed after the rows change, or the club is invalid. JoinLines ends every line with
// CR LF.
std::string validClub() {
  ClubLines lines = InitialClubLines();
  lines[0] = BuildMemberLine("Anna", 2.5, 12, 80, EncodePassword("pw"));
  lines[1] = BuildMemberLine("Борис", -1.25, 3, -40, EncodePassword(""));
  UpdateClubChecksum(lines);
  return JoinLines({lines.begin(), lines.end()});
}

// Three records with results 25, 26 and 28, since the result grows by 0, 1 and 2. The totals line
// is built from all lines before it, so it must come last.
std::string validHistory() {
  HistoryEntry h;
  h.player = "Mr.X";
  h.result = 25;
  h.rating = 1.25;
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) {
    h.result += i;
    lines.push_back(HistoryRecordLine(h, {2026, 12, 10, 9, 5, 0}));
  }
  lines.push_back(HistoryTrailerLine());
  lines.push_back(HistoryTotalsLine(lines));
  return JoinLines(lines);
}

// The start-up check on file contents, in memory: the bulk cases below would
// otherwise spend their time on the disk.
ClubStatus clubStatusOf(const std::string& bytes) {
  // Any shape other than Ok counts as Damaged. The first club test below checks that CheckClubFile
  // on disk gives the same verdict.
  return ValidateClubLines(SplitLines(bytes)) == ClubShape::Ok ? ClubStatus::Ok : ClubStatus::Damaged;
}

// Whatever the check accepts can be used: rows, members and a store work and
// leave a valid club.
void useClub(const std::string& bytes) {
  // An accepted text must convert. The row, parse and password calls run only to show they survive
  // it; their results are unused.
  auto club = ToClubLines(SplitLines(bytes));
  ASSERT_TRUE(club);
  for (int i = 0; i < kMemberCount; ++i) {
    ClubRowText((*club)[i], 1);
    ClubRowText((*club)[i], 2);
    ParseMemberLine((*club)[i]);
    DecodePassword((*club)[i]);
  }
  // Storing, removing and a fresh checksum must leave a club that passes the check again.
  StoreMemberLine(*club, BuildMemberLine("X", 0, 30, 5, EncodePassword("")), true);
  RemoveMemberLine(*club, 2);
  UpdateClubChecksum(*club);
  ASSERT_EQ(ValidateClubLines({club->begin(), club->end()}), ClubShape::Ok);
}

// An accepted history file must be readable, take one more saved entry and still check as valid.
void useHistory(const TempFolder& dir) {
  ASSERT_TRUE(ReadHistoryFile(dir.path(), 1));
  HistoryEntry h;
  h.player = "Next";
  ASSERT_EQ(SaveHistory(dir.path(), {h}, {2026, 1, 1, 0, 0, 0}).status, HistorySave::Ok);
  ASSERT_TRUE(CheckHistoryFile(dir.path(), 1).valid);
}

// Every field must stay in its range after any input. Nick and city are counted in CP1251 bytes,
// at most 12 and 15.
void expectSaneSettings(const ProgramSettings& s) {
  EXPECT_TRUE(s.Language >= 0 && s.Language <= 9);
  EXPECT_TRUE(s.ClubTableMode == 1 || s.ClubTableMode == 2);
  EXPECT_TRUE(s.FlySpeed >= 1 && s.FlySpeed <= 6);
  EXPECT_TRUE(s.WindowSize >= 1 && s.WindowSize <= 5);
  EXPECT_TRUE(s.CaptionColour >= 1 && s.CaptionColour <= 7);
  EXPECT_TRUE(s.AuxDesign >= 1 && s.AuxDesign <= 3);
  EXPECT_TRUE(s.MenuDesign == 0 || s.MenuDesign == 1);
  EXPECT_TRUE(s.TableDesign == 0 || s.TableDesign == 1);
  EXPECT_TRUE(s.FaceDesign >= 0 && s.FaceDesign <= 47);
  EXPECT_TRUE(s.BackFamily >= 0 && s.BackFamily <= 12);
  EXPECT_TRUE(s.BackgroundPattern >= 0 && s.BackgroundPattern <= 10);
  EXPECT_TRUE(s.BackgroundColour >= 0 && s.BackgroundColour <= 6);
  for (int v : {s.ScaleLarge, s.ScaleSmall, s.ScaleSpecial1, s.ScaleSpecial2}) EXPECT_TRUE(v >= 50 && v <= 150);
  EXPECT_TRUE(s.GifSource == 1 || s.GifSource == 2);
  EXPECT_TRUE(s.GifDelay >= 10 && s.GifDelay <= 5000);
  EXPECT_LE(game::Cp1251Length(s.TopTenNick), 12u);
  EXPECT_LE(game::Cp1251Length(s.TopTenCity), 15u);
  EXPECT_TRUE(s.TopTenSex.empty() || s.TopTenSex == "M" || s.TopTenSex == "W");
  EXPECT_TRUE(s.TopTenCountry.empty() || ValidCountryCode(s.TopTenCountry));
}

// Applies one to four random edits: overwrite, insert, erase, cut at a position, or double or drop
// a whole line. The position is drawn once per edit from the current size, and is 0 once the bytes
// are empty.
std::string mutate(std::string bytes, std::mt19937& random) {
  const int edits = std::uniform_int_distribution<int>(1, 4)(random);
  for (int e = 0; e < edits; ++e) {
    const int kind = std::uniform_int_distribution<int>(0, 4)(random);
    const std::size_t at =
        bytes.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
    const char byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    switch (kind) {
      case 0: if (!bytes.empty()) bytes[at] = byte; break;
      case 1: bytes.insert(bytes.begin() + at, byte); break;
      case 2: if (!bytes.empty()) bytes.erase(at, 1); break;
      case 3: bytes.resize(at); break;
      // Rejoining turns every line end into CR LF and adds one after the last line, so this edit
      // can also change line ends.
      case 4: {  // a whole line doubled or dropped
        const auto lines = SplitLines(bytes);
        if (lines.empty()) break;
        auto copy = lines;
        const std::size_t i = at % lines.size();
        if (byte & 1) copy.insert(copy.begin() + i, lines[i]);
        else copy.erase(copy.begin() + i);
        bytes = JoinLines(copy);
        break;
      }
    }
  }
  return bytes;
}

// Ties the in-memory check used by the bulk cases to CheckClubFile. A good file passes; a 100-byte
// cut and 1 MiB of 'x' do not.
TEST(BadClubFiles, TheFileCheckAgreesWithTheContentsCheck) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  const std::string good = validClub();
  WriteBytes(path, good);
  EXPECT_EQ(CheckClubFile(path).status, ClubStatus::Ok);
  WriteBytes(path, good.substr(0, 100));
  EXPECT_EQ(CheckClubFile(path).status, ClubStatus::Damaged);
  WriteBytes(path, std::string(1 << 20, 'x'));
  EXPECT_EQ(CheckClubFile(path).status, ClubStatus::Damaged);
}

// With n = size − 2 the whole final CR LF is gone and the club is still Ok. With n = size − 1 a
// lone CR is left, which still ends the last line.
TEST(BadClubFiles, TruncatedAtEveryOffset) {
  const std::string good = validClub();
  for (std::size_t n = 0; n <= good.size(); ++n) {
    // Only the final line end may go missing.
    const ClubStatus expected = n + 2 >= good.size() ? ClubStatus::Ok : ClubStatus::Damaged;
    ASSERT_EQ(clubStatusOf(good.substr(0, n)), expected) << "cut at " << n;
  }
}

TEST(BadClubFiles, EveryByteReplaced) {
  const std::string good = validClub();
  const std::size_t line17 = good.size() - 30;  // where line 17 starts
  for (std::size_t at = 0; at < good.size(); ++at) {
    // good[at] ^ 1 always differs from the original; a listed byte equal to the original is
    // skipped.
    for (const char byte : {'\0', '\n', '\r', ' ', '#', '5', '\xFF', static_cast<char>(good[at] ^ 1)}) {
      if (byte == good[at]) continue;
      std::string bad = good;
      bad[at] = byte;
      const ClubStatus status = clubStatusOf(bad);
      // Line 17's first ten characters are free; its checksum digits may
      // take a leading blank for a zero. Everything else is checked.
      if (at < line17)
        ASSERT_EQ(status, ClubStatus::Damaged) << "byte " << at << " = " << int(byte);
      else if (status == ClubStatus::Ok)
        useClub(bad);
    }
  }
}

// Even one empty line after the end is refused, though a missing final line end is not.
TEST(BadClubFiles, LinesAddedOrMissingAndJunk) {
  const auto lines = SplitLines(validClub());
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"one line short", JoinLines({lines.begin(), lines.end() - 1})},
      {"a line more", JoinLines(lines) + "extra\r\n"},
      {"an empty line more", JoinLines(lines) + "\r\n"},
      {"lines swapped", [&] { auto l = lines; std::swap(l[0], l[1]); return JoinLines(l); }()},
      {"member line one character longer", [&] { auto l = lines; l[0] += ' '; return JoinLines(l); }()},
      {"a NUL inside", [&] { auto b = validClub(); b[40] = '\0'; return b; }()},
  };
  std::mt19937 random(11);
  for (int i = 0; i < 50; ++i) {
    std::string junk(std::uniform_int_distribution<int>(0, 3000)(random), '\0');
    for (char& c : junk) c = static_cast<char>(random());
    cases.push_back({"binary junk", junk});
  }
  for (const auto& c : cases) EXPECT_EQ(clubStatusOf(c.bytes), ClubStatus::Damaged) << c.what;
}

// Across 20000 mutations fewer than 1000 may pass, and each one that passes must be usable.
TEST(BadClubFiles, SeededMutationsNeverCrashAndWhatPassesIsUsable) {
  const std::string good = validClub();
  std::mt19937 random(20261210);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string bad = mutate(good, random);
    if (clubStatusOf(bad) == ClubStatus::Ok) {
      ++accepted;
      useClub(bad);
    }
  }
  EXPECT_LT(accepted, 1000);  // most mutations must be caught
}

// The same rule as for the club file: only the final CR LF may be cut.
TEST(BadHistoryFiles, TruncatedAtEveryOffset) {
  TempFolder dir;
  const std::string good = validHistory();
  for (std::size_t n = 0; n <= good.size(); ++n)
    ASSERT_EQ(CheckHistoryBytes(good.substr(0, n)).valid, n + 2 >= good.size()) << "cut at " << n;
}

TEST(BadHistoryFiles, EveryByteReplaced) {
  const std::string good = validHistory();
  // The totals line takes the last 32 bytes, and every line before it is 116 bytes.
  const std::size_t totals = good.size() - 32;
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Columns count from 0, so column < 99 covers characters 1 to 99.
    const std::size_t column = at < totals ? at % 116 : 0;  // 114 characters + CR LF
    for (const char byte : {'\0', '\n', '\r', ' ', '#', '$', '5', '\xFF', static_cast<char>(good[at] ^ 1)}) {
      if (byte == good[at]) continue;
      std::string bad = good;
      bad[at] = byte;
      const bool valid = CheckHistoryBytes(bad).valid;
      // Characters 1..99 of every line and the totals are checked; the
      // stored checksum columns are not compared, and a line may be longer.
      if ((at < totals && column < 99) || (at >= totals && at + 2 < good.size())) {
        ASSERT_FALSE(valid) << "byte " << at << " = " << int(byte);
      }
    }
  }
}

// Every 50th of the 3000 mutated files, 60 in all, is also written to disk, where CheckHistoryFile
// must agree with CheckHistoryBytes.
TEST(BadHistoryFiles, SeededMutationsNeverCrashAndWhatPassesIsUsable) {
  TempFolder dir;
  const std::string good = validHistory();
  std::mt19937 random(840);
  std::filesystem::create_directories(dir / "History");
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string bad = mutate(good, random);
    const bool valid = CheckHistoryBytes(bad).valid;
    if (valid) ++accepted;
    // Saving after a mutation (a synced write) for every 50th one only.
    if (round % 50 != 0) continue;
    WriteBytes(HistoryFilePath(dir.path(), 1), bad);
    ASSERT_EQ(CheckHistoryFile(dir.path(), 1).valid, valid);
    if (valid) {
      useHistory(dir);
    } else {
      // The next save starts the damaged file anew.
      HistoryEntry h;
      h.player = "After";
      // A damaged file is started over as file 1, holding just the new record.
      ASSERT_EQ(SaveHistory(dir.path(), {h}, {2026, 1, 1, 0, 0, 0}).fileNumber, 1);
      ASSERT_EQ(CheckHistoryFile(dir.path(), 1).records, 1);
    }
  }
  // Fewer than 500 of the 3000 mutations may pass, and random junk must never pass.
  EXPECT_LT(accepted, 500);
  for (int i = 0; i < 50; ++i) {
    std::string junk(std::uniform_int_distribution<int>(0, 5000)(random), '\0');
    for (char& c : junk) c = static_cast<char>(random());
    EXPECT_FALSE(CheckHistoryBytes(junk).valid);
  }
}

// Starts from top-ten defaults, language 5 and SaveGif on, so the file carries values other than
// the plain defaults.
TEST(BadSettingsFiles, SeededMutationsLeaveEveryFieldInRange) {
  ProgramSettings rich;
  SetTopTenDefaults(rich);
  rich.Language = 5;
  rich.SaveGif = true;
  const std::string good = JoinLines(BuildSettingsLines(rich));
  std::mt19937 random(35);
  int complete = 0;
  for (int round = 0; round < 4000; ++round) {
    ProgramSettings s;
    // Each round starts from fresh defaults. Whatever the load status, every field must stay in
    // range, and at least one mutated file must still load completely.
    if (ApplySettingsLines(SplitLines(mutate(good, random)), s).status == SettingsLoad::Complete) ++complete;
    expectSaneSettings(s);
    // Stops at the first failing round and names it, instead of repeating the failure over
    // thousands of rounds.
    if (HasFailure()) FAIL() << "round " << round;
  }
  EXPECT_GT(complete, 0);
  for (int i = 0; i < 50; ++i) {
    std::string junk(std::uniform_int_distribution<int>(0, 4000)(random), '\0');
    // Roughly one byte in three is a line feed, so the junk splits into many short lines.
    for (char& c : junk) c = static_cast<char>(random() % 3 ? random() : '\n');
    ProgramSettings s;
    ApplySettingsLines(SplitLines(junk), s);
    expectSaneSettings(s);
  }
}

}  // namespace
}  // namespace records
