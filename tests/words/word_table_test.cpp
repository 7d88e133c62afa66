/*
 * Tests the word table. In the built-in table, every named row is present and filled in each
 * language. `Text` follows the process-wide language and falls back to English, and `TextIn` does
 * the same for a given language. A few cells have fixed values. The tab-separated parser accepts
 * or rejects sample lines with exact error messages. LanguageGuard wraps any test that changes the
 * current language, because that state is shared by every test in the process.
 */
#include <gtest/gtest.h>

#include <set>

#include "words/word_table.h"

using namespace words;

namespace {

// Restores the process-wide language after a test.
struct LanguageGuard {
  // Captured when the guard is built, before the test changes the language, and put back by the
  // destructor.
  int saved = CurrentLanguage();
  ~LanguageGuard() { SetLanguage(saved); }
};

}  // namespace

TEST(WordTable, EveryNamedRowHasEnglishAndRussian) {
  const WordTable& table = WordTable::builtIn();
  std::set<int> numbers;
  for (Row row : kNamedRows) {
    // `insert` yields false in `second` when the number was already seen, which exposes a row
    // named twice.
    EXPECT_TRUE(numbers.insert(row).second) << "row " << row << " named twice";
    ASSERT_TRUE(table.has(row)) << "row " << row << " missing from the data file";
    EXPECT_FALSE(table.cell(row, English).isEmpty()) << "row " << row;
    EXPECT_FALSE(table.cell(row, Russian).isEmpty()) << "row " << row;
  }
  // Every row of the data file is complete in the two finished languages.
  for (int row : table.rows()) {
    EXPECT_FALSE(table.cell(row, English).isEmpty()) << "row " << row;
    EXPECT_FALSE(table.cell(row, Russian).isEmpty()) << "row " << row;
  }
}

TEST(WordTable, TextFollowsTheLanguageAndFallsBackToEnglish) {
  LanguageGuard guard;
  SetLanguage(English);
  EXPECT_EQ(Text(OptionsButton), "Options");
  EXPECT_EQ(Text(ExitButton), "Exit");
  SetLanguage(Russian);
  EXPECT_EQ(Text(OptionsButton), QStringLiteral("Опции"));
  EXPECT_EQ(Text(ExitButton), QStringLiteral("Выход"));
  EXPECT_EQ(Text(SpeechITake), QStringLiteral("Возьму "));  // the blank is part of it
  SetLanguage(German);
  EXPECT_EQ(Text(NewPlayer), QStringLiteral("Neuer Spieler"));
  EXPECT_EQ(Text(ExitButton), QStringLiteral("Beenden"));
  // No column outside 0..9: English.
  SetLanguage(12);
  EXPECT_EQ(CurrentLanguage(), English);
  EXPECT_EQ(TextIn(OptionsButton, -1), "Options");
  EXPECT_TRUE(Text(1064).isEmpty());  // a row this game does not use
  // A row number far beyond the table gives empty text rather than failing.
  EXPECT_TRUE(Text(5000).isEmpty());
}

// Every row the program shows has a text of its own in every language (the
// English fallback is for the family's other rows only).
TEST(WordTable, EveryNamedRowIsTranslated) {
  const WordTable& table = WordTable::builtIn();
  for (Row row : kNamedRows) {
    for (int lang = 0; lang < kLanguageCount; ++lang)
      EXPECT_FALSE(table.cell(row, lang).isEmpty()) << "row " << row << " language " << lang;
  }
}

TEST(WordTable, TellingRows) {
  EXPECT_EQ(TextIn(OptionsButton, Japanese), QStringLiteral("オプション"));
  EXPECT_EQ(TextIn(ClubHeaderScores, Czech), QStringLiteral("    Členové klubu        Hry     Skóre "));
  // The Latin and Cyrillic headers line up with the fixed-pitch club rows.
  for (int lang : {English, Russian, German, French, Spanish, Italian, Czech})
    for (int row : {ClubHeaderScores, ClubHeaderRatings}) EXPECT_EQ(TextIn(row, lang).size(), 39) << lang << " " << row;
  // Every language column holds the same default name for this row.
  for (int lang = 0; lang < kLanguageCount; ++lang) EXPECT_EQ(TextIn(DefaultPlayerName, lang), "Mr.X");
  // Japanese and Korean report the code "Eng" rather than one of their own.
  EXPECT_EQ(LanguageCodeOf(Japanese), "Eng");
  EXPECT_EQ(LanguageCodeOf(Korean), "Eng");
  EXPECT_EQ(LanguageCodeOf(Czech), "Cze");
  EXPECT_EQ(TextIn(ProgramTitle, Italian), "Rivlet-Duetto");
  EXPECT_EQ(TextIn(ProgramTitle, French), "Rivlet-Duo");
  EXPECT_TRUE(TextIn(KeyboardHelp, English).contains('\n'));
}

TEST(WordTable, ParserRefusesBrokenData) {
  struct Case {
    const char* data;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {"# comment\n\n5\tFive\tПять\n", ""},
      {"5\tFive\r\n6\tSix\n", ""},
      {"5\t\"  padded \"\ta\\tb\\nc\\\\\n", ""},
      {"x\tFive\n", "line 1: the row number is missing"},
      {"\tFive\n", "line 1: the row number is missing"},
      {"1065\tToo far\n", "line 1: row 1065 is out of range"},
      {"-1\tNegative\n", "line 1: row -1 is out of range"},
      {"5\tFive\n# again\n5\tFünf\n", "line 3: row 5 is given twice"},
      {"5\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\n", "line 1: more than ten language columns"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto table = WordTable::parse(c.data, &error);
    // A table comes back exactly when no error is expected.
    EXPECT_EQ(table.has_value(), *c.error == '\0') << c.data;
    EXPECT_EQ(error, c.error) << c.data;
  }
  // The error pointer may be null when parsing.
  const auto table = WordTable::parse("5\t\"  padded \"\ta\\tb\\nc\\\\\n", nullptr);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->cell(5, English), "  padded ");
  EXPECT_EQ(table->cell(5, Russian), "a\tb\nc\\");
  // Row 5 has no Korean cell, so `textIn` falls back to the English one.
  EXPECT_EQ(table->textIn(5, Korean), "  padded ");
  EXPECT_EQ(table->rows(), std::vector<int>{5});
}
