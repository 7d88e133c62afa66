/*
 * Turns the compiled-in tab-separated data into a table of ten texts per row and answers text
 * lookups from it. parse walks the data line by line, skips blank lines and '#' lines, splits the
 * rest on tabs, and stores each unescaped column under its row while marking the row in m_present.
 * The first bad line ends the parse, with its line number in the message. builtIn parses once and
 * keeps the result, or an all-empty table when parsing fails. The free functions read through
 * builtIn, and Text uses the language last passed to SetLanguage.
 */
#include "words/word_table.h"

#include <atomic>
#include <charconv>

namespace words {

extern const std::string_view kWordTableData;

namespace {

// Atomic so that SetLanguage on one thread and Text on another can write and read it without a
// data race; it starts as English.
std::atomic<int> g_language{English};

// Undoes the escapes of a column and the quotes that protect outer blanks.
std::string Unescape(std::string_view field) {
  // The quotes come off before escapes are read, so a quoted column still has its escapes undone.
  // A backslash followed by n or t gives a newline or a tab, and followed by any other character
  // gives that character, so a doubled backslash gives one. A lone backslash at the very end is
  // kept as it is.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    field = field.substr(1, field.size() - 2);
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '\\' && i + 1 < field.size()) {
      const char n = field[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Empty parts are kept. The line "5", tab, "a", tab, tab, "b" splits into "5", "a", "" and
    // "b", so language 1 stays untranslated instead of "b" shifting into it.
    parts.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return parts;
}

}  // namespace

std::optional<WordTable> WordTable::parse(std::string_view data, std::string* error) {
  WordTable table;
  table.m_cells.resize(kRowCount);
  table.m_present.assign(kRowCount, false);
  auto fail = [error](int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };

  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    const auto parts = SplitTabs(line);
    // The first part is the row number, so eleven parts are the most allowed; a line with fewer
    // columns leaves the remaining languages empty.
    if (parts.size() > kLanguageCount + 1) return fail(lineNumber, "more than ten language columns");
    int row = -1;
    const auto head = parts[0];
    // from_chars must consume the whole first part, so "12a" or an empty part fails here. "-3"
    // does parse, and the range check below rejects it.
    const auto [ptr, ec] = std::from_chars(head.data(), head.data() + head.size(), row);
    if (ec != std::errc() || ptr != head.data() + head.size())
      return fail(lineNumber, "the row number is missing");
    if (row < 0 || row >= kRowCount) return fail(lineNumber, "row " + std::to_string(row) + " is out of range");
    if (table.m_present[row]) return fail(lineNumber, "row " + std::to_string(row) + " is given twice");
    table.m_present[row] = true;
    // Part col holds language col - 1, so the English text is always the second part of a line.
    for (std::size_t col = 1; col < parts.size(); ++col)
      table.m_cells[row][col - 1] = QString::fromStdString(Unescape(parts[col]));
  }
  return table;
}

const WordTable& WordTable::builtIn() {
  static const WordTable table = [] {
    std::string error;
    auto parsed = parse(kWordTableData, &error);
    // The data file is checked by the tests; a broken one must not reach a
    // user, but if it does the program runs on with empty texts.
    if (!parsed) {
      qWarning("word table: %s", error.c_str());
      WordTable empty;
      empty.m_cells.resize(kRowCount);
      empty.m_present.assign(kRowCount, false);
      return empty;
    }
    return std::move(*parsed);
  }();
  return table;
}

bool WordTable::has(int row) const {
  return row >= 0 && row < kRowCount && m_present[row];
}

QString WordTable::cell(int row, int language) const {
  if (!has(row) || language < 0 || language >= kLanguageCount) return {};
  return m_cells[row][language];
}

QString WordTable::textIn(int row, int language) const {
  if (!has(row)) return {};
  if (language < 0 || language >= kLanguageCount) language = English;
  const QString& text = m_cells[row][language];
  // An empty cell falls back to English. With "Yes" in column 0 and an empty column 1, textIn(row,
  // 1) gives "Yes", and a language such as 12 is first turned into column 0.
  return text.isEmpty() ? m_cells[row][English] : text;
}

std::vector<int> WordTable::rows() const {
  std::vector<int> out;
  for (int r = 0; r < kRowCount; ++r)
    if (m_present[r]) out.push_back(r);
  return out;
}

void SetLanguage(int language) {
  // Out-of-range values become English, so g_language always stays within 0..9.
  g_language = (language >= 0 && language < kLanguageCount) ? language : English;
}

int CurrentLanguage() { return g_language; }

QString Text(int row) { return WordTable::builtIn().textIn(row, g_language); }

QString TextIn(int row, int language) { return WordTable::builtIn().textIn(row, language); }

QString LanguageCodeOf(int language) { return TextIn(LanguageCode, language); }

}  // namespace words
