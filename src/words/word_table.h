// The word table: every text the program shows, in ten languages. Rows are
// addressed by number (see rows.h for the named ones); a row holds one text
// per language column. The table is constant data compiled into the program
// from one UTF-8 data file (word_table.tsv) and parsed on first use.
//
// Text() answers in the current language. A column left empty falls back to
// the English text, so a language that is not translated yet still shows
// something readable. A row that does not exist gives an empty string.
// The current language is a process-wide setting; reading texts is safe from
// any thread (the first call parses the table as a thread-safe static).
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "words/rows.h"

namespace words {

enum Language : int {
  English = 0,
  Russian,
  German,
  French,
  Spanish,
  Chinese,
  Italian,
  Czech,
  Japanese,
  Korean,
};

inline constexpr int kLanguageCount = 10;
inline constexpr int kRowCount = 1065;  // rows 0..1064

class WordTable {
 public:
  // Parses the data file's text: lines of a row number and up to ten
  // tab-separated columns; '#' starts a comment line; "\n", "\t" and "\\"
  // are escapes; a column wrapped in double quotes keeps its outer blanks.
  // Returns nothing and fills `error` (with the line number) on a malformed
  // line, a row outside 0..1064 or a row given twice.
  static std::optional<WordTable> parse(std::string_view data, std::string* error);

  // The table compiled into the program.
  static const WordTable& builtIn();

  bool has(int row) const;
  // The cell as stored (empty when untranslated or the row is missing).
  QString cell(int row, int language) const;
  // The text in `language`, falling back to English when that cell is empty.
  QString textIn(int row, int language) const;
  // Row numbers present, ascending.
  std::vector<int> rows() const;

 private:
  std::vector<std::array<QString, kLanguageCount>> m_cells;
  std::vector<bool> m_present;
};

// The current language (0..9; anything else reads as English).
void SetLanguage(int language);
int CurrentLanguage();

QString Text(int row);
QString TextIn(int row, int language);
// The three-letter code that names language-dependent pictures ("Eng", "Rus",
// ...; Japanese and Korean use "Eng").
QString LanguageCodeOf(int language);

}  // namespace words
