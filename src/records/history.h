// The history of finished matches: numbered fixed-width files in the folder
// "History" of the data folder (Rivlet2_I0001.hst, ...), 840 records each,
// every line carrying positional byte sums of its first 99 characters, then a
// trailer line and a totals line over all of them. A file whose sums do not
// add up is not shown and is replaced under its number by the next save.
//
// Lines are Windows-1251 bytes; the records handed in and read back carry
// UTF-8. Time and date are passed in, so nothing here reads or changes a
// program-wide format. Writes are atomic (see atomic_file.h). Synchronous.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/messages.h"

namespace records {

inline constexpr int kHistoryRecordsPerFile = 840;
inline constexpr int kHistoryMaxFiles = 9999;
inline constexpr int kHistoryLineLength = 114;
inline constexpr std::string_view kHistoryFolderName = "History";

// One history entry.
struct HistoryEntry {
  std::string player;          // UTF-8; the player, or "local/peer"
  std::int32_t matches = 1;    // matches the entry stands for
  std::int32_t result = 0;     // the match result in points
  double rating = 0;           // the rating after the match
  std::uint8_t gameKind = 0;   // 0 local, 1 account, 2 tournament, 3 network
};

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The local time now.
DateTime LocalNow();

// "hh:nn", right-aligned in 5; "dd.mm.yyyy" in 10.
std::string HistoryTime(const DateTime& t);
std::string HistoryDate(const DateTime& t);

// S1, S2, S3 of characters 1..99, five digits each.
std::string LineChecksum(std::string_view line);

// The 114-character record line. Numbers are limited to their fields, so the
// columns never shift.
std::string HistoryRecordLine(const HistoryEntry& entry, const DateTime& when);

// "$", "r", "}", "#" up to position 99, and its LineChecksum.
std::string HistoryTrailerLine();

// Three ten-digit sums of the checksums of `lines` (records and trailer),
// computed from their characters 1..99.
std::string HistoryTotalsLine(const std::vector<std::string>& lines);

// "Rivlet2_I0001.hst"; the full path in the "History" folder of `folder`.
std::string HistoryFileName(int number);
std::filesystem::path HistoryFilePath(const std::filesystem::path& folder, int number);

struct HistoryCheck {
  bool valid = false;
  int records = 0;
  std::string date;  // the file's modification date, "dd.mm.yyyy"
};

// Checks file contents: every line up to the trailer longer than 113
// characters, the totals line equal to the fresh sums.
HistoryCheck CheckHistoryBytes(std::string_view bytes);

// Checks history file `number` of `folder`; a missing file is invalid.
HistoryCheck CheckHistoryFile(const std::filesystem::path& folder, int number);

enum class HistorySave {
  Ok,
  Full,    // files 1..9999 are all full; nothing written
  Failed,  // the folder or the file could not be written; the old file stands
};

struct HistorySaveResult {
  HistorySave status = HistorySave::Ok;
  Message message = Message::None;  // CantSaveHistory unless Ok
  int fileNumber = 0;
};

// Appends the entries to the first file that is missing or damaged (started
// anew) or valid with fewer than 840 records (continued).
HistorySaveResult SaveHistory(const std::filesystem::path& folder, const std::vector<HistoryEntry>& entries,
                              const DateTime& now);

// One record as the history window shows it (UTF-8, fields as stored).
struct HistoryRow {
  std::string time, date, player, games, result, rating;
  char kind = 'L';  // the marker at position 90
};

// "Local", "Net", "Account", "Tourney" for L, N, A, T; empty otherwise.
std::string_view KindWord(char marker);

// The records of a valid file, oldest first; nothing for an invalid one.
std::optional<std::vector<HistoryRow>> ReadHistoryFile(const std::filesystem::path& folder, int number);

struct HistoryFileInfo {
  int number = 0;
  int records = 0;
  std::string date;
  std::string label;  // "File I0001 10.12.2026"
};

// Files 1, 2, ... up to the first missing or damaged one.
std::vector<HistoryFileInfo> ListHistoryFiles(const std::filesystem::path& folder);

// The file the window shows: `chosen` is the number chosen so far in this run
// (0 none yet, -1 when there was no file), `lastValid` the number of valid
// files listed. Returns the number to select, -1 for none.
int ChooseHistoryFile(int chosen, int lastValid);

}  // namespace records
