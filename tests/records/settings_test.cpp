/*
 * Tests the settings file of 35 lines: BuildSettingsLines turns a record into lines,
 * ApplySettingsLines reads them back, and LoadSettings and SaveSettings wrap both around a file on
 * disk. Most cases start from unusual(), which differs from the defaults in every stored field, so
 * a field that is lost or read from the wrong line shows up. Reading cases edit one line of a
 * built file and pass it through loaded(), then check which fields took the file's values and
 * which kept their defaults. Saving cases also drive the write fault hook and folder permissions.
 */
#include "records/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "records/address_cipher.h"
#include "records/atomic_file.h"
#include "records_test_util.h"

namespace records {
namespace {

using records_test::ReadBytes;
using records_test::TempFolder;
using records_test::WriteBytes;

// A record unlike the defaults in every field that the file keeps.
ProgramSettings unusual() {
  ProgramSettings s;
  // The Top Ten group starts from its defaults so only the fields set below differ; each
  // enciphered address is made from its plain form so the two agree.
  SetTopTenDefaults(s);
  s.Language = 1;
  s.SoundOn = true;
  s.MusicOn = false;
  s.GifAnimationOn = false;
  s.FlyCardsOn = false;
  s.ClubTableMode = 2;
  s.NetworkClub = true;
  s.OwnCursor = false;
  s.FlySpeed = 6;
  s.WindowSize = 5;
  s.StartReportSent = false;
  s.LikeSent = false;
  s.RadioListFromServer = false;
  s.CaptionColour = 7;
  s.NewButtons = true;
  s.AuxDesignDark = true;
  s.AuxDesign = 3;
  s.MenuDesign = 1;
  s.TableDesign = 1;
  s.SaluteButtons = false;
  s.SaluteCards = false;
  s.FaceDesign = 47;
  s.BackFamily = 12;
  s.BackFixed = true;
  s.DoubleInDark = true;
  s.ShowCardsAtEnd = false;
  s.ComputerLevel = ComputerLevelCode::Strong;
  s.FontLarge = "DejaVu Sans";
  s.FontSmall = "DejaVu Serif";
  s.FontSpecial1 = "Monospace";
  s.FontSpecial2 = "Courier";
  s.ScaleLarge = 50;
  s.ScaleSmall = 150;
  s.ScaleSpecial1 = 75;
  s.ScaleSpecial2 = 120;
  s.PeerAddress = "192.168.1.7";
  s.PeerPort = "31000";
  s.BackgroundPattern = 10;
  s.BackgroundColour = 6;
  s.PlayerName = "Вася";
  s.TopTenAddressPlain = "http://example.org/records";
  s.TopTenAddress = EncipherAddress(s.TopTenAddressPlain);
  s.TopTenNick = "Петрович";
  s.TopTenCountry = "6-054";
  s.TopTenCity = "Тверь";
  s.TopTenSex = "W";
  s.StatsAddressPlain = "http://example.org/stats";
  s.StatsAddress = EncipherAddress(s.StatsAddressPlain);
  s.SaveGif = true;
  s.GifSource = 2;
  s.GifDelay = 250;
  return s;
}

// Applies the lines straight to a default record with no file involved, so any field not taken
// from the lines shows its default; the status goes to result only when one is given.
ProgramSettings loaded(std::vector<std::string> lines, SettingsLoadResult* result = nullptr) {
  ProgramSettings s;
  const SettingsLoadResult r = ApplySettingsLines(lines, s);
  if (result) *result = r;
  return s;
}

TEST(Settings, NoFileGivesTheDefaultsAndAnEmptyTopTenGroup) {
  TempFolder dir;
  ProgramSettings s = unusual();
  // With these cleared and the country left at "6-054", the checks below separate fields reset by
  // NoFile from Top Ten fields that keep their old values.
  s.TopTenNick.clear();
  s.TopTenAddress.clear();
  const SettingsLoadResult r = LoadSettings(dir / "Rivlet2.ini", s);
  EXPECT_EQ(r.status, SettingsLoad::NoFile);
  ProgramSettings fresh;
  EXPECT_EQ(s.Language, 0);
  EXPECT_TRUE(s.SoundOn && s.MusicOn);
  EXPECT_EQ(s.FlySpeed, 4);
  EXPECT_EQ(s.WindowSize, 1);
  EXPECT_EQ(s.FaceDesign, 0);
  EXPECT_EQ(s.BackFamily, 0);
  EXPECT_EQ(s.BackgroundPattern, 2);
  EXPECT_EQ(s.BackgroundColour, 0);
  EXPECT_EQ(s.PlayerName, "Mr.X");
  // The group keeps what it held (empty at start-up).
  EXPECT_EQ(s.TopTenNick, "");
  EXPECT_EQ(s.TopTenCountry, "6-054");
  // A second, untouched record shows that loading with no file leaves a fresh record equal to the
  // defaults.
  ProgramSettings startUp;
  LoadSettings(dir / "Rivlet2.ini", startUp);
  EXPECT_EQ(startUp, fresh);
}

TEST(Settings, ThirtyFourLinesAreTheSameAsNoFile) {
  auto lines = BuildSettingsLines(unusual());
  // Dropping the last line leaves 34; one missing line throws away everything read, not only the
  // absent field.
  lines.pop_back();
  SettingsLoadResult r;
  EXPECT_EQ(loaded(lines, &r), ProgramSettings{});
  EXPECT_EQ(r.status, SettingsLoad::TooShort);
}

TEST(Settings, WrittenAndReadBackUnchanged) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.ini";
  const ProgramSettings s = unusual();
  // The false third argument asks for a real save; the skip case further down passes true.
  ASSERT_EQ(SaveSettings(path, s, false).status, SettingsSave::Saved);
  ProgramSettings back;
  EXPECT_EQ(LoadSettings(path, back).status, SettingsLoad::Complete);
  EXPECT_EQ(back, s);

  const std::string bytes = ReadBytes(path);
  const auto lines = SplitLines(bytes);
  // The checks below tie fields to their lines: index 1 holds the flags, 7 the game options with
  // the Strong mark, 21 background pattern 10 with colour 6, and 33 and 34 the GIF source and
  // delay.
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(lines[0], "<# General>");
  EXPECT_EQ(lines[1], "120021065##171131100");
  EXPECT_EQ(lines[5], "121");
  EXPECT_EQ(lines[7], "10S###");
  EXPECT_EQ(lines[21], "106");
  EXPECT_EQ(lines[23], "\xC2\xE0\xF1\xFF");  // "Вася" in Windows-1251
  EXPECT_EQ(lines[32], "\xE8");               // "и"
  EXPECT_EQ(lines[33], "2");
  EXPECT_EQ(lines[34], "250");
}

// A file written by another program may hold any byte in its texts, even
// the one Windows-1251 leaves unassigned: rewriting it keeps every byte.
TEST(Settings, AFileReadAndRewrittenKeepsItsBytes) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.ini";
  auto lines = BuildSettingsLines(unusual());
  // The whole file is compared after one load and save, so any byte changed on the way through
  // text makes the test fail.
  lines[23] = "\xC2\x98\xFF\x98";  // the player's name
  lines[10] = "Ar\x98ial";          // a font name
  const std::string bytes = JoinLines(lines);
  WriteBytes(path, bytes);
  ProgramSettings s;
  ASSERT_EQ(LoadSettings(path, s).status, SettingsLoad::Complete);
  ASSERT_EQ(SaveSettings(path, s, false).status, SettingsSave::Saved);
  EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(Settings, TheDefaultRecordWritesTheSpecifiedLines) {
  ProgramSettings s;
  const auto lines = BuildSettingsLines(s);
  const std::vector<std::string> expected = {
      "<# General>", "011110141RL010020011", "<# Cards>", "0", "<# Decks>", "000",
      "<# Individual>", "01####", "<# Fonts>", "Comic Sans MS", "Comic Sans MS", "FixedSys",
      "Courier New", "100", "100", "100", "100", "<# IP & Port>", "127.0.0.1", "25666",
      "<# Background>", "020", "<# Name Of Player>", "Mr.X", "<# World Top Ten>"};
  // Comparing line by line makes a mismatch report its 1-based line number.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(lines[26], "Incognito");
  EXPECT_EQ(lines[27], "1-001");
  EXPECT_EQ(lines[28], "Moscow");
  EXPECT_EQ(lines[29], "M");
  // The addresses are stored enciphered, so they are compared after deciphering rather than as
  // bytes.
  EXPECT_EQ(DecipherAddress(lines[25]), std::string(kDefaultTopTenPlain));
  EXPECT_EQ(DecipherAddress(lines[30]), std::string(kDefaultStatsPlain));
  EXPECT_EQ(lines[31], "<# Save Games as GIF>");
  EXPECT_EQ(lines[32], "\xEB");  // "л"
  EXPECT_EQ(lines[33], "1");
  EXPECT_EQ(lines[34], "1000");
}

TEST(Settings, ReadingStopsAtTheFirstFailedCheck) {
  // Each case replaces one 1-based line of this file. A malformed line stops the reading: the
  // failing field and everything after it keep their defaults, though fields earlier on the same
  // line are kept. A well-formed but out-of-range value only falls back to its default, and
  // reading goes on to the end.
  const auto full = BuildSettingsLines(unusual());
  const ProgramSettings all = unusual();
  struct Case {
    const char* what;
    int line;
    std::string text;
    int stoppedAt;  // 0: read to the end
    std::function<void(const ProgramSettings&)> check;
  };
  const Case cases[] = {
      {"flag line of 8 characters", 2, "12002106", 0,
       [&](const ProgramSettings& s) {
         // Eight characters cover language through fly speed; the missing ones, from window size
         // on, keep their defaults and the reading still completes.
         EXPECT_EQ(s.Language, 1);
         EXPECT_FALSE(s.MusicOn);
         EXPECT_EQ(s.FlySpeed, 6);
         EXPECT_EQ(s.WindowSize, 1);
         EXPECT_TRUE(s.StartReportSent && s.LikeSent && s.RadioListFromServer);
         EXPECT_EQ(s.CaptionColour, 1);
         EXPECT_EQ(s.AuxDesign, 2);
         EXPECT_TRUE(s.SaluteCards);
         EXPECT_EQ(s.FaceDesign, 47);  // later lines still apply
       }},
      {"decks line of one character", 6, "5", 6,
       [&](const ProgramSettings& s) {
         EXPECT_EQ(s.Language, 1);
         EXPECT_EQ(s.FaceDesign, 47);
         EXPECT_EQ(s.BackFamily, 0);
         EXPECT_EQ(s.FontLarge, "Comic Sans MS");
         EXPECT_EQ(s.PeerAddress, "127.0.0.1");
         EXPECT_EQ(s.BackgroundPattern, 2);
         EXPECT_EQ(s.PlayerName, "Mr.X");
         EXPECT_FALSE(s.SaveGif);
         EXPECT_EQ(s.GifDelay, 1000);
         EXPECT_TRUE(s.TopTenNick.empty());
       }},
      {"continent 7", 28, "7-001", 0,
       [&](const ProgramSettings& s) {
         // Continent 7, country 49 under continent 1, and a letter among the digits are all
         // rejected by value: the country falls back to "1-001" while later lines, such as the
         // city and the GIF flag, are still read. Country 48 is accepted.
         EXPECT_EQ(s.TopTenCountry, "1-001");
         EXPECT_EQ(s.TopTenCity, all.TopTenCity);
         EXPECT_TRUE(s.SaveGif);
       }},
      {"continent 1, country 49", 28, "1-049", 0,
       [&](const ProgramSettings& s) { EXPECT_EQ(s.TopTenCountry, "1-001"); }},
      {"continent 1, country 48", 28, "1-048", 0,
       [&](const ProgramSettings& s) { EXPECT_EQ(s.TopTenCountry, "1-048"); }},
      {"a letter among the digits", 28, "2-0a1", 0,
       [&](const ProgramSettings& s) { EXPECT_EQ(s.TopTenCountry, "1-001"); }},
      {"country of four characters", 28, "1-01", 28,
       [&](const ProgramSettings& s) {
         EXPECT_EQ(s.TopTenNick, all.TopTenNick);
         EXPECT_EQ(s.TopTenCity, "Moscow");
         EXPECT_EQ(s.TopTenSex, "M");
         EXPECT_EQ(s.StatsAddressPlain, kDefaultStatsPlain);
         EXPECT_FALSE(s.SaveGif);
         EXPECT_EQ(s.GifSource, 1);
       }},
      {"sex X", 30, "X", 0, [&](const ProgramSettings& s) { EXPECT_EQ(s.TopTenSex, "M"); }},
      {"a font name of one character", 12, "F", 12,
       [&](const ProgramSettings& s) {
         EXPECT_EQ(s.FontSmall, all.FontSmall);
         EXPECT_EQ(s.FontSpecial1, "FixedSys");
         EXPECT_EQ(s.ScaleLarge, 100);
       }},
      {"a scale that is not a number", 15, "1O0", 15,
       [&](const ProgramSettings& s) {
         EXPECT_EQ(s.ScaleLarge, 50);
         EXPECT_EQ(s.ScaleSmall, 100);
         EXPECT_EQ(s.PeerPort, "25666");
       }},
      {"an empty section mark", 21, "", 21,
       [&](const ProgramSettings& s) {
         EXPECT_EQ(s.PeerPort, "31000");
         EXPECT_EQ(s.BackgroundPattern, 2);
       }},
      {"a caption colour that is not a digit", 2, "120021065##1#1131100", 2,
       [&](const ProgramSettings& s) {
         // The '#' at index 12 of the flag line fails the digit check: window size at index 8 was
         // read, but later flags such as new buttons and every later line keep their defaults.
         EXPECT_EQ(s.WindowSize, 5);
         EXPECT_FALSE(s.NewButtons);
         EXPECT_EQ(s.FaceDesign, 0);
       }},
      {"an enciphered address that is not one", 26, "not*base64", 0,
       [&](const ProgramSettings& s) { EXPECT_EQ(s.TopTenAddressPlain, kDefaultTopTenPlain); }},
      {"SaveGif as anything but the letter", 33, "1", 0, [&](const ProgramSettings& s) { EXPECT_FALSE(s.SaveGif); }},
      {"a delay that is not a number", 35, "", 35,
       [&](const ProgramSettings& s) {
         EXPECT_EQ(s.GifSource, 2);
         EXPECT_EQ(s.GifDelay, 1000);
       }},
      {"values out of range keep their defaults", 4, "48", 0,
       [&](const ProgramSettings& s) {
         // 48 is out of range for the face design, which keeps its default, yet the line completes
         // and later lines such as the back family are still read.
         EXPECT_EQ(s.FaceDesign, 0);
         EXPECT_EQ(s.BackFamily, 12);
       }},
  };
  for (const auto& c : cases) {
    // Each case edits a fresh copy, so no change leaks into the next case; case lines are 1-based
    // and the vector is 0-based.
    auto lines = full;
    lines[c.line - 1] = c.text;
    SettingsLoadResult r;
    const ProgramSettings s = loaded(lines, &r);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.status, c.stoppedAt ? SettingsLoad::Stopped : SettingsLoad::Complete);
    EXPECT_EQ(r.stoppedAtLine, c.stoppedAt);
    c.check(s);
  }
}

TEST(Settings, FlagCharacters) {
  ProgramSettings s;
  s.Language = 1;
  s.SoundOn = true;
  s.MusicOn = false;
  // Language 1 with sound on and music off gives "12"; sound off with music on gives "3", and both
  // off gives "0", so one character holds both switches.
  EXPECT_EQ(BuildSettingsLines(s)[1].substr(0, 2), "12");
  s.SoundOn = false;
  s.MusicOn = true;
  EXPECT_EQ(BuildSettingsLines(s)[1].substr(1, 1), "3");
  s.MusicOn = false;
  EXPECT_EQ(BuildSettingsLines(s)[1].substr(1, 1), "0");
  s.FlySpeed = 9;
  s.AuxDesign = 7;
  // Index 7 holds the fly speed and index 15 the aux design; the values 9 and 7 come out as '4'
  // and '1', not as their own digits.
  EXPECT_EQ(BuildSettingsLines(s)[1][7], '4');
  EXPECT_EQ(BuildSettingsLines(s)[1][15], '1');

  // Languages 10..20 are reserved in the encoding but have no texts.
  auto lines = BuildSettingsLines(ProgramSettings{});
  // A character for a reserved language reads as language 0.
  lines[1][0] = 'c';
  EXPECT_EQ(loaded(lines).Language, 0);
}

TEST(Settings, ComputerLevelInTheGameOptionsLine) {
  // Files written before the level existed carry "#" there and must read as
  // Classic and be written back byte for byte.
  TempFolder dir;
  const auto path = dir / "Rivlet2.ini";
  ProgramSettings classic;
  SetTopTenDefaults(classic);
  std::string old;
  // Joining the built lines with CRLF gives a file in the old form, with '#' where the level goes.
  for (const auto& line : BuildSettingsLines(classic)) old += line + "\r\n";
  ASSERT_NE(old.find("\r\n01####\r\n"), std::string::npos);
  WriteBytes(path, old);
  ProgramSettings read;
  ASSERT_EQ(LoadSettings(path, read).status, SettingsLoad::Complete);
  // '#' in the level position reads as Classic, and saving writes the same bytes back.
  EXPECT_EQ(read.ComputerLevel, ComputerLevelCode::Classic);
  ASSERT_EQ(SaveSettings(path, read, false).status, SettingsSave::Saved);
  EXPECT_EQ(ReadBytes(path), old);

  struct Case {
    std::string line;
    bool strong;
    bool doubleInDark;
    bool showCards;
  };
  // A '1' in the first two characters turns on DoubleInDark and ShowCardsAtEnd; only a capital S
  // in the third sets Strong. An empty line turns both flags off and still completes.
  const Case cases[] = {
      {"01S###", true, false, true}, {"10S###", true, true, false}, {"01####", false, false, true},
      {"01s###", false, false, true},  // only the capital letter
      {"011###", false, false, true}, {"01X###", false, false, true}, {"01\xD1###", false, false, true},
      {"11S", true, true, true},       // a short line still holds the third character
      {"11", false, true, true},       {"", false, false, false},
  };
  for (const auto& c : cases) {
    auto lines = BuildSettingsLines(ProgramSettings{});
    lines[7] = c.line;
    SettingsLoadResult r;
    const ProgramSettings s = loaded(lines, &r);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r.status, SettingsLoad::Complete);
    EXPECT_EQ(s.ComputerLevel == ComputerLevelCode::Strong, c.strong);
    EXPECT_EQ(s.DoubleInDark, c.doubleInDark);
    EXPECT_EQ(s.ShowCardsAtEnd, c.showCards);
    // Whatever was read, the line is written back in its one canonical form.
    EXPECT_EQ(BuildSettingsLines(s)[7].substr(2), c.strong ? "S###" : "####");
  }
}

TEST(Settings, TablePreferencesInTheGameOptionsLine) {
  // The automatic collection and the rules pointer ride on characters 4 and
  // 5 of the game-options line: older files hold "#" there and read as off;
  // anything but the exact mark reads as off too.
  struct Case {
    std::string line;
    bool autoCollect;
    bool rulesHintShown;
    std::string written;  // the line as written back
  };
  // Only '1' at index 3 and 'H' at index 4 turn the options on; any other character, or none at
  // all, reads as off and is written back as '#', so "01#2h#" becomes "01####" and "01#1" becomes
  // "01#1##".
  const Case cases[] = {
      {"01####", false, false, "01####"}, {"01#1##", true, false, "01#1##"},
      {"01#1H#", true, true, "01#1H#"},   {"01##H#", false, true, "01##H#"},
      {"10S1H#", true, true, "10S1H#"},   {"01#2h#", false, false, "01####"},
      {"01#0##", false, false, "01####"}, {"01#1", true, false, "01#1##"},
      {"01#", false, false, "01####"},
  };
  for (const auto& c : cases) {
    auto lines = BuildSettingsLines(ProgramSettings{});
    lines[7] = c.line;
    SettingsLoadResult r;
    const ProgramSettings s = loaded(lines, &r);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r.status, SettingsLoad::Complete);
    EXPECT_EQ(s.AutoCollect, c.autoCollect);
    EXPECT_EQ(s.RulesHintShown, c.rulesHintShown);
    EXPECT_EQ(BuildSettingsLines(s)[7], c.written);
    // Rewriting a short options line must not change the number of lines in the file.
    EXPECT_EQ(BuildSettingsLines(s).size(), static_cast<std::size_t>(kSettingsLineCount));
  }
}

TEST(Settings, BackgroundLine) {
  ProgramSettings s;
  // The background line is a two-digit pattern followed by a one-digit colour: pattern 10 with
  // colour 3 gives "103".
  EXPECT_EQ(BuildSettingsLines(s)[21], "020");
  s.BackgroundPattern = 0;
  EXPECT_EQ(BuildSettingsLines(s)[21], "000");
  s.BackgroundPattern = 10;
  s.BackgroundColour = 3;
  EXPECT_EQ(BuildSettingsLines(s)[21], "103");
  const ProgramSettings back = loaded(BuildSettingsLines(s));
  EXPECT_EQ(back.BackgroundPattern, 10);
  EXPECT_EQ(back.BackgroundColour, 3);
}

TEST(Settings, ARecordNeverReadFromAFileStillSavesItsGifOptions) {
  // The group is empty when no file was read; written as empty lines it
  // would stop the next reading before the GIF options.
  TempFolder dir;
  ProgramSettings s;
  s.SaveGif = true;
  s.GifDelay = 300;
  ASSERT_EQ(SaveSettings(dir / "Rivlet2.ini", s, false).status, SettingsSave::Saved);
  ProgramSettings back;
  EXPECT_EQ(LoadSettings(dir / "Rivlet2.ini", back).status, SettingsLoad::Complete);
  EXPECT_TRUE(back.SaveGif);
  EXPECT_EQ(back.GifDelay, 300);
  // The saved group was filled with its defaults, so the nick reads back as "Incognito".
  EXPECT_EQ(back.TopTenNick, "Incognito");
}

TEST(Settings, SavingIsSkippedRetriedOrReported) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.ini";
  WriteBytes(path, "old");
  // With the third argument true the save is skipped and the existing file is left as it was.
  EXPECT_EQ(SaveSettings(path, unusual(), true).status, SettingsSave::Skipped);
  EXPECT_EQ(ReadBytes(path), "old");

  // One failed attempt is retried.
  int attempts = 0;
  // The hook fails only the first CreateTemp step; the retry goes through, so attempts ends at 2.
  testing::SetWriteFaultHook([&](WriteStep step) {
    if (step == WriteStep::CreateTemp && ++attempts == 1) return testing::FaultAction::Fail;
    return testing::FaultAction::Proceed;
  });
  EXPECT_EQ(SaveSettings(path, unusual(), false).status, SettingsSave::Saved);
  // Clearing the hook keeps the rest of this test, and later tests, free of injected faults.
  testing::SetWriteFaultHook({});
  EXPECT_EQ(attempts, 2);

  // A folder that cannot be written: two attempts, the message, the old file.
  WriteBytes(path, "old");
  ::chmod(dir.path().c_str(), 0555);
  // The save runs in a child without root, because root would write into the 0555 folder anyway;
  // exit code 0 means the result was Failed with CantSaveOptions.
  const int code = records_test::RunUnprivileged([&] {
    const SettingsSaveResult r = SaveSettings(path, unusual(), false);
    return r.status == SettingsSave::Failed && r.message == Message::CantSaveOptions ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(path), "old");

  // A read-only settings file: reported the same way and kept, even by root.
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(path.c_str(), 0444);
  // With the folder writable again, only the file's 0444 mode stands in the way of the save.
  const SettingsSaveResult r = SaveSettings(path, unusual(), false);
  EXPECT_EQ(r.status, SettingsSave::Failed);
  EXPECT_EQ(r.message, Message::CantSaveOptions);
  EXPECT_EQ(ReadBytes(path), "old");
}

TEST(Settings, FontHeightByRole) {
  ProgramSettings s;
  s.ScaleLarge = 150;
  s.ScaleSmall = 50;
  s.ScaleSpecial1 = 75;
  s.ScaleSpecial2 = 125;
  struct Case {
    int base;
    const char* role;
    int height;
  };
  // Each role picks its scale: decor the large, serif the small, fixed the first special and conew
  // the second; any other role keeps the base height. 18 * 0.75 = 13.5 gives 14 and 6 * 1.25 = 7.5
  // gives 8.
  const Case cases[] = {{20, "decor", 30}, {16, "serif", 8}, {10, "fixed", 8}, {18, "fixed", 14},
                        {2, "conew", 2},   {6, "conew", 8},  {20, "other", 20}, {11, "serif", 6}};
  // 10 * 0.75 = 7.5 and 2 * 1.25 = 2.5 and 11 * 0.5 = 5.5: ties go to even.
  for (const auto& c : cases) EXPECT_EQ(FontHeight(s, c.base, c.role), c.height) << c.base << c.role;
  // The FontRole overload gives the same height as the "decor" string.
  EXPECT_EQ(FontHeight(s, 20, FontRole::Decor), 30);
}

}  // namespace
}  // namespace records
