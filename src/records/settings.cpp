/*
 * Reads and writes the program's settings file as a fixed list of 35 lines. ApplySettingsLines
 * goes through the lines in file order at the line numbers BuildSettingsLines produces. It keeps
 * defaults for anything it cannot use and stops at the first value that fails a check. The
 * 20-character flag line is packed by buildFlags and unpacked by applyFlags, position by position.
 * SetDefaults resets everything except the World Top Ten group, which ApplySettingsLines fills
 * with SetTopTenDefaults only once reading reaches that group. Text is UTF-8 in memory and
 * Windows-1251 in the file.
 */
#include "records/settings.h"

#include <array>
#include <cmath>
#include <optional>

#include "game/rounding.h"
#include "records/address_cipher.h"
#include "records/atomic_file.h"
#include "game/cp1251.h"
#include "records/formats.h"

namespace records {

namespace {

constexpr std::size_t kMaxSettingsBytes = 256 * 1024;
constexpr std::array<int, 6> kCountriesPerContinent = {48, 51, 35, 14, 23, 54};
constexpr char kSaveGifOn = '\xE8';   // "и"
constexpr char kSaveGifOff = '\xEB';  // "л"

// A value outside lo..hi gives the fallback rather than the nearest bound: inRange(200, 50, 150,
// 100) is 100, not 150.
int inRange(long long v, int lo, int hi, int fallback) {
  return v >= lo && v <= hi ? static_cast<int>(v) : fallback;
}

// Takes the first n bytes before converting; in the single-byte Windows-1251 text, n bytes are n
// characters.
std::string cut(std::string_view bytes, std::size_t n) { return game::FromCp1251(bytes.substr(0, n)); }

std::string fileText(std::string_view utf8) { return WithoutControls(game::ToCp1251(utf8)); }

// Applies the flag line; false when a position that must hold a digit does
// not (reading stops there).
bool applyFlags(std::string_view f, ProgramSettings& s) {
  // Positions are 1-based. A position past the end of the line reads as -1, which matches no case
  // below, so a short line leaves the rest at the defaults already set by ApplySettingsLines.
  auto at = [&](std::size_t pos) -> int { return pos <= f.size() ? f[pos - 1] : -1; };
  if (int c = at(1); c >= '1' && c <= '9') s.Language = c - '0';
  // "a".."k" stand for languages 10..20, which have no texts: English stays.
  switch (at(2)) {
    // '1' (both on) needs no case: SetDefaults has already turned both on, so the default branch
    // leaves them on.
    case '0': s.SoundOn = false; s.MusicOn = false; break;
    case '2': s.SoundOn = true; s.MusicOn = false; break;
    case '3': s.SoundOn = false; s.MusicOn = true; break;
    default: break;
  }
  if (at(3) == '0') s.GifAnimationOn = false;
  if (at(4) == '0') s.FlyCardsOn = false;
  // Read only when the line has at least five characters; then any character but '2' means mode 1.
  if (f.size() >= 5) s.ClubTableMode = at(5) == '2' ? 2 : 1;
  if (at(6) == '1') s.NetworkClub = true;
  if (at(7) == '0') s.OwnCursor = false;
  if (int c = at(8); c >= '1' && c <= '6') s.FlySpeed = c - '0';
  if (int c = at(9); c >= '1' && c <= '5') s.WindowSize = c - '0';
  // From here a present position sets the value either way: any character but 'R' at position 10,
  // such as the '#' that buildFlags writes, means not sent.
  if (f.size() >= 10) s.StartReportSent = at(10) == 'R';
  if (f.size() >= 11) s.LikeSent = at(11) == 'L';
  // Inverted: '0' means the list comes from the server, which matches what buildFlags writes.
  if (f.size() >= 12) s.RadioListFromServer = at(12) == '0';
  // Position 13 is the only one whose wrong character stops reading; a digit outside 1..7, e.g.
  // '9', gives colour 1.
  if (f.size() >= 13) {
    const int c = at(13);
    if (c < '0' || c > '9') return false;
    s.CaptionColour = inRange(c - '0', 1, 7, 1);
  }
  if (f.size() >= 14) s.NewButtons = at(14) == '1';
  if (f.size() >= 15) s.AuxDesignDark = at(15) == '1';
  // Positions 16..20 are used only when they hold an allowed digit; otherwise the default stays.
  if (int c = at(16); c >= '1' && c <= '3') s.AuxDesign = c - '0';
  if (int c = at(17); c == '0' || c == '1') s.MenuDesign = c - '0';
  if (int c = at(18); c == '0' || c == '1') s.TableDesign = c - '0';
  if (int c = at(19); c == '0' || c == '1') s.SaluteButtons = c == '1';
  if (int c = at(20); c == '0' || c == '1') s.SaluteCards = c == '1';
  return true;
}

std::string buildFlags(const ProgramSettings& s) {
  // Starts as 20 '#' characters, so positions 10 and 11 stay '#' when the report or like was not
  // sent, and applyFlags reads '#' there as false.
  std::string f(20, '#');
  auto digit = [](int v) { return static_cast<char>('0' + v); };
  // Languages 10..20 are written as 'a'..'k' (12 as 'c'), which applyFlags leaves at the default;
  // anything outside 0..20 is written as '0'.
  f[0] = s.Language >= 0 && s.Language <= 9    ? digit(s.Language)
         : s.Language >= 10 && s.Language <= 20 ? static_cast<char>('a' + s.Language - 10)
                                                : '0';
  // Sound and music share one position: '1' both, '2' sound only, '3' music only, '0' neither, the
  // cases applyFlags reads back.
  f[1] = s.SoundOn && s.MusicOn ? '1' : s.SoundOn ? '2' : s.MusicOn ? '3' : '0';
  f[2] = s.GifAnimationOn ? '1' : '0';
  f[3] = s.FlyCardsOn ? '1' : '0';
  f[4] = s.ClubTableMode == 2 ? '2' : '1';
  f[5] = s.NetworkClub ? '1' : '0';
  f[6] = s.OwnCursor ? '1' : '0';
  // An out-of-range value is written as its default, e.g. FlySpeed 9 as '4', so the digit stays in
  // the range applyFlags accepts.
  f[7] = digit(inRange(s.FlySpeed, 1, 6, 4));
  f[8] = digit(inRange(s.WindowSize, 1, 5, 1));
  if (s.StartReportSent) f[9] = 'R';
  if (s.LikeSent) f[10] = 'L';
  f[11] = s.RadioListFromServer ? '0' : '1';
  f[12] = digit(inRange(s.CaptionColour, 1, 7, 1));
  f[13] = s.NewButtons ? '1' : '0';
  f[14] = s.AuxDesignDark ? '1' : '0';
  f[15] = digit(inRange(s.AuxDesign, 1, 3, 1));
  f[16] = s.MenuDesign == 1 ? '1' : '0';
  f[17] = s.TableDesign == 1 ? '1' : '0';
  f[18] = s.SaluteButtons ? '1' : '0';
  f[19] = s.SaluteCards ? '1' : '0';
  return f;
}

}  // namespace

// Builds a fresh default record and moves only the World Top Ten group from `s` into it before
// replacing `s`, so that group alone survives.
void SetDefaults(ProgramSettings& s) {
  ProgramSettings d;
  d.TopTenAddress = std::move(s.TopTenAddress);
  d.TopTenAddressPlain = std::move(s.TopTenAddressPlain);
  d.TopTenNick = std::move(s.TopTenNick);
  d.TopTenCountry = std::move(s.TopTenCountry);
  d.TopTenCity = std::move(s.TopTenCity);
  d.TopTenSex = std::move(s.TopTenSex);
  d.StatsAddress = std::move(s.StatsAddress);
  d.StatsAddressPlain = std::move(s.StatsAddressPlain);
  s = std::move(d);
}

// The enciphered addresses are derived from the plain defaults, so each pair of plain and
// enciphered addresses matches.
void SetTopTenDefaults(ProgramSettings& s) {
  s.TopTenAddressPlain = std::string(kDefaultTopTenPlain);
  s.TopTenAddress = EncipherAddress(kDefaultTopTenPlain);
  // Move-assigned: GCC 12 warns falsely (-Wrestrict) on assigning literals.
  s.TopTenNick = std::string("Incognito");
  s.TopTenCountry = std::string("1-001");
  s.TopTenCity = std::string("Moscow");
  s.TopTenSex = std::string("M");
  s.StatsAddressPlain = std::string(kDefaultStatsPlain);
  s.StatsAddress = EncipherAddress(kDefaultStatsPlain);
}

// "1-048" passes because continent 1 has 48 countries. "3-036" fails because continent 3 has 35.
// "1-000" passes because 0 is accepted.
bool ValidCountryCode(std::string_view code) {
  if (code.size() != 5 || code[1] != '-') return false;
  const auto number = ParseInteger(code.substr(2, 3));
  // The continent digit is checked before it indexes kCountriesPerContinent, whose six entries
  // stand for continents 1..6 in order.
  if (!number || code[0] < '1' || code[0] > '6') return false;
  return *number >= 0 && *number <= kCountriesPerContinent[code[0] - '1'];
}

// Defaults come first so that any early return leaves every unread value at its default; `stop`
// records the line and returns a copy of the result.
SettingsLoadResult ApplySettingsLines(const std::vector<std::string>& lines, ProgramSettings& s) {
  SetDefaults(s);
  SettingsLoadResult result;
  // A file with fewer lines than the full count applies nothing, not even the lines it has.
  if (lines.size() < static_cast<std::size_t>(kSettingsLineCount)) {
    result.status = SettingsLoad::TooShort;
    return result;
  }
  auto line = [&](int n) -> std::string_view { return lines[n - 1]; };
  auto stop = [&](int n) {
    result.status = SettingsLoad::Stopped;
    result.stoppedAtLine = n;
    return result;
  };

  // 1. Flags.
  if (!applyFlags(line(2), s)) return stop(2);

  // 2. Card design and backs.
  const auto face = ParseInteger(line(4));
  if (!face) return stop(4);
  // A parsed number outside 0..47 falls back to 0 rather than stopping.
  s.FaceDesign = inRange(*face, 0, 47, 0);
  if (line(6).size() < 3) return stop(6);
  const auto family = ParseInteger(line(6).substr(0, 2));
  if (!family) return stop(6);
  s.BackFamily = inRange(*family, 0, 12, 0);
  s.BackFixed = line(6)[2] == '1';

  // 3. Game options.
  if (!line(8).empty() && line(8)[0] == '1') s.DoubleInDark = true;
  // DoubleInDark above is only ever set to true, since SetDefaults made it false. A missing
  // character reads as off, and a third character other than 'S' reads as Classic.
  s.ShowCardsAtEnd = line(8).size() >= 2 && line(8)[1] == '1';
  s.ComputerLevel = line(8).size() >= 3 && line(8)[2] == 'S' ? ComputerLevelCode::Strong
                                                              : ComputerLevelCode::Classic;
  s.AutoCollect = line(8).size() >= 4 && line(8)[3] == '1';
  s.RulesHintShown = line(8).size() >= 5 && line(8)[4] == 'H';

  // 4. Fonts: names, then percentages.
  std::string* const fonts[] = {&s.FontLarge, &s.FontSmall, &s.FontSpecial1, &s.FontSpecial2};
  for (int i = 0; i < 4; ++i) {
    // A font name shorter than two bytes stops reading at that line.
    if (line(10 + i).size() < 2) return stop(10 + i);
    *fonts[i] = game::FromCp1251(line(10 + i));
  }
  int* const scales[] = {&s.ScaleLarge, &s.ScaleSmall, &s.ScaleSpecial1, &s.ScaleSpecial2};
  for (int i = 0; i < 4; ++i) {
    // A percentage outside 50..150, e.g. 200, becomes 100; only an unparsable line stops reading.
    const auto v = ParseInteger(line(14 + i));
    if (!v) return stop(14 + i);
    *scales[i] = inRange(*v, 50, 150, 100);
  }

  // 5. Network peer.
  if (line(18).empty()) return stop(18);
  // An empty address or port line keeps the default without stopping.
  if (!line(19).empty()) s.PeerAddress = game::FromCp1251(line(19));
  if (!line(20).empty()) s.PeerPort = game::FromCp1251(line(20));

  // 6. Background.
  if (line(21).empty()) return stop(21);
  // An empty background line keeps both defaults. A present one must have three characters: "023"
  // gives pattern 2 and colour 3.
  if (!line(22).empty()) {
    if (line(22).size() < 3) return stop(22);
    const auto pattern = ParseInteger(line(22).substr(0, 2));
    const auto colour = ParseInteger(line(22).substr(2, 1));
    if (!pattern || !colour) return stop(22);
    s.BackgroundPattern = inRange(*pattern, 0, 10, 2);
    s.BackgroundColour = inRange(*colour, 0, 6, 0);
  }

  // 7. Player name.
  if (line(23).empty()) return stop(23);
  if (!line(24).empty()) s.PlayerName = game::FromCp1251(line(24));

  // 8. World Top Ten.
  SetTopTenDefaults(s);
  if (!line(26).empty()) {
    if (const auto plain = DecipherAddress(line(26)); plain && !plain->empty()) {
      s.TopTenAddress = std::string(line(26));
      s.TopTenAddressPlain = *plain;
    }
  }
  // Nick and city are cut to 12 and 15 Windows-1251 bytes before conversion.
  if (!line(27).empty()) s.TopTenNick = cut(line(27), 12);
  if (line(28).size() != 5) return stop(28);
  if (ValidCountryCode(line(28))) s.TopTenCountry = std::string(line(28));
  if (!line(29).empty()) s.TopTenCity = cut(line(29), 15);
  // Only a first character 'W' gives "W"; anything else gives "M".
  if (!line(30).empty()) s.TopTenSex = std::string(line(30)[0] == 'W' ? "W" : "M");
  if (!line(31).empty()) {
    if (const auto plain = DecipherAddress(line(31)); plain && !plain->empty()) {
      s.StatsAddress = std::string(line(31));
      s.StatsAddressPlain = *plain;
    }
  }

  // 9. Recording deals.
  s.SaveGif = line(33).size() == 1 && line(33)[0] == kSaveGifOn;
  const auto source = ParseInteger(line(34));
  if (!source) return stop(34);
  // Out-of-range numbers fall back rather than stop: a source outside 1..2 gives 1, and a delay
  // outside 10..5000 gives 1000.
  s.GifSource = inRange(*source, 1, 2, 1);
  const auto delay = ParseInteger(line(35));
  if (!delay) return stop(35);
  s.GifDelay = inRange(*delay, 10, 5000, 1000);

  result.status = SettingsLoad::Complete;
  return result;
}

SettingsLoadResult LoadSettings(const std::filesystem::path& path, ProgramSettings& s) {
  // Only an Unreadable outcome is retried, once. Any other failure, or a second Unreadable, gives
  // defaults with the NoFile status of a default result.
  ReadOutcome read = ReadWholeFile(path, kMaxSettingsBytes);
  if (read.status == ReadStatus::Unreadable) read = ReadWholeFile(path, kMaxSettingsBytes);
  if (read.status != ReadStatus::Ok) {
    SetDefaults(s);
    return {};
  }
  return ApplySettingsLines(SplitLines(read.bytes), s);
}

std::vector<std::string> BuildSettingsLines(const ProgramSettings& s) {
  // A World Top Ten group never read from a file is written with its
  // defaults, so that the next start reads past it to the GIF options.
  ProgramSettings t = s;
  // The copy `t` leaves the caller's record unchanged, including a Top Ten group left empty by an
  // early stop; `d` supplies the defaults.
  ProgramSettings d;
  SetTopTenDefaults(d);
  // An address is written only when it deciphers to non-empty text, the same test
  // ApplySettingsLines applies, so the next load accepts it.
  auto usable = [](const std::string& enciphered) {
    const auto plain = DecipherAddress(enciphered);
    return plain && !plain->empty();
  };
  if (!usable(t.TopTenAddress)) t.TopTenAddress = d.TopTenAddress;
  if (t.TopTenNick.empty()) t.TopTenNick = d.TopTenNick;
  // The country is checked in its file encoding because ValidCountryCode compares bytes.
  if (!ValidCountryCode(game::ToCp1251(t.TopTenCountry))) t.TopTenCountry = d.TopTenCountry;
  if (t.TopTenCity.empty()) t.TopTenCity = d.TopTenCity;
  if (t.TopTenSex != "W") t.TopTenSex = std::string("M");
  if (!usable(t.StatsAddress)) t.StatsAddress = d.StatsAddress;

  std::string background =
      std::to_string(inRange(t.BackgroundPattern, 0, 10, 2)) + std::to_string(inRange(t.BackgroundColour, 0, 6, 0));
  // Pattern and colour are joined as decimal text, and a one-digit pattern gets a leading zero:
  // pattern 2 with colour 3 gives "23", then "023", while pattern 10 with colour 3 is already
  // "103".
  if (background.size() == 2) background.insert(background.begin(), '0');

  // The order must match the line numbers ApplySettingsLines reads. In the options line, an off
  // AutoCollect and an unshown hint are written as '#', and the level character is '#' or 'S'.
  return {
      "<# General>",
      buildFlags(t),
      "<# Cards>",
      std::to_string(t.FaceDesign),
      "<# Decks>",
      ZeroPadded(inRange(t.BackFamily, 0, 99, 0), 2) + (t.BackFixed ? "1" : "0"),
      "<# Individual>",
      std::string(t.DoubleInDark ? "1" : "0") + (t.ShowCardsAtEnd ? "1" : "0") +
          static_cast<char>(t.ComputerLevel) + (t.AutoCollect ? "1" : "#") + (t.RulesHintShown ? "H" : "#") +
          "#",
      "<# Fonts>",
      fileText(t.FontLarge),
      fileText(t.FontSmall),
      fileText(t.FontSpecial1),
      fileText(t.FontSpecial2),
      std::to_string(t.ScaleLarge),
      std::to_string(t.ScaleSmall),
      std::to_string(t.ScaleSpecial1),
      std::to_string(t.ScaleSpecial2),
      "<# IP & Port>",
      fileText(t.PeerAddress),
      fileText(t.PeerPort),
      "<# Background>",
      background,
      "<# Name Of Player>",
      fileText(t.PlayerName),
      "<# World Top Ten>",
      t.TopTenAddress,
      WithoutControls(game::ToCp1251(t.TopTenNick).substr(0, 12)),
      game::ToCp1251(t.TopTenCountry),
      WithoutControls(game::ToCp1251(t.TopTenCity).substr(0, 15)),
      t.TopTenSex,
      t.StatsAddress,
      "<# Save Games as GIF>",
      std::string(1, t.SaveGif ? kSaveGifOn : kSaveGifOff),
      std::to_string(t.GifSource),
      std::to_string(t.GifDelay),
  };
}

SettingsSaveResult SaveSettings(const std::filesystem::path& path, const ProgramSettings& s,
                                bool clubFilesDamagedAtStart) {
  SettingsSaveResult result;
  // Damaged club files at start-up leave the existing file untouched.
  if (clubFilesDamagedAtStart) {
    result.status = SettingsSave::Skipped;
    return result;
  }
  const std::string bytes = JoinLines(BuildSettingsLines(s));
  // The second write runs only when the first fails; both write the same bytes.
  if (WriteFileAtomically(path, bytes).ok || WriteFileAtomically(path, bytes).ok) return result;
  result.status = SettingsSave::Failed;
  result.message = Message::CantSaveOptions;
  return result;
}

int FontHeight(const ProgramSettings& s, int base, FontRole role) {
  // Any role other than the first three (Courier) uses ScaleSpecial2.
  const int percent = role == FontRole::Decor   ? s.ScaleLarge
                      : role == FontRole::Serif ? s.ScaleSmall
                      : role == FontRole::Fixed ? s.ScaleSpecial1
                                                : s.ScaleSpecial2;
  // Base 15 at 50 percent is 7.5, which rounds to 8; base 13 at 50 percent is 6.5, which rounds to
  // 6 (ties to even).
  return game::RoundEven(base * static_cast<double>(percent) / 100.0);
}

int FontHeight(const ProgramSettings& s, int base, std::string_view role) {
  if (role == "decor") return FontHeight(s, base, FontRole::Decor);
  if (role == "serif") return FontHeight(s, base, FontRole::Serif);
  if (role == "fixed") return FontHeight(s, base, FontRole::Fixed);
  if (role == "conew") return FontHeight(s, base, FontRole::Courier);
  // An unknown role word returns the base unscaled, whatever the percentages are.
  return base;
}

}  // namespace records
