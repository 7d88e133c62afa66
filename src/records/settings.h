// The program's preferences (`ProgramSettings`) and their file "Rivlet2.ini":
// 35 lines in a fixed order, section marks alternating with values, most
// yes/no preferences packed into a 20-character flag line, Windows-1251
// bytes, CR LF line ends.
//
// LoadSettings never fails: whatever it cannot use keeps its default, and
// reading stops at the first value that fails its check so that everything
// after it keeps its default too. SaveSettings replaces the file atomically,
// or not at all. Text fields hold UTF-8 in memory. Synchronous, no state.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/messages.h"

namespace records {

inline constexpr std::string_view kSettingsFileName = "Rivlet2.ini";
inline constexpr int kSettingsLineCount = 35;

// The plain service addresses in force until the service directory or the
// settings file gives others.
inline constexpr std::string_view kDefaultTopTenPlain = "http://127.0.0.1:8064/rivlet/records.php";
inline constexpr std::string_view kDefaultStatsPlain = "http://127.0.0.1:8064/rivlet/statistics.php";

// The computer opponent's level as the settings file stores it: one
// character, which the computer player's registry of levels knows too.
enum class ComputerLevelCode : char { Classic = '#', Strong = 'S' };

struct ProgramSettings {
  int Language = 0;  // 0..9
  bool SoundOn = true;
  bool MusicOn = true;
  bool GifAnimationOn = true;
  bool FlyCardsOn = true;
  int ClubTableMode = 1;  // 1 scores, 2 ratings
  bool NetworkClub = false;
  bool OwnCursor = true;
  int FlySpeed = 4;    // 1..6
  int WindowSize = 1;  // 1..5
  bool StartReportSent = true;
  bool LikeSent = true;
  bool RadioListFromServer = true;
  int CaptionColour = 1;  // 1..7
  bool NewButtons = false;
  bool AuxDesignDark = false;
  int AuxDesign = 2;    // 1..3
  int MenuDesign = 0;   // 0..1
  int TableDesign = 0;  // 0..1
  bool SaluteButtons = true;
  bool SaluteCards = true;
  int FaceDesign = 0;  // 0..47, 0 classic
  int BackFamily = 0;  // 0..12, 0 classic
  bool BackFixed = false;
  bool DoubleInDark = false;
  bool ShowCardsAtEnd = true;
  // The computer opponent's level, kept in the third character of the
  // game-options line, which older files leave as "#": a Classic record
  // writes exactly what they did.
  ComputerLevelCode ComputerLevel = ComputerLevelCode::Classic;
  // A completed trick is collected by itself after a short look; kept as
  // "1" in the fourth character of the game-options line ("#" is off, so
  // older files read as off and an off record writes what they did).
  bool AutoCollect = false;
  // The one-time pointer to the rules page (F1) has been shown; kept as "H"
  // in the fifth character of the same line.
  bool RulesHintShown = false;
  std::string FontLarge = "Comic Sans MS";
  std::string FontSmall = "Comic Sans MS";
  std::string FontSpecial1 = "FixedSys";
  std::string FontSpecial2 = "Courier New";
  int ScaleLarge = 100;  // percent
  int ScaleSmall = 100;
  int ScaleSpecial1 = 100;
  int ScaleSpecial2 = 100;
  std::string PeerAddress = "127.0.0.1";
  std::string PeerPort = "25666";
  int BackgroundPattern = 2;  // 0 none, 1..10
  int BackgroundColour = 0;   // 0..6
  std::string PlayerName = "Mr.X";
  // The World Top Ten group: empty until a settings file is read this far.
  std::string TopTenAddress;       // enciphered
  std::string TopTenAddressPlain;  // in memory only
  std::string TopTenNick;          // at most 12 characters
  std::string TopTenCountry;       // "c-nnn"
  std::string TopTenCity;          // at most 15 characters
  std::string TopTenSex;           // "M" or "W"
  std::string StatsAddress;        // enciphered
  std::string StatsAddressPlain;   // in memory only
  bool SaveGif = false;
  int GifSource = 1;  // 1 main window, 2 whole screen
  int GifDelay = 1000;

  friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

// Every default except the World Top Ten group, which keeps its values.
void SetDefaults(ProgramSettings& s);

// The World Top Ten defaults: enciphered default addresses (and their plain
// forms), "Incognito", "1-001", "Moscow", "M".
void SetTopTenDefaults(ProgramSettings& s);

// Whether a country code is "c-nnn" with continent 1..6 and a number within
// the continent's count of countries.
bool ValidCountryCode(std::string_view code);

enum class SettingsLoad {
  NoFile,    // missing or unreadable: defaults
  TooShort,  // fewer than 35 lines: defaults
  Stopped,   // a value failed its check; it and all after keep defaults
  Complete,  // every line applied; the service directory may refresh addresses
};

struct SettingsLoadResult {
  SettingsLoad status = SettingsLoad::NoFile;
  int stoppedAtLine = 0;  // the line whose check failed (Stopped)
};

// Applies a file's lines (Windows-1251) to `s` after setting the defaults.
SettingsLoadResult ApplySettingsLines(const std::vector<std::string>& lines, ProgramSettings& s);

// Reads the file (one retry when it cannot be opened) into `s`.
SettingsLoadResult LoadSettings(const std::filesystem::path& path, ProgramSettings& s);

// The 35 lines of the file, Windows-1251.
std::vector<std::string> BuildSettingsLines(const ProgramSettings& s);

enum class SettingsSave {
  Saved,
  Skipped,  // the club files were found damaged at start-up; file untouched
  Failed,   // two attempts failed; the old file stands
};

struct SettingsSaveResult {
  SettingsSave status = SettingsSave::Saved;
  Message message = Message::None;  // CantSaveOptions when Failed
};

SettingsSaveResult SaveSettings(const std::filesystem::path& path, const ProgramSettings& s,
                                bool clubFilesDamagedAtStart);

// The four font roles: decorative (FontLarge), serif (FontSmall), fixed
// (FontSpecial1) and the typewriter face (FontSpecial2).
enum class FontRole { Decor, Serif, Fixed, Courier };

// base x the role's percent / 100, rounded (ties to even). The role words are
// "decor", "serif", "fixed" and "conew"; an unknown word gives the base.
int FontHeight(const ProgramSettings& s, int base, FontRole role);
int FontHeight(const ProgramSettings& s, int base, std::string_view role);

}  // namespace records
