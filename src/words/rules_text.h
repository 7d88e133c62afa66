// The rules of the game as a short page in each of the ten languages, for
// the rules window (F1). The page is Markdown, compiled into the program
// from rules.txt, where a line "@@ N" opens the section of language N
// (0..9, the word table's columns). Constant data; safe from any thread.
#pragma once

#include <QString>

#include <string_view>

namespace words {

// The page in `language`; English for a language without a section, empty
// when the data holds no English section either.
QString RulesText(int language);

// The section of `language` in rules data of the format above (for tests of
// the format); empty when there is none.
QString RulesSection(std::string_view data, int language);

}  // namespace words
