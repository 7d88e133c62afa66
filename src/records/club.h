// The local club: two files of 17 fixed-width lines ("Rivlet2.clb" for games
// against the computer, "Rivlet2.net" for network games) holding five member
// lines (best rating first), the local top ten of cycle scores, two check
// characters and a checksum over everything before it.
//
// Lines are Windows-1251 bytes, positions counted from 1. The pure functions
// work on `ClubLines` in memory; the file functions read and validate the
// file afresh on every call, change it in memory and replace it in one atomic
// write, so a crash leaves the old or the new club, never a mixture. A file
// that is missing or fails its checks is never rewritten: it is reported and
// left as it is. Nothing here shows a message; results carry a `Message` for
// the window side. Synchronous, no shared state.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/messages.h"

namespace records {

inline constexpr int kGameNumber = 14;
inline constexpr char kClubCheckChar = static_cast<char>(kGameNumber + 100);  // "r"
inline constexpr std::string_view kClubFileName = "Rivlet2.clb";
inline constexpr std::string_view kNetClubFileName = "Rivlet2.net";

inline constexpr int kClubLineCount = 17;
inline constexpr int kMemberCount = 5;
inline constexpr int kTopTenCount = 10;
inline constexpr int kMemberLineLength = 59;
inline constexpr int kTopTenLineLength = 26;
inline constexpr int kTailLineLength = 28;
inline constexpr int kChecksummedLength = 583;  // 5 * 59 + 10 * 26 + 28

// The club file of the current mode in the data folder: "Rivlet2.net" for
// network games, "Rivlet2.clb" otherwise.
std::filesystem::path ClubFilePath(const std::filesystem::path& folder, bool networkClub);

// Line 1 is element 0.
using ClubLines = std::array<std::string, kClubLineCount>;

// 37 "#", a blank, 21 "#".
std::string EmptyMemberLine();

// A member line is empty when character 33 is "#".
bool IsEmptyMember(std::string_view memberLine);

// S1, S2, S3 over the first 583 bytes of lines 1..16 joined, six digits each.
std::string ClubChecksum(const ClubLines& lines);

// Writes ClubChecksum into characters 11..28 of line 17.
void UpdateClubChecksum(ClubLines& lines);

// Each byte of the password (padded with blanks to 5, cut to 5) plus 234 as
// three digits: 15 digits. The password is Windows-1251 bytes.
std::string EncodePassword(std::string_view password);

// The five password bytes from characters 45..59 of a member line; nothing
// when they are not five valid codes.
std::optional<std::string> DecodePassword(std::string_view memberLine);

// Whether `typed` (Windows-1251, padded with blanks to 5) is the member's.
bool PasswordMatches(std::string_view memberLine, std::string_view typed);

// A member as read at the start of a match.
struct MemberRecord {
  std::string nameField;  // characters 1..20, Windows-1251, blanks kept
  std::string name;       // the same as UTF-8 without trailing blanks
  double rating = 0;
  int matches = 0;
  int generalScore = 0;
  std::string encodedPassword;  // characters 45..59
};

// Nothing for an empty or malformed line.
std::optional<MemberRecord> ParseMemberLine(std::string_view memberLine);

// Name (Windows-1251, padded/cut to 20; control characters become blanks),
// FormatFixed6 of the rating, matches in 7, a blank, general score in 6, the
// encoded password. Numbers are limited to what their fields hold so the
// line is always 59 bytes.
std::string BuildMemberLine(std::string_view name, double rating, int matches, int generalScore,
                            std::string_view encodedPassword);

enum class ClubShape { Ok, WrongShape, WrongCheckChars, WrongChecksum };

// The structural checks (17 lines of the right lengths), the check characters
// of line 16 and the checksum of line 17.
ClubShape ValidateClubLines(const std::vector<std::string>& lines);

// The 17 lines of a file as they stand (no checks beyond the line count).
std::optional<ClubLines> ToClubLines(const std::vector<std::string>& lines);

// Moves members index+1..5 up one row and empties row 5; index 6 (a player
// without a row) and anything outside 1..5 change nothing. Line 17 keeps its
// old checksum; UpdateClubChecksum follows.
void RemoveMemberLine(ClubLines& lines, int index);

struct StoreResult {
  bool cycleClosed = false;
  int cyclePlace = 0;  // 1..10, 0 when the cycle did not reach the top ten
  int cycleScore = 0;
  int memberRow = 0;   // 1..5, 0 when the line was not entered
};

// Enters a 59-byte member line. With `cycleClosed` its general score first
// goes into the top ten (before the first score not greater than it) and is
// reset to 0 in the line. Then the line goes before the first member row that
// is empty or whose rating is not greater; the last row drops out. The
// checksum is updated.
StoreResult StoreMemberLine(ClubLines& lines, std::string line, bool cycleClosed);

// --- Files -----------------------------------------------------------------

enum class ClubStatus { Ok, Missing, Damaged, ReadOnly };

struct ClubCheck {
  ClubStatus status = ClubStatus::Missing;
  Message message = Message::CantFindFile;  // None when Ok
  bool writable = false;     // club writes allowed for this file
  bool russianMark = false;  // line 17 begins with "1": start in Russian (set
                             // also for a damaged file whose lines are whole)
  std::string label;         // characters 7..9 of line 17
};

// The start-up check. Missing and Damaged end the program (the window shows
// the message and exits with a non-zero code). ReadOnly (the file or its
// folder cannot be written) lets the program go on without club writes.
ClubCheck CheckClubFile(const std::filesystem::path& path);

// The validated lines, or nothing when the file is missing or damaged.
std::optional<ClubLines> ReadClub(const std::filesystem::path& path);

// Member line `index` (1..5) of a valid file.
std::optional<std::string> ReadMember(const std::filesystem::path& path, int index);

enum class ClubWrite {
  Ok,
  Disabled,     // writes are off for this file; nothing written
  Missing,      // the file disappeared since start-up; nothing written
  Damaged,      // the file fails its checks now; nothing written
  WriteFailed,  // the new file could not be written; the old one stands
};

struct ClubUpdate {
  ClubWrite status = ClubWrite::Ok;
  Message message = Message::None;
  StoreResult store;
  double rating = 0;  // the stored rating (RecordMatch)
};

// Removes member `index`. When `expectedLine` is given and row `index` does
// not hold it, the row holding it is removed instead, and nothing when no row
// does: a stale index never removes another player.
ClubUpdate RemoveMember(const std::filesystem::path& path, int index, bool writable,
                        std::optional<std::string_view> expectedLine = std::nullopt);

ClubUpdate StoreMember(const std::filesystem::path& path, std::string_view line, bool cycleClosed,
                       bool writable);

// What the end of a match knows about the player.
struct MatchEntry {
  int memberIndex = 6;        // 1..5 a member row, 6 a new player
  std::string startLine;      // the member line read at the start (empty for a new player)
  std::string nameField;      // 20 bytes, Windows-1251
  std::string encodedPassword;
  int matchesBefore = 0;
  double ratingBefore = 0;
  int generalBefore = 0;
  int score = 0;              // player 2's match score
};

// The member's row is removed and his new line stored, in one write; the
// cycle closes on every 30th match.
ClubUpdate RecordMatch(const std::filesystem::path& path, const MatchEntry& entry, bool writable);

// "Change name": the member's row is replaced by his line with a new name and
// password, placed again by rating, in one write. When no row holds
// `startLine` nothing is written and `store.memberRow` is 0.
ClubUpdate ChangeMemberName(const std::filesystem::path& path, int index, std::string_view startLine,
                            std::string_view newName, std::string_view newEncodedPassword,
                            bool writable);

// --- Texts for the menu and the top ten ------------------------------------

// A club row for `ClubTableMode` 1 (name, cycle matches, general score) or 2
// (name, matches, rating), Windows-1251, 37 bytes for a well-formed line.
std::string ClubRowText(std::string_view memberLine, int mode);

// A top-ten line as the menu panels show it: name, two blanks, score.
std::string TopTenPanelText(std::string_view topTenLine);

// Shortens a row whose `width` is `limit` or more by deleting characters from
// position 20 backwards (down to position 5 at most); when a deleted
// character was neither a blank nor "#", the three characters before the cut
// become "...".
std::string ShortenClubRow(std::string row, int limit,
                           const std::function<int(std::string_view)>& width);

// --- Installation ----------------------------------------------------------

// The club of a new installation: five empty members, ten top-ten lines of
// score 0, the check characters, language mark "0" and a valid checksum.
ClubLines InitialClubLines();

enum class InstallResult {
  Installed,       // both files were written
  AlreadyPresent,  // both exist; nothing written
  Incomplete,      // one is missing beside a used club: the start-up check reports it
  Failed,          // a file could not be written
};

// Writes both club files into a folder that has neither. An existing club is
// never touched, and a lone missing file is recreated only beside an
// untouched initial club (an install cut short), so that a lost club with
// players in it is reported rather than silently replaced by an empty one.
InstallResult InstallInitialClubFiles(const std::filesystem::path& folder);

}  // namespace records
