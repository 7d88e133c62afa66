#include "computer/hint.h"

#include "computer/card_memory.h"
#include "computer/player.h"

namespace computer {

namespace {

constexpr int kUserSeat = 2;

}  // namespace

void UserKnowledge::dealStarted(const game::MatchState& state) {
  game::MatchState view = SeatView(state, kUserSeat, {});
  ResetCardMemory(view);
  m_memory = view.memory;
}

void UserKnowledge::trickDown(const game::MatchState& state, int sixMode) {
  game::MatchState view = SeatView(state, kUserSeat, m_memory);
  RecordTrick(view, sixMode);
  m_memory = view.memory;
}

game::MatchState UserKnowledge::hintView(const game::MatchState& state) const {
  game::MatchState view = SeatView(state, kUserSeat, m_memory);
  // In the view player 1 is the user and player 2 the opponent.
  const int hidden = view.hand[2].count;
  view.hand[2].clear();
  view.savedHand[1].clear();
  view.savedHand[2].clear();
  view.deck = {};
  auto seen = [&](game::CardCode c) {
    return view.hand[1].holds(c) || c == view.leadCard || c == view.answerCard || IsPlayedCard(view.memory, c);
  };
  // First the cards the memory has not ruled out; should its inference have
  // ruled out too many, the ruled-out ones fill up the count.
  int slot = 0;
  for (const bool allowRuledOut : {false, true}) {
    for (int number = 1; number <= game::kDeckSize && slot < hidden; ++number) {
      const game::CardCode c = game::CardOfNumber(number);
      if (seen(c) || view.hand[2].holds(c) || (!allowRuledOut && IsKnownCard(view.memory, c))) continue;
      ++slot;
      view.hand[2].card[slot] = c;
      view.hand[2].rank[slot] = static_cast<std::uint8_t>(game::RankValue(c));
    }
  }
  game::SortHand(view.hand[2]);
  return view;
}

}  // namespace computer
