/*
 * Reads, validates, edits and writes the club file. It holds member rows ordered by rating,
 * top-ten rows and tail lines; the line at index 16 ends with three checksums over the lines
 * before it. Each public edit follows the same path. loadValid reads and validates the whole file,
 * then a pure function on ClubLines changes the rows and refreshes the checksum. Finally save
 * writes the file atomically unless the caller passed writable = false. Rows are found by
 * rowHolding with the line the caller saw earlier, so an edit hits the row that still holds it.
 */
#include "records/club.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "records/atomic_file.h"
#include "game/cp1251.h"
#include "records/formats.h"

namespace records {

namespace {

constexpr std::size_t kMaxClubBytes = 64 * 1024;
constexpr int kMaxTopTen = 999999;
constexpr int kMinScore = -99999;  // six characters with the sign

// Line numbers are 1-based: up to kMemberCount a member line, then kTopTenCount top-ten lines,
// then the tail lines, each kind with its own fixed length.
int lengthOfLine(int lineNumber) {
  if (lineNumber <= kMemberCount) return kMemberLineLength;
  if (lineNumber <= kMemberCount + kTopTenCount) return kTopTenLineLength;
  return kTailLineLength;
}

// The bounds fit a six-character field: -99999 with its sign, and 999999.
int clampScore(long long v) {
  return static_cast<int>(std::clamp<long long>(v, kMinScore, kMaxTopTen));
}

// A rating that cannot be read ranks below every readable one, so a broken
// line is the first to make way.
double ratingOf(std::string_view memberLine) {
  return ParseRating(Columns(memberLine, 21, 10)).value_or(-std::numeric_limits<double>::infinity());
}

std::string rightInt(long long v, int width) { return RightAligned(std::to_string(v), width); }

struct LoadedClub {
  ClubWrite status = ClubWrite::Ok;
  ClubLines lines;
};

// A file that exists but cannot be read, is too large or fails validation is Damaged. Only an
// absent file is Missing, which failed() turns into a different message.
LoadedClub loadValid(const std::filesystem::path& path) {
  LoadedClub out;
  const ReadOutcome read = ReadWholeFile(path, kMaxClubBytes);
  if (read.status == ReadStatus::Missing) {
    out.status = ClubWrite::Missing;
    return out;
  }
  const auto lines = SplitLines(read.bytes);
  if (read.status != ReadStatus::Ok || ValidateClubLines(lines) != ClubShape::Ok) {
    out.status = ClubWrite::Damaged;
    return out;
  }
  out.lines = *ToClubLines(lines);
  return out;
}

// Maps a load or write status to the user's message; any other status gets Message::None.
ClubUpdate failed(ClubWrite status) {
  ClubUpdate u;
  u.status = status;
  u.message = status == ClubWrite::Missing   ? Message::CantFindFile
              : status == ClubWrite::Damaged ? Message::IncorrectFile
              : status == ClubWrite::WriteFailed ? Message::DiskWriteError
                                                 : Message::None;
  return u;
}

// With writable false nothing is written and the status becomes Disabled, but `result` still
// carries what the in-memory change computed. A failed write also keeps that data and adds
// WriteFailed and its message.
ClubUpdate save(const std::filesystem::path& path, const ClubLines& lines, bool writable,
                ClubUpdate result) {
  if (!writable) {
    result.status = ClubWrite::Disabled;
    return result;
  }
  const std::vector<std::string> all(lines.begin(), lines.end());
  if (!WriteFileAtomically(path, JoinLines(all)).ok) {
    result.status = ClubWrite::WriteFailed;
    result.message = Message::DiskWriteError;
  }
  return result;
}

// The row (1..5) holding `line`, preferring `index`; 0 when none does.
int rowHolding(const ClubLines& lines, int index, std::string_view line) {
  // The row at `index` wins when it still holds `line`; otherwise the first row that does. So with
  // two identical member lines, the hint decides which one is meant.
  if (index >= 1 && index <= kMemberCount && lines[index - 1] == line) return index;
  for (int i = 1; i <= kMemberCount; ++i)
    if (lines[i - 1] == line) return i;
  return 0;
}

bool writableFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // The owner's write bit counts even for a user (root) whom access() lets
  // through: a file marked read-only is meant to stay as it is.
  if ((st.st_mode & S_IWUSR) == 0) return false;
  if (::access(path.c_str(), W_OK) != 0) return false;
  // Replacing the file needs a writable folder.
  auto folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // The rename in WriteFileAtomically creates a new directory entry, so a writable file in a
  // read-only folder still counts as not writable.
  return ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::filesystem::path ClubFilePath(const std::filesystem::path& folder, bool networkClub) {
  return folder / std::string(networkClub ? kNetClubFileName : kClubFileName);
}

// Column 33 falls inside the run of '#', so IsEmptyMember sees this line as empty.
std::string EmptyMemberLine() { return std::string(37, '#') + " " + std::string(21, '#'); }

bool IsEmptyMember(std::string_view memberLine) {
  // Only column 33, inside the matches field (columns 31..37), marks a row as empty; a line too
  // short to reach it also counts as empty.
  return memberLine.size() < 33 || memberLine[32] == '#';
}

std::string ClubChecksum(const ClubLines& lines) {
  std::string joined;
  for (int i = 0; i < 16; ++i) joined += lines[i];
  const ByteSums sums = SumBytes(std::string_view(joined).substr(0, kChecksummedLength));
  return ZeroPadded(sums.s1, 6) + ZeroPadded(sums.s2, 6) + ZeroPadded(sums.s3, 6);
}

void UpdateClubChecksum(ClubLines& lines) {
  std::string& tail = lines[16];
  tail = FixedWidth(tail, 10) + ClubChecksum(lines);
}

std::string EncodePassword(std::string_view password) {
  const std::string p = FixedWidth(password, 5);
  std::string out;
  // Each of the 5 bytes of the fixed-width password becomes three digits of its value plus 234:
  // 'A' (65) gives "299".
  for (char c : p) out += ZeroPadded(static_cast<unsigned char>(c) + 234, 3);
  return out;
}

std::optional<std::string> DecodePassword(std::string_view memberLine) {
  const std::string_view code = Columns(memberLine, 45, 15);
  if (code.size() != 15) return std::nullopt;
  std::string out;
  for (int i = 0; i < 5; ++i) {
    const auto n = ParseInteger(code.substr(i * 3, 3));
    // Values outside 234..489 cannot come from one byte, so the whole field is refused.
    if (!n || *n < 234 || *n > 234 + 255) return std::nullopt;
    out += static_cast<char>(*n - 234);
  }
  return out;
}

bool PasswordMatches(std::string_view memberLine, std::string_view typed) {
  const auto stored = DecodePassword(memberLine);
  // A typed password of more than 5 bytes is refused outright rather than compared.
  return stored && typed.size() <= 5 && *stored == FixedWidth(typed, 5);
}

std::optional<MemberRecord> ParseMemberLine(std::string_view line) {
  if (line.size() != static_cast<std::size_t>(kMemberLineLength) || IsEmptyMember(line))
    return std::nullopt;
  const auto rating = ParseRating(Columns(line, 21, 10));
  const auto matches = ParseField(Columns(line, 31, 7));
  const auto general = ParseField(Columns(line, 39, 6));
  // Empty rows, and rows whose rating, matches, general score or password code does not parse,
  // give nothing, so callers only see complete members.
  if (!rating || !matches || !general || !DecodePassword(line)) return std::nullopt;
  MemberRecord m;
  m.nameField = std::string(Columns(line, 1, 20));
  std::string trimmed = m.nameField;
  // Trailing spaces are cut before the Windows-1251 conversion, and an all-blank name becomes
  // empty. nameField keeps the raw 20 columns for rebuilding the line.
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  m.name = game::FromCp1251(trimmed);
  m.rating = *rating;
  m.matches = static_cast<int>(*matches);
  m.generalScore = static_cast<int>(*general);
  m.encodedPassword = std::string(Columns(line, 45, 15));
  return m;
}

std::string BuildMemberLine(std::string_view name, double rating, int matches, int generalScore,
                            std::string_view encodedPassword) {
  std::string line = FixedWidth(WithoutControls(name), 20);
  // A NaN or infinite rating is stored as 0, and every rating is clamped to -99.99..99.99.
  line += FormatFixed6(std::clamp(std::isfinite(rating) ? rating : 0.0, -99.99, 99.99));
  line += rightInt(std::clamp(matches, 0, 9999999), 7);
  line += ' ';
  line += rightInt(clampScore(generalScore), 6);
  line += FixedWidth(encodedPassword, 15);
  return line;
}

ClubShape ValidateClubLines(const std::vector<std::string>& lines) {
  if (lines.size() != static_cast<std::size_t>(kClubLineCount)) return ClubShape::WrongShape;
  for (int i = 1; i <= kClubLineCount; ++i)
    if (lines[i - 1].size() != static_cast<std::size_t>(lengthOfLine(i))) return ClubShape::WrongShape;
  if (lines[15][0] != kClubCheckChar || lines[15][1] != '}') return ClubShape::WrongCheckChars;
  ClubLines club;
  std::copy(lines.begin(), lines.end(), club.begin());
  const std::string sums = ClubChecksum(club);
  // Each of the three stored numbers must be a decimal number equal to its sum.
  for (int k = 0; k < 3; ++k) {
    // The stored sums sit in columns 11..16, 17..22 and 23..28 of the tail; a field that does not
    // parse counts as a mismatch.
    const auto stored = ParseField(Columns(lines[16], 11 + 6 * k, 6));
    const auto fresh = ParseInteger(std::string_view(sums).substr(6 * k, 6));
    if (!stored || *stored != *fresh) return ClubShape::WrongChecksum;
  }
  return ClubShape::Ok;
}

std::optional<ClubLines> ToClubLines(const std::vector<std::string>& lines) {
  // Only the count is checked here, not lengths or checksum; loadValid validates before calling
  // it.
  if (lines.size() != static_cast<std::size_t>(kClubLineCount)) return std::nullopt;
  ClubLines club;
  std::copy(lines.begin(), lines.end(), club.begin());
  return club;
}

void RemoveMemberLine(ClubLines& lines, int index) {
  if (index < 1 || index > kMemberCount) return;
  // Rows below `index` move up one and the last row becomes empty, so the rest keep their rating
  // order; an index outside 1..kMemberCount does nothing.
  for (int i = index; i < kMemberCount; ++i) lines[i - 1] = lines[i];
  lines[kMemberCount - 1] = EmptyMemberLine();
}

StoreResult StoreMemberLine(ClubLines& lines, std::string line, bool cycleClosed) {
  StoreResult result;
  result.cycleClosed = cycleClosed;
  line = FixedWidth(line, kMemberLineLength);

  // 1. A closed cycle: its score goes into the top ten and starts again.
  if (cycleClosed) {
    // An unreadable general score counts as 0.
    const int g = clampScore(ParseField(Columns(line, 39, 6)).value_or(0));
    result.cycleScore = g;
    for (int place = 1; place <= kTopTenCount; ++place) {
      const auto score = ParseField(Columns(lines[kMemberCount + place - 1], 21, 6));
      // A place is passed only while its score is strictly greater. So an equal score goes above
      // the old one: with 500, 300, 300 and g = 300 the new entry takes place 2. An unreadable
      // score gives up its place.
      if (score && *score > g) continue;
      // Places from here down shift by one and the old last place is dropped. If every place is
      // higher, nothing is inserted and cyclePlace is not set.
      for (int k = kTopTenCount; k > place; --k) lines[kMemberCount + k - 1] = lines[kMemberCount + k - 2];
      lines[kMemberCount + place - 1] = std::string(Columns(line, 1, 20)) + rightInt(g, 6);
      result.cyclePlace = place;
      break;
    }
    // Zero-based 38 is column 39, the general score, which restarts at 0, right-aligned in six
    // characters.
    line.replace(38, 6, "     0");
  }

  // 2. The member's place by rating; an equal rating goes before.
  const double rating = ratingOf(line);
  for (int row = 1; row <= kMemberCount; ++row) {
    const std::string& here = lines[row - 1];
    if (!IsEmptyMember(here) && ratingOf(here) > rating) continue;
    // Empty rows never block, so a member lands after all higher ratings. Inserting shifts rows
    // down and drops the one in row kMemberCount. If every row holds a higher rating, the line is
    // left out and memberRow is not set.
    for (int k = kMemberCount; k > row; --k) lines[k - 1] = lines[k - 2];
    lines[row - 1] = line;
    result.memberRow = row;
    break;
  }
  UpdateClubChecksum(lines);
  return result;
}

ClubCheck CheckClubFile(const std::filesystem::path& path) {
  ClubCheck check;
  const ReadOutcome read = ReadWholeFile(path, kMaxClubBytes);
  if (read.status == ReadStatus::Missing) return check;
  const auto lines = SplitLines(read.bytes);
  const ClubShape shape = read.status == ReadStatus::Ok ? ValidateClubLines(lines) : ClubShape::WrongShape;
  // The language mark counts as soon as the lines have their lengths, so that
  // even the message about a bad checksum comes in the installed language.
  if (shape != ClubShape::WrongShape) check.russianMark = lines[16][0] == '1';
  if (shape != ClubShape::Ok) {
    check.status = ClubStatus::Damaged;
    check.message = Message::IncorrectFile;
    return check;
  }
  // Columns 7..9 of the tail hold the distribution label, "LNX" in a fresh file.
  check.label = std::string(Columns(lines[16], 7, 3));
  // Write access is checked only for a valid file; a read-only one is reported but can still be
  // read.
  check.writable = writableFile(path);
  check.status = check.writable ? ClubStatus::Ok : ClubStatus::ReadOnly;
  check.message = check.writable ? Message::None : Message::IncorrectAttributes;
  return check;
}

std::optional<ClubLines> ReadClub(const std::filesystem::path& path) {
  LoadedClub club = loadValid(path);
  if (club.status != ClubWrite::Ok) return std::nullopt;
  return club.lines;
}

std::optional<std::string> ReadMember(const std::filesystem::path& path, int index) {
  if (index < 1 || index > kMemberCount) return std::nullopt;
  const auto club = ReadClub(path);
  if (!club) return std::nullopt;
  return (*club)[index - 1];
}

ClubUpdate RemoveMember(const std::filesystem::path& path, int index, bool writable,
                        std::optional<std::string_view> expectedLine) {
  // A bad index, or an expected line that no row holds any more, returns a default ClubUpdate and
  // writes nothing.
  if (index < 1 || index > kMemberCount) return {};
  LoadedClub club = loadValid(path);
  if (club.status != ClubWrite::Ok) return failed(club.status);
  // Without expectedLine, the row at `index` is removed whatever it holds.
  const int row = expectedLine ? rowHolding(club.lines, index, *expectedLine) : index;
  if (row == 0) return {};
  RemoveMemberLine(club.lines, row);
  UpdateClubChecksum(club.lines);
  return save(path, club.lines, writable, {});
}

ClubUpdate StoreMember(const std::filesystem::path& path, std::string_view line, bool cycleClosed,
                       bool writable) {
  LoadedClub club = loadValid(path);
  if (club.status != ClubWrite::Ok) return failed(club.status);
  ClubUpdate result;
  result.store = StoreMemberLine(club.lines, std::string(line), cycleClosed);
  return save(path, club.lines, writable, result);
}

ClubUpdate RecordMatch(const std::filesystem::path& path, const MatchEntry& entry, bool writable) {
  LoadedClub club = loadValid(path);
  if (club.status != ClubWrite::Ok) return failed(club.status);

  // k is the member's match count after this match; reaching a multiple of 30, such as the 30th or
  // 60th, closes a cycle.
  const int k = entry.matchesBefore + 1;
  if (entry.memberIndex >= 1 && entry.memberIndex <= kMemberCount) {
    const int row = rowHolding(club.lines, entry.memberIndex, entry.startLine);
    // The old row goes first, so the rebuilt line is reinserted at its new rating position. If the
    // old line is gone, the new line is added without a removal.
    if (row != 0) RemoveMemberLine(club.lines, row);
  }
  ClubUpdate result;
  result.rating = StoredRating(k, entry.ratingBefore, entry.score);
  const std::string line =
      BuildMemberLine(entry.nameField, result.rating, k,
                      clampScore(static_cast<long long>(entry.generalBefore) + entry.score),
                      entry.encodedPassword);
  result.store = StoreMemberLine(club.lines, line, k % 30 == 0);
  return save(path, club.lines, writable, result);
}

ClubUpdate ChangeMemberName(const std::filesystem::path& path, int index, std::string_view startLine,
                            std::string_view newName, std::string_view newEncodedPassword,
                            bool writable) {
  LoadedClub club = loadValid(path);
  if (club.status != ClubWrite::Ok) return failed(club.status);
  const int row = rowHolding(club.lines, index, startLine);
  if (row == 0) return {};
  // The row is copied before removal and goes back through StoreMemberLine, which places it by
  // rating and refreshes the checksum.
  std::string line = club.lines[row - 1];
  RemoveMemberLine(club.lines, row);
  line.replace(0, 20, FixedWidth(WithoutControls(newName), 20));
  // Zero-based 44 is column 45, the 15-character password code.
  line.replace(44, 15, FixedWidth(newEncodedPassword, 15));
  ClubUpdate result;
  result.store = StoreMemberLine(club.lines, line, false);
  return save(path, club.lines, writable, result);
}

std::string ClubRowText(std::string_view memberLine, int mode) {
  const std::string name = FixedWidth(Columns(memberLine, 1, 20), 20);
  const std::string matches = FixedWidth(Columns(memberLine, 31, 7), 7);
  const std::string general = FixedWidth(Columns(memberLine, 39, 6), 6);
  // Mode 2 shows matches and rating; any other mode shows the place in the 30-match cycle and the
  // general score.
  if (mode == 2) {
    std::string rating = "######";
    // A '#' in column 30 marks a row without a rating, shown as ######.
    if (memberLine.size() < 30 || memberLine[29] != '#') {
      if (const auto r = ParseRating(Columns(memberLine, 21, 10))) rating = FormatFixed2(*r, 6);
    }
    return name + "  " + matches + "  " + rating;
  }
  std::string cycle = "###";
  if (matches != "#######") {
    // 47 matches show as cycle " 17".
    if (const auto m = ParseField(matches)) cycle = rightInt(*m % 30, 3);
  }
  return name + "    " + cycle + "    " + general;
}

std::string TopTenPanelText(std::string_view topTenLine) {
  return FixedWidth(Columns(topTenLine, 1, 20), 20) + "  " + FixedWidth(Columns(topTenLine, 21, 6), 6);
}

std::string ShortenClubRow(std::string row, int limit,
                           const std::function<int(std::string_view)>& width) {
  bool lostText = false;
  std::size_t cut = std::min<std::size_t>(20, row.size());
  // Characters are removed from the end of the name part (the first 20 columns) until the width
  // callback reports less than `limit` or only 4 name characters remain; removed blanks and '#' do
  // not count as lost text.
  while (cut >= 5 && width(row) >= limit) {
    const char gone = row[cut - 1];
    if (gone != ' ' && gone != '#') lostText = true;
    row.erase(cut - 1, 1);
    --cut;
  }
  // If visible text was cut, the last three remaining name characters become "...".
  if (lostText && cut >= 3) row.replace(cut - 3, 3, "...");
  return row;
}

ClubLines InitialClubLines() {
  ClubLines lines;
  for (int i = 0; i < kMemberCount; ++i) lines[i] = EmptyMemberLine();
  // Top-ten places start as "---" with a score of 0.
  for (int i = 0; i < kTopTenCount; ++i) lines[kMemberCount + i] = FixedWidth("---", 20) + rightInt(0, 6);
  lines[15] = std::string{kClubCheckChar, '}'} + std::string(26, '#');
  // Language mark "0" (start in the chosen language), distribution label "LNX".
  lines[16] = "0#####LNX#";
  UpdateClubChecksum(lines);
  return lines;
}

InstallResult InstallInitialClubFiles(const std::filesystem::path& folder) {
  const auto clb = folder / std::string(kClubFileName);
  const auto net = folder / std::string(kNetClubFileName);
  const auto lines = InitialClubLines();
  const std::string bytes = JoinLines(std::vector<std::string>(lines.begin(), lines.end()));
  // A file still holding the initial club is what an install interrupted
  // between its two writes leaves; completing it loses nothing.
  auto state = [&](const std::filesystem::path& p) {
    const ReadOutcome r = ReadWholeFile(p, kMaxClubBytes);
    if (r.status == ReadStatus::Missing) return 0;
    // 0 means missing, 1 means it holds exactly the initial bytes, and 2 means anything else,
    // including an unreadable file.
    return r.status == ReadStatus::Ok && r.bytes == bytes ? 1 : 2;
  };
  const int clbState = state(clb);
  const int netState = state(net);
  // When both files are present there is nothing to do, even if one still holds the initial club.
  if (clbState != 0 && netState != 0) return InstallResult::AlreadyPresent;
  // A missing file next to one holding other content is reported as Incomplete rather than filled
  // in.
  if (clbState == 2 || netState == 2) return InstallResult::Incomplete;
  // The network club is written before the local one. If the second write fails, the first file
  // stays initial, and a later call completes the install.
  if (netState == 0 && !WriteFileAtomically(net, bytes).ok) return InstallResult::Failed;
  if (clbState == 0 && !WriteFileAtomically(clb, bytes).ok) return InstallResult::Failed;
  return InstallResult::Installed;
}

}  // namespace records
