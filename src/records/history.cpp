/*
 * Builds, checks, writes and reads the numbered history files. Each record line is laid out in
 * fixed columns from HistoryTime, HistoryDate and the entry, padded to 99 characters and followed
 * by LineChecksum of those 99. A trailer line ends the records, and a totals line holds the sums
 * over all lines above it. CheckHistoryBytes recomputes those sums, and SaveHistory,
 * ReadHistoryFile and ListHistoryFiles all go through it, so a file that fails the check is
 * neither shown nor continued.
 */
#include "records/history.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "records/atomic_file.h"
#include "records/club.h"
#include "game/cp1251.h"
#include "records/formats.h"

namespace records {

namespace {

// Upper bound passed to ReadWholeFile for every history read.
constexpr std::size_t kMaxHistoryBytes = 4 * 1024 * 1024;
// Only the first 99 characters of a line are summed; the 15 checksum digits after them are not.
constexpr std::size_t kSummed = 99;

std::string two(int v) { return ZeroPadded(v, 2); }

// Maps HistoryEntry::gameKind to the marker at position 90: 1 A, 2 T, 3 N, anything else L.
char kindMarker(std::uint8_t ac) {
  switch (ac) {
    case 1: return 'A';
    case 2: return 'T';
    case 3: return 'N';
    default: return 'L';
  }
}

// A shorter line is summed as it is, since substr stops at its end.
ByteSums freshSums(std::string_view line) { return SumBytes(line.substr(0, kSummed)); }

DateTime fromTime(std::time_t t) {
  std::tm tm{};
  // localtime_r fills the caller's tm rather than a shared one; tm_year counts from 1900 and
  // tm_mon from 0.
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The record lines of valid contents (trailer and totals dropped).
std::vector<std::string> recordLines(std::string_view bytes) {
  std::vector<std::string> out;
  for (auto& line : SplitLines(bytes)) {
    // The first line starting with '$' is the trailer; it and all after it are dropped, so only
    // records remain.
    if (!line.empty() && line[0] == '$') break;
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace

DateTime LocalNow() { return fromTime(std::time(nullptr)); }

std::string HistoryTime(const DateTime& t) {
  std::string s = two(t.hour) + ":" + two(t.minute);
  // A space goes in front only when the hour came out as a single character; the result is then
  // fit to exactly 5.
  if (s.size() > 1 && s[1] == ':') s.insert(s.begin(), ' ');
  return FixedWidth(RightAligned(s, 5), 5);
}

std::string HistoryDate(const DateTime& t) {
  const std::string s = two(t.day) + "." + two(t.month) + "." + ZeroPadded(t.year, 4);
  // Cut to 10 so the date column stays 10 wide even when the year is longer than four digits.
  return RightAligned(s, 10).substr(0, 10);
}

std::string LineChecksum(std::string_view line) {
  const ByteSums sums = freshSums(line);
  // The three sums in five zero-padded digits each, 15 characters in all.
  return ZeroPadded(sums.s1, 5) + ZeroPadded(sums.s2, 5) + ZeroPadded(sums.s3, 5);
}

std::string HistoryRecordLine(const HistoryEntry& entry, const DateTime& when) {
  // Columns: time 1-5, date 6-15, player 16-66, matches 67-69, result 70-79, rating 80-89, kind
  // 90, '#' 91-99 and checksum 100-114, which is kHistoryLineLength.
  std::string line = HistoryTime(when) + HistoryDate(when);
  // The player is converted to Windows-1251, stripped of control characters and fit to 51
  // characters.
  line += FixedWidth(WithoutControls(game::ToCp1251(entry.player)), 51);
  // Matches are limited to 0..999 to fit 3 digits; the result below only has a lower limit,
  // -999999999, which fits 10 with its sign.
  line += RightAligned(std::to_string(std::clamp(entry.matches, 0, 999)), 3);
  line += RightAligned(std::to_string(std::max(entry.result, -999999999)), 10);
  // A NaN or infinite rating is stored as 0; any other is limited so that it fits 10 characters
  // with two decimals.
  const double rating = std::isfinite(entry.rating) ? std::clamp(entry.rating, -999999.99, 999999.99) : 0.0;
  line += FormatFixed2(rating, 10);
  line += kindMarker(entry.gameKind);
  line += std::string(9, '#');
  return line + LineChecksum(line);
}

std::string HistoryTrailerLine() {
  // Three characters, then '#' up to position 99, so the trailer is as long as a record line and
  // passes the same length check.
  std::string line = std::string{'$', kClubCheckChar, '}'};
  line.append(kSummed - line.size(), '#');
  return line + LineChecksum(line);
}

std::string HistoryTotalsLine(const std::vector<std::string>& lines) {
  ByteSums total;
  // The caller must pass the trailer too, since CheckHistoryBytes sums every line up to and
  // including it.
  for (const auto& line : lines) {
    const ByteSums s = freshSums(line);
    total.s1 += s.s1;
    total.s2 += s.s2;
    total.s3 += s.s3;
  }
  return ZeroPadded(total.s1, 10) + ZeroPadded(total.s2, 10) + ZeroPadded(total.s3, 10);
}

std::string HistoryFileName(int number) {
  // The club file name without its last four characters, then _I, the number in four digits and
  // .hst: number 1 gives the base followed by _I0001.hst.
  std::string base(kClubFileName.substr(0, kClubFileName.size() - 4));
  return base + "_I" + ZeroPadded(number, 4) + ".hst";
}

std::filesystem::path HistoryFilePath(const std::filesystem::path& folder, int number) {
  return folder / std::string(kHistoryFolderName) / HistoryFileName(number);
}

HistoryCheck CheckHistoryBytes(std::string_view bytes) {
  HistoryCheck check;
  const auto lines = SplitLines(bytes);
  ByteSums total;
  int records = 0;
  std::size_t i = 0;
  bool trailer = false;
  for (; i < lines.size() && !trailer; ++i) {
    const std::string& line = lines[i];
    // Any line up to and including the trailer shorter than 114 characters, an empty one too,
    // makes the file invalid.
    if (line.size() < static_cast<std::size_t>(kHistoryLineLength)) return check;
    const ByteSums s = freshSums(line);
    total.s1 += s.s1;
    total.s2 += s.s2;
    total.s3 += s.s3;
    // A line starting with '$' ends the records; every other line counts as one, whatever it
    // holds.
    if (line[0] == '$')
      trailer = true;
    else
      ++records;
  }
  // The line right after the trailer must exist and hold at least 30 characters for the three
  // ten-digit totals; lines after it are ignored.
  if (!trailer || i >= lines.size() || lines[i].size() < 30) return check;
  const std::string_view totals = lines[i];
  const auto t1 = ParseInteger(totals.substr(0, 10));
  const auto t2 = ParseInteger(totals.substr(10, 10));
  const auto t3 = ParseInteger(totals.substr(20, 10));
  // Every total must parse and equal the fresh sum, otherwise the result stays invalid with zero
  // records.
  if (!t1 || !t2 || !t3 || *t1 != total.s1 || *t2 != total.s2 || *t3 != total.s3) return check;
  check.valid = true;
  check.records = records;
  return check;
}

HistoryCheck CheckHistoryFile(const std::filesystem::path& folder, int number) {
  const auto path = HistoryFilePath(folder, number);
  const ReadOutcome read = ReadWholeFile(path, kMaxHistoryBytes);
  // Any read other than Ok gives an invalid result without a date.
  if (read.status != ReadStatus::Ok) return {};
  HistoryCheck check = CheckHistoryBytes(read.bytes);
  struct stat st {};
  // The date comes from the file's modification time; when stat fails it stays empty.
  if (::stat(path.c_str(), &st) == 0) check.date = HistoryDate(fromTime(st.st_mtime));
  return check;
}

HistorySaveResult SaveHistory(const std::filesystem::path& folder, const std::vector<HistoryEntry>& entries,
                              const DateTime& now) {
  HistorySaveResult result;
  if (entries.empty()) return result;

  // 1. The first file that is missing or damaged, or valid and not yet full.
  int number = 0;
  std::vector<std::string> lines;
  // Example: files 1 and 2 valid with 840 records each and file 3 missing gives number 3 with no
  // lines, so file 3 is started anew; a valid file with 500 records would instead be continued
  // with its records kept.
  for (int n = 1; n <= kHistoryMaxFiles && number == 0; ++n) {
    const ReadOutcome read = ReadWholeFile(HistoryFilePath(folder, n), kMaxHistoryBytes);
    const HistoryCheck check =
        read.status == ReadStatus::Ok ? CheckHistoryBytes(read.bytes) : HistoryCheck{};
    if (!check.valid) {
      number = n;
    } else if (check.records < kHistoryRecordsPerFile) {
      number = n;
      // Only the records are kept; trailer and totals are rebuilt below.
      lines = recordLines(read.bytes);
    }
  }
  if (number == 0) {
    result.status = HistorySave::Full;
    result.message = Message::CantSaveHistory;
    return result;
  }
  result.fileNumber = number;

  // 2. New records, trailer, totals.
  for (const HistoryEntry& entry : entries) lines.push_back(HistoryRecordLine(entry, now));
  lines.push_back(HistoryTrailerLine());
  // The totals cover the records and the new trailer, summed before the totals line itself is
  // appended.
  lines.push_back(HistoryTotalsLine(lines));

  // 3. The folder, then the file in one atomic replacement.
  std::error_code ec;
  std::filesystem::create_directories(folder / std::string(kHistoryFolderName), ec);
  // The folder error is checked first, so no write is tried into a folder that could not be made.
  if (ec || !WriteFileAtomically(HistoryFilePath(folder, number), JoinLines(lines)).ok) {
    result.status = HistorySave::Failed;
    result.message = Message::CantSaveHistory;
  }
  return result;
}

std::string_view KindWord(char marker) {
  switch (marker) {
    case 'L': return "Local";
    case 'N': return "Net";
    case 'A': return "Account";
    case 'T': return "Tourney";
    default: return {};
  }
}

std::optional<std::vector<HistoryRow>> ReadHistoryFile(const std::filesystem::path& folder, int number) {
  const ReadOutcome read = ReadWholeFile(HistoryFilePath(folder, number), kMaxHistoryBytes);
  // Only a checked file is parsed, which also ensures every record line has the 114 characters
  // that the column reads and line[89] need.
  if (read.status != ReadStatus::Ok || !CheckHistoryBytes(read.bytes).valid) return std::nullopt;
  std::vector<HistoryRow> rows;
  for (const std::string& line : recordLines(read.bytes)) {
    HistoryRow row;
    // Fields are taken at the 1-based positions HistoryRecordLine writes them.
    row.time = game::FromCp1251(Columns(line, 1, 5));
    row.date = game::FromCp1251(Columns(line, 6, 10));
    row.player = game::FromCp1251(Columns(line, 16, 51));
    row.games = game::FromCp1251(Columns(line, 67, 3));
    row.result = game::FromCp1251(Columns(line, 70, 10));
    row.rating = game::FromCp1251(Columns(line, 80, 10));
    // Index 89 is the kind marker at position 90.
    row.kind = line[89];
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<HistoryFileInfo> ListHistoryFiles(const std::filesystem::path& folder) {
  std::vector<HistoryFileInfo> files;
  for (int n = 1; n <= kHistoryMaxFiles; ++n) {
    const HistoryCheck check = CheckHistoryFile(folder, n);
    // Listing stops at the first missing or invalid file, so files after a gap are not listed.
    if (!check.valid) break;
    HistoryFileInfo info;
    info.number = n;
    info.records = check.records;
    info.date = check.date;
    info.label = "File I" + ZeroPadded(n, 4) + " " + check.date;
    files.push_back(std::move(info));
  }
  return files;
}

// Examples: lastValid 0 gives -1; with lastValid 4, chosen 0 or -1 gives 4, chosen 7 gives 4, and
// chosen 2 stays 2.
int ChooseHistoryFile(int chosen, int lastValid) {
  if (lastValid <= 0) return -1;
  if (chosen <= 0 || chosen > lastValid) return lastValid;
  return chosen;
}

}  // namespace records
