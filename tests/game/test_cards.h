// Test helpers: cards and hands written as UTF-8 text ("Тб 6к 9ч").
#pragma once

#include <sstream>
#include <string>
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
  for (int i = 1; i <= game::MaxHand; ++i) {
    if (h.card[i].isEmpty()) continue;
    if (!out.empty()) out += ' ';
    out += h.card[i].utf8();
  }
  return out;
}

}  // namespace testing_cards
