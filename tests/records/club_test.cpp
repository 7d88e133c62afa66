/*
 * Tests the club file, whose lines are five member rows of 59 characters, ten top-ten rows of a
 * 20-character name and 6-character score, a 28-character line that must begin with "r}", and a
 * last line holding the checksum. Line functions build, parse, place, remove and render rows in
 * memory. File functions check, install and rewrite whole files through the atomic writer, and
 * refuse to write when writes are off, the file is missing or damaged, or the disk fails. clubWith
 * places member rows first and must recompute the checksum afterwards.
 */
#include "records/club.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "records/atomic_file.h"
#include "records/formats.h"
#include "records_test_util.h"

namespace records {
namespace {

using records_test::ReadBytes;
using records_test::TempFolder;
using records_test::WriteBytes;

// Gives a member row with an empty password; matches are 10 and the general score 0 unless given.
std::string member(const std::string& name, double rating, int matches = 10, int general = 0) {
  return BuildMemberLine(name, rating, matches, general, EncodePassword(""));
}

// Members fill rows from the top in the order given. The checksum is recomputed last, since any
// row change without it fails validation.
ClubLines clubWith(const std::vector<std::string>& members) {
  ClubLines lines = InitialClubLines();
  for (std::size_t i = 0; i < members.size(); ++i) lines[i] = members[i];
  UpdateClubChecksum(lines);
  return lines;
}

std::string bytesOf(const ClubLines& lines) {
  return JoinLines(std::vector<std::string>(lines.begin(), lines.end()));
}

// Columns takes a 1-based start and a width. This reads the 20-character name of a 1-based row and
// drops trailing blanks.
std::string nameAt(const ClubLines& lines, int row) {
  std::string n(Columns(lines[row - 1], 1, 20));
  return n.substr(0, n.find_last_not_of(' ') + 1);
}

TEST(ClubLines, TheInitialClubIsValidAndEmpty) {
  const ClubLines lines = InitialClubLines();
  EXPECT_EQ(ValidateClubLines({lines.begin(), lines.end()}), ClubShape::Ok);
  for (int i = 0; i < kMemberCount; ++i) {
    // An empty member row is 37 '#', a blank and 21 '#', the same 59 characters as a filled row.
    EXPECT_EQ(lines[i], std::string(37, '#') + " " + std::string(21, '#'));
    EXPECT_TRUE(IsEmptyMember(lines[i]));
  }
  for (int i = kMemberCount; i < kMemberCount + kTopTenCount; ++i) {
    ASSERT_EQ(lines[i].size(), 26u);
    EXPECT_EQ(ParseField(Columns(lines[i], 21, 6)), 0);
  }
  EXPECT_EQ(lines[15].substr(0, 2), "r}");
  EXPECT_EQ(lines[16].substr(0, 1), "0");
  // In a fresh club the last line starts with '0' and holds the checksum from its eleventh
  // character on.
  EXPECT_EQ(lines[16].substr(10), ClubChecksum(lines));
}

TEST(ClubLines, MemberLineLayoutAndPasswords) {
  const std::string line = BuildMemberLine("Mr.X", 0.0123456, 7, -120, EncodePassword("ab"));
  // Layout: name 20, rating 10 with a decimal comma and six places, matches 7, a blank, general
  // score 6, then 15 password digits, three per character. So "ab" is padded with blanks to five
  // characters.
  EXPECT_EQ(line,
            "Mr.X                "
            "  0,012346"
            "      7"
            " "
            "  -120"
            "331332266266266");
  EXPECT_EQ(EncodePassword(""), "266266266266266");
  EXPECT_EQ(DecodePassword(line), std::string("ab   "));
  EXPECT_TRUE(PasswordMatches(line, "ab"));
  // Trailing blanks count as the padding, so "ab " matches and "abc" does not.
  EXPECT_TRUE(PasswordMatches(line, "ab "));
  EXPECT_FALSE(PasswordMatches(line, "abc"));
  EXPECT_TRUE(PasswordMatches(member("Anna", 1), ""));
  // Cyrillic bytes go through their single-byte codes: "я" is 255, 489.
  EXPECT_EQ(EncodePassword("\xFF"), "489266266266266");

  const auto parsed = ParseMemberLine(line);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, "Mr.X");
  EXPECT_DOUBLE_EQ(parsed->rating, 0.012346);
  EXPECT_EQ(parsed->matches, 7);
  EXPECT_EQ(parsed->generalScore, -120);
  EXPECT_FALSE(ParseMemberLine(EmptyMemberLine()));

  // Fields never overflow their columns, whatever the numbers.
  EXPECT_EQ(BuildMemberLine(std::string(30, 'n'), 1e9, 99999999, -9999999, "1").size(), 59u);
  // Line breaks in a name become blanks.
  EXPECT_EQ(BuildMemberLine("a\r\nb", 0, 0, 0, EncodePassword("")).substr(0, 4), "a  b");
}

TEST(ClubLines, NewLinesFindTheirPlaceByRating) {
  struct Case {
    const char* what;
    std::vector<std::string> club;
    double newRating;
    int expectedRow;  // 0: not entered
    std::vector<std::string> names;  // rows 1..5 afterwards ("" for empty)
  };
  // A newcomer goes above the first member it is not weaker than, so an equal rating lands ahead.
  // In a full club the fifth row drops off, and a rating below all five gives row 0 with nothing
  // changed.
  const Case cases[] = {
      {"three members, the newcomer is the weakest",
       {member("A", 3), member("B", 2), member("C", 1)}, 0.5, 4, {"A", "B", "C", "New", ""}},
      {"full club, better than the fifth",
       {member("A", 5), member("B", 4), member("C", 3), member("D", 2), member("E", 1)}, 3.5, 3,
       {"A", "B", "New", "C", "D"}},
      {"full club, worse than all five",
       {member("A", 5), member("B", 4), member("C", 3), member("D", 2), member("E", 1)}, 0.5, 0,
       {"A", "B", "C", "D", "E"}},
      {"equal rating goes before", {member("A", 3), member("B", 2)}, 2, 2, {"A", "New", "B", "", ""}},
      {"empty club", {}, -3, 1, {"New", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    ClubLines lines = clubWith(c.club);
    const StoreResult r = StoreMemberLine(lines, member("New", c.newRating), false);
    EXPECT_EQ(r.memberRow, c.expectedRow) << c.what;
    for (int row = 1; row <= 5; ++row) {
      if (c.names[row - 1].empty())
        EXPECT_TRUE(IsEmptyMember(lines[row - 1])) << c.what << " row " << row;
      else
        EXPECT_EQ(nameAt(lines, row), c.names[row - 1]) << c.what << " row " << row;
    }
    EXPECT_EQ(ValidateClubLines({lines.begin(), lines.end()}), ClubShape::Ok) << c.what;
  }
}

TEST(ClubLines, RemovingMovesTheRowsBelowUp) {
  ClubLines lines = clubWith({member("A", 5), member("B", 4), member("C", 3), member("D", 2), member("E", 1)});
  // Removing row 2 shifts C, D and E up one row and empties row 5.
  RemoveMemberLine(lines, 2);
  EXPECT_EQ(nameAt(lines, 2), "C");
  EXPECT_EQ(nameAt(lines, 4), "E");
  EXPECT_TRUE(IsEmptyMember(lines[4]));
  // Rows 6 and 0 lie outside 1 to 5 and change nothing.
  RemoveMemberLine(lines, 6);  // a player without a row
  RemoveMemberLine(lines, 0);
  EXPECT_EQ(nameAt(lines, 1), "A");
  RemoveMemberLine(lines, 5);
  EXPECT_TRUE(IsEmptyMember(lines[4]));
}

TEST(ClubLines, AClosedCycleEntersTheTopTenAndStartsAgain) {
  struct Case {
    int general;
    std::vector<int> topTen;
    int place;
    std::vector<int> after;
  };
  // Each case stores a member with 30 matches and true as the third argument. In the first case,
  // 150 ties the third score, goes ahead of it and pushes 40 off the end. In the second, 150 is
  // below every score and gets place 0. In the third, −20 equals the tenth score and takes place
  // 10, leaving the scores as they were. In the last, 500 leads an empty list.
  const Case cases[] = {
      {150, {300, 200, 150, 100, 90, 80, 70, 60, 50, 40}, 3, {300, 200, 150, 150, 100, 90, 80, 70, 60, 50}},
      {150, {300, 200, 190, 180, 170, 165, 160, 158, 156, 151}, 0,
       {300, 200, 190, 180, 170, 165, 160, 158, 156, 151}},
      {-20, {0, 0, 0, 0, 0, 0, 0, 0, 0, -20}, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, -20}},
      {500, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, {500, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ClubLines lines = InitialClubLines();
    for (int i = 0; i < kTopTenCount; ++i)
      lines[kMemberCount + i] = FixedWidth("Old" + std::to_string(i + 1), 20) + RightAligned(std::to_string(c.topTen[i]), 6);
    const std::string line = BuildMemberLine("Cyclist", 1.5, 30, c.general, EncodePassword("pw"));
    const StoreResult r = StoreMemberLine(lines, line, true);
    EXPECT_EQ(r.cyclePlace, c.place) << c.general;
    EXPECT_EQ(r.cycleScore, c.general);
    for (int i = 0; i < kTopTenCount; ++i)
      EXPECT_EQ(ParseField(Columns(lines[kMemberCount + i], 21, 6)), c.after[i]) << c.general << " place " << i + 1;
    if (c.place > 0) {
      EXPECT_EQ(lines[kMemberCount + c.place - 1].substr(0, 20), FixedWidth("Cyclist", 20));
    }
    // The member's general score starts again from 0; in mode 1 the cycle
    // matches column reads "  0".
    ASSERT_EQ(r.memberRow, 1);
    EXPECT_EQ(Columns(lines[0], 39, 6), "     0");
    EXPECT_EQ(ClubRowText(lines[0], 1), FixedWidth("Cyclist", 20) + "      0" + "         0");
  }
}

TEST(ClubChecksum, AnyChangedCharacterMakesTheFileDamaged) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  const ClubLines good = clubWith({member("Anna", 2.5, 12, 80), member("Boris", 1.25, 3, -40)});
  WriteBytes(path, bytesOf(good));
  ASSERT_EQ(CheckClubFile(path).status, ClubStatus::Ok);

  std::string joined;
  // Sixteen lines: 5 × 59 + 10 × 26 + 28 = 583 characters.
  for (int i = 0; i < 16; ++i) joined += good[i];
  ASSERT_EQ(joined.size(), 583u);
  for (std::size_t pos = 0; pos < joined.size(); ++pos) {
    ClubLines bad = good;
    std::size_t at = pos;
    int line = 0;
    while (at >= bad[line].size()) at -= bad[line++].size();
    // A '5' becomes '6' and any other character '5', so every position really changes.
    bad[line][at] = bad[line][at] == '5' ? '6' : '5';
    ASSERT_NE(ValidateClubLines({bad.begin(), bad.end()}), ClubShape::Ok) << "character " << pos + 1;
    // A score digit, as a person editing the file would change it.
    if (pos == 5 * 59 + 24) {
      // Position 5 × 59 + 24 is the 25th character of the first top-ten row, inside its score
      // columns 21 to 26. This case is also written to disk to check the message.
      WriteBytes(path, bytesOf(bad));
      const ClubCheck check = CheckClubFile(path);
      EXPECT_EQ(check.status, ClubStatus::Damaged);
      EXPECT_EQ(check.message, Message::IncorrectFile);
    }
  }
}

TEST(ClubFiles, StartUpChecks) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  EXPECT_EQ(CheckClubFile(path).status, ClubStatus::Missing);
  EXPECT_EQ(CheckClubFile(path).message, Message::CantFindFile);

  ClubLines lines = InitialClubLines();
  // The first ten characters of the last line are free of the checksum. A leading '1' sets
  // russianMark, and the text between the '#' fill, ABC, becomes the label.
  lines[16].replace(0, 10, "1#####ABC#");
  WriteBytes(path, bytesOf(lines));
  ClubCheck check = CheckClubFile(path);
  EXPECT_EQ(check.status, ClubStatus::Ok);
  EXPECT_TRUE(check.writable);
  EXPECT_TRUE(check.russianMark);
  EXPECT_EQ(check.label, "ABC");

  ::chmod(path.c_str(), 0444);
  check = CheckClubFile(path);
  // Mode 0444 gives ReadOnly with IncorrectAttributes and writable false. The mode is restored
  // before the next write.
  EXPECT_EQ(check.status, ClubStatus::ReadOnly);
  EXPECT_EQ(check.message, Message::IncorrectAttributes);
  EXPECT_FALSE(check.writable);
  ::chmod(path.c_str(), 0644);

  // Line 16 must begin with "r}". The message about it comes in Russian.
  lines[15][1] = '{';
  WriteBytes(path, bytesOf(lines));
  check = CheckClubFile(path);
  EXPECT_EQ(check.status, ClubStatus::Damaged);
  EXPECT_TRUE(check.russianMark);
}

TEST(ClubFiles, InstallingIntoANewFolder) {
  TempFolder dir;
  // Both files are created and pass the check; a second install finds them present.
  EXPECT_EQ(InstallInitialClubFiles(dir.path()), InstallResult::Installed);
  EXPECT_EQ(CheckClubFile(ClubFilePath(dir.path(), false)).status, ClubStatus::Ok);
  EXPECT_EQ(CheckClubFile(ClubFilePath(dir.path(), true)).status, ClubStatus::Ok);
  EXPECT_EQ(ClubFilePath(dir.path(), true).filename(), "Rivlet2.net");
  EXPECT_EQ(InstallInitialClubFiles(dir.path()), InstallResult::AlreadyPresent);

  // An install cut short between its two files is completed ...
  std::filesystem::remove(dir / "Rivlet2.clb");
  EXPECT_EQ(InstallInitialClubFiles(dir.path()), InstallResult::Installed);
  // ... but a club with players in it is never joined by a fresh empty one.
  ASSERT_EQ(StoreMember(dir / "Rivlet2.net", member("Anna", 1), false, true).status, ClubWrite::Ok);
  std::filesystem::remove(dir / "Rivlet2.clb");
  EXPECT_EQ(InstallInitialClubFiles(dir.path()), InstallResult::Incomplete);
  EXPECT_FALSE(std::filesystem::exists(dir / "Rivlet2.clb"));
}

TEST(ClubFiles, AMatchUpdatesTheMemberInOneWrite) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  WriteBytes(path, bytesOf(clubWith({member("Anna", 2, 29, 150), member("Boris", 1, 5, 10)})));

  // A newcomer's first match: +25 gives rating 1.25, between Anna and Boris.
  MatchEntry newcomer;
  newcomer.nameField = FixedWidth("Carl", 20);
  newcomer.encodedPassword = EncodePassword("c");
  newcomer.score = 25;
  // A newcomer's row is built from the name field, password and score alone, then placed by rating
  // at row 2 with one match and general score 25.
  ClubUpdate u = RecordMatch(path, newcomer, true);
  ASSERT_EQ(u.status, ClubWrite::Ok);
  EXPECT_DOUBLE_EQ(u.rating, 1.25);
  auto club = ReadClub(path);
  ASSERT_TRUE(club);
  EXPECT_EQ(nameAt(*club, 2), "Carl");
  EXPECT_EQ((*club)[1], BuildMemberLine("Carl", 1.25, 1, 25, EncodePassword("c")));

  // Anna's 30th match closes her cycle: 150 + 30 goes to the top ten.
  const auto anna = ParseMemberLine((*club)[0]);
  ASSERT_TRUE(anna);
  MatchEntry e;
  e.memberIndex = 1;
  e.startLine = (*club)[0];
  e.nameField = anna->nameField;
  e.encodedPassword = anna->encodedPassword;
  e.matchesBefore = anna->matches;
  e.ratingBefore = anna->rating;
  e.generalBefore = anna->generalScore;
  e.score = 30;
  u = RecordMatch(path, e, true);
  ASSERT_EQ(u.status, ClubWrite::Ok);
  EXPECT_TRUE(u.store.cycleClosed);
  EXPECT_EQ(u.store.cyclePlace, 1);
  EXPECT_EQ(u.store.cycleScore, 180);
  club = ReadClub(path);
  // After the cycle closes, the row holds 30 matches, general score 0 and the rating from
  // StoredRating(30, 2, 30). The 180 goes to top-ten place 1, shown as the name plus an 8-wide
  // score.
  EXPECT_EQ((*club)[0], BuildMemberLine("Anna", StoredRating(30, 2, 30), 30, 0, EncodePassword("")));
  EXPECT_EQ(TopTenPanelText((*club)[5]), FixedWidth("Anna", 20) + "     180");
  EXPECT_EQ(CheckClubFile(path).status, ClubStatus::Ok);

  // A stale row number never removes someone else.
  const std::string before = ReadBytes(path);
  // The row text passed must match the file, so "not a line" removes nothing and still reports Ok.
  // Row 3 with Anna's row text removes Anna from row 1, so the text, not the number, picks the
  // member.
  EXPECT_EQ(RemoveMember(path, 1, true, std::string_view("not a line")).status, ClubWrite::Ok);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(RemoveMember(path, 3, true, std::string_view((*club)[0])).status, ClubWrite::Ok);
  EXPECT_EQ(nameAt(*ReadClub(path), 1), "Carl");
}

TEST(ClubFiles, ChangingTheName) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  WriteBytes(path, bytesOf(clubWith({member("Anna", 2), member("Boris", 1)})));
  const std::string boris = member("Boris", 1);
  ASSERT_EQ(ChangeMemberName(path, 2, boris, "Bob", EncodePassword("new"), true).status, ClubWrite::Ok);
  const auto club = ReadClub(path);
  EXPECT_EQ(nameAt(*club, 2), "Bob");
  EXPECT_TRUE(PasswordMatches((*club)[1], "new"));
  // Columns 21 to 44, holding rating, matches and general score, stay as they were.
  EXPECT_EQ(Columns((*club)[1], 21, 24), Columns(boris, 21, 24));
}

TEST(ClubFiles, NothingIsWrittenWhenWritesAreOffOrTheFileWentBad) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  const std::string original = bytesOf(clubWith({member("Anna", 2)}));
  WriteBytes(path, original);

  // Writes off: the cycle result is still reported for the end-of-game window.
  ClubUpdate u = StoreMember(path, BuildMemberLine("Z", 9, 30, 77, EncodePassword("")), true, false);
  EXPECT_EQ(u.status, ClubWrite::Disabled);
  EXPECT_EQ(u.message, Message::None);
  EXPECT_EQ(u.store.cyclePlace, 1);
  EXPECT_EQ(ReadBytes(path), original);

  // Damaged since start-up: refused, not laundered by a fresh checksum.
  std::string damaged = original;
  // One changed name byte fails the checksum; RemoveMember refuses and leaves the bytes as found.
  damaged[3] = 'X';
  WriteBytes(path, damaged);
  u = RemoveMember(path, 1, true);
  EXPECT_EQ(u.status, ClubWrite::Damaged);
  EXPECT_EQ(u.message, Message::IncorrectFile);
  EXPECT_EQ(ReadBytes(path), damaged);

  std::filesystem::remove(path);
  // A missing file gives Missing and is not created.
  EXPECT_EQ(StoreMember(path, member("Y", 1), false, true).status, ClubWrite::Missing);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ClubFiles, AFullDiskGivesTheDiskWritingErrorAndKeepsTheFile) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  const std::string original = bytesOf(clubWith({member("Anna", 2)}));
  WriteBytes(path, original);
  // The hook fails only the Write step, and it is removed before the checks.
  testing::SetWriteFaultHook([](WriteStep step) {
    return step == WriteStep::Write ? testing::FaultAction::Fail : testing::FaultAction::Proceed;
  });
  const ClubUpdate u = StoreMember(path, member("New", 5), false, true);
  testing::SetWriteFaultHook({});
  EXPECT_EQ(u.status, ClubWrite::WriteFailed);
  EXPECT_EQ(u.message, Message::DiskWriteError);
  EXPECT_EQ(ReadBytes(path), original);
}

TEST(ClubFiles, AReadOnlyFolderGivesTheDiskWritingErrorAndKeepsTheFile) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  const std::string original = bytesOf(clubWith({member("Anna", 2)}));
  WriteBytes(path, original);
  ::chmod(dir.path().c_str(), 0555);
  // RunUnprivileged gives 0 only when the store reported WriteFailed with DiskWriteError.
  const int code = records_test::RunUnprivileged([&] {
    const ClubUpdate u = StoreMember(path, member("New", 5), false, true);
    return u.status == ClubWrite::WriteFailed && u.message == Message::DiskWriteError ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(path), original);
}

// The start-up check warns of a read-only club file; a match played anyway
// must not replace it.
TEST(ClubFiles, AReadOnlyClubFileGivesTheDiskWritingErrorAndKeepsTheFile) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.clb";
  const std::string original = bytesOf(clubWith({member("Anna", 2)}));
  WriteBytes(path, original);
  ::chmod(path.c_str(), 0444);
  // A read-only target is refused before anything is written, and the club update reports this as
  // a disk writing error.
  const ClubUpdate u = StoreMember(path, member("New", 5), false, true);
  EXPECT_EQ(u.status, ClubWrite::WriteFailed);
  EXPECT_EQ(u.message, Message::DiskWriteError);
  EXPECT_EQ(ReadBytes(path), original);
}

TEST(ClubTexts, RowsForBothModesAndShortening) {
  const std::string line = BuildMemberLine("Anna", 1.256, 47, -35, EncodePassword(""));
  // Mode 1 shows the name, matches modulo 30 in 7 columns (47 gives 17) and the general score in
  // 10. Mode 2 shows the name, all matches in 9 columns and the rating rounded to two places in 8
  // (1.256 gives 1,26).
  EXPECT_EQ(ClubRowText(line, 1), FixedWidth("Anna", 20) + "     17" + "       -35");
  EXPECT_EQ(ClubRowText(line, 2), FixedWidth("Anna", 20) + "       47" + "    1,26");
  EXPECT_EQ(ClubRowText(EmptyMemberLine(), 1), std::string(20, '#') + "    ###    ######");
  EXPECT_EQ(ClubRowText(EmptyMemberLine(), 2), std::string(20, '#') + "  #######  ######");

  // Width = 10 per character; limit 361 means at most 36 characters.
  auto width = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
  const std::string longName = BuildMemberLine("Maximilian Alexander", 1, 1, 0, EncodePassword(""));
  // Shortening takes one character from the name field and, when name text is lost, ends it with
  // "...". A 20-letter name keeps 16 letters plus the dots, while "Ann" just loses a blank. A wide
  // enough limit changes nothing.
  EXPECT_EQ(ShortenClubRow(ClubRowText(longName, 1), 361, width),
            "Maximilian Alexa..." + std::string("      1         0"));
  const std::string shortName = BuildMemberLine("Ann", 1, 1, 0, EncodePassword(""));
  EXPECT_EQ(ShortenClubRow(ClubRowText(shortName, 1), 361, width), "Ann" + std::string(16, ' ') + "      1         0");
  EXPECT_EQ(ShortenClubRow(ClubRowText(shortName, 1), 1000, width), ClubRowText(shortName, 1));
}

}  // namespace
}  // namespace records
