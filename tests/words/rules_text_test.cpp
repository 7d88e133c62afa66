#include <gtest/gtest.h>

#include <set>

#include "words/rules_text.h"
#include "words/word_table.h"

using namespace words;

TEST(RulesText, EveryLanguageHasItsOwnCompletePage) {
  std::set<QString> pages;
  for (int language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE(language);
    const QString page = RulesText(language);
    ASSERT_FALSE(page.isEmpty());
    // It opens with the deck's paragraph; the window's header names it.
    EXPECT_TRUE(page.startsWith(QStringLiteral("**")));
    // The numbers every page must state: the deck, the deals, the dark deal,
    // the scores, and the key that opens it.
    for (const char* fact : {"25", "16", "9", "10", "5", "20", "F1"})
      EXPECT_TRUE(page.contains(QLatin1String(fact))) << fact;
    EXPECT_TRUE(page.contains(QStringLiteral("−10"))) << "the penalty per missing trick";
    pages.insert(page);
  }
  EXPECT_EQ(pages.size(), static_cast<std::size_t>(kLanguageCount)) << "a language repeats another's page";
}

TEST(RulesText, SectionsOfTheDataFormat) {
  struct Case {
    const char* data;
    int language;
    const char* expected;
  };
  const Case cases[] = {
      {"@@ 0\nEnglish\n@@ 1\nРусский\n", 0, "English"},
      {"@@ 0\nEnglish\n@@ 1\nРусский\n", 1, "Русский"},
      {"@@ 0\nEnglish\n@@ 1\nРусский\n", 2, ""},
      {"@@ 0\r\none\r\n\r\ntwo\r\n@@ 1\r\nx", 0, "one\r\n\r\ntwo"},
      {"@@ 1\nlast section without a line end", 1, "last section without a line end"},
      {"@@ 10\nnot language 1\n@@ 1\nlanguage 1\n", 1, "language 1"},
      {"text @@ 0\nnot a mark\n", 0, ""},
      {"@@ 0\n", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(RulesSection(c.data, c.language), QString::fromUtf8(c.expected));
  }
}
