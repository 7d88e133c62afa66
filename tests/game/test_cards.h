// Test helpers: cards and hands written as UTF-8 text ("Тб 6к 9ч").
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/hand.h"

namespace testing_cards {

inline game::CardCode C(const std::string& text) {
  auto c = game::CardCode::fromUtf8(text);
  if (!c) throw std::invalid_argument("not a card: " + text);
  return *c;
}

inline game::Hand H(const std::string& cards) {
  game::Hand h;
  std::istringstream in(cards);
  std::string word;
  int i = 0;
  while (in >> word) {
    ++i;
    h.card[i] = C(word);
    h.rank[i] = static_cast<std::uint8_t>(game::RankValue(h.card[i]));
  }
  h.count = static_cast<std::uint8_t>(i);
  return h;
}

inline std::string Text(const game::Hand& h) {
  std::string out;
  for (int i = 1; i <= game::kMaxHand; ++i) {
    if (h.card[i].isEmpty()) continue;
    if (!out.empty()) out += ' ';
    out += h.card[i].utf8();
  }
  return out;
}

// A test name in plain ASCII letters, digits and underscores made from card
// text, so that parameterised cases keep readable names that CTest can
// schedule: ranks Т К Д В become A K Q J, suits ч б к п become h d c s (the
// ten stays "1" as in the card text), anything else separates words.
// "Кб Тч 9п, tight" gives "Kd_Ah_9s_tight".
inline std::string AsciiTestName(const std::string& text) {
  static const std::pair<std::string, char> kLetters[] = {
      {"Т", 'A'}, {"К", 'K'}, {"Д", 'Q'}, {"В", 'J'},
      {"ч", 'h'}, {"б", 'd'}, {"к", 'c'}, {"п", 's'}};
  std::string out;
  auto separate = [&out] {
    if (!out.empty() && out.back() != '_') out += '_';
  };
  for (std::size_t i = 0; i < text.size();) {
    bool letter = false;
    for (const auto& [utf8, ascii] : kLetters) {
      if (text.compare(i, utf8.size(), utf8) == 0) {
        out += ascii;
        i += utf8.size();
        letter = true;
        break;
      }
    }
    if (letter) continue;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 && std::isalnum(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    separate();
    // Skip the whole of an unknown multi-byte character.
    for (++i; i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;) ++i;
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: the case as its PrintTo
// shows it, in AsciiTestName's letters.
struct AsciiParamName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return AsciiTestName(::testing::PrintToString(info.param));
  }
};

}  // namespace testing_cards
