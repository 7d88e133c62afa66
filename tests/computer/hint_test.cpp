#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "computer/hint.h"
#include "computer/player.h"
#include "game/rules.h"
#include "test_deals.h"

using game::CardCode;
using game::MatchState;

namespace {

constexpr int kDeal = 5;

// The same deal seen from the user's seat, with a different opponent hand:
// hand 1 becomes `hidden`, the rest of the state stays.
MatchState WithOpponentHand(MatchState s, const std::vector<CardCode>& hidden) {
  s.hand[1].clear();
  for (std::size_t i = 0; i < hidden.size(); ++i) {
    s.hand[1].card[i + 1] = hidden[i];
    s.hand[1].rank[i + 1] = static_cast<std::uint8_t>(game::RankValue(hidden[i]));
  }
  game::SortHand(s.hand[1]);
  return s;
}

CardCode Hint(const MatchState& view) {
  const computer::Level* strong = computer::FindLevel("strong");
  MatchState copy = view;
  return strong->make(std::make_unique<game::SeededRandom>(11), {1})->card(copy, {}).card;
}

enum class Moment { UserLeadsFirst, UserAnswers, UserLeadsAfterATrick };

struct Case {
  const char* what;
  Moment moment;
  std::uint64_t seed;
};

}  // namespace

TEST(Hint, DependsOnlyOnWhatTheUserHasSeen) {
  const Case cases[] = {
      {"user leads the first trick", Moment::UserLeadsFirst, 3},
      {"user answers a lead", Moment::UserAnswers, 4},
      {"user leads after a trick", Moment::UserLeadsAfterATrick, 5},
      {"user answers a lead, other deal", Moment::UserAnswers, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MatchState dealt = testing_deals::Dealt(kDeal, c.seed);
    // The opponent's real hand, and another one that shares only the card
    // the opponent will show (its first plain card).
    std::vector<CardCode> realHand, otherHand;
    CardCode shown;
    for (int slot = 1; slot <= dealt.hand[1].count; ++slot) {
      const CardCode card = dealt.hand[1].card[slot];
      realHand.push_back(card);
      if (shown.isEmpty() && !card.isSix()) shown = card;
    }
    ASSERT_FALSE(shown.isEmpty());
    otherHand.push_back(shown);
    for (int n = 1; n <= game::kDeckSize && int(otherHand.size()) < kDeal; ++n) {
      const CardCode card = game::CardOfNumber(n);
      if (!dealt.hand[1].holds(card) && !dealt.hand[2].holds(card)) otherHand.push_back(card);
    }
    MatchState states[2] = {WithOpponentHand(dealt, realHand), WithOpponentHand(dealt, otherHand)};
    computer::UserKnowledge knowledge[2];
    for (int i = 0; i < 2; ++i) {
      MatchState& s = states[i];
      s.bid[1] = 2;
      s.bid[2] = 1;
      knowledge[i].dealStarted(s);
      if (c.moment == Moment::UserLeadsFirst) {
        s.turn = game::Turn::User;
        s.trickLeader = 2;
        continue;
      }
      // The opponent leads the shown card.
      s.turn = game::Turn::Opponent;
      s.trickLeader = 1;
      game::RemoveCard(s.hand[1], shown);
      game::SortHand(s.hand[1]);
      s.leadCard = shown;
      if (c.moment == Moment::UserAnswers) continue;
      // The user answers with the first legal card; the trick is decided.
      CardCode answer;
      for (int slot = 1; slot <= s.hand[2].count && answer.isEmpty(); ++slot)
        if (game::CheckAnswer(s.hand[2], shown, 0, s.hand[2].card[slot]) == game::AnswerLegal)
          answer = s.hand[2].card[slot];
      game::RemoveCard(s.hand[2], answer);
      game::SortHand(s.hand[2]);
      s.answerCard = answer;
      knowledge[i].trickDown(s, 0);
      const int winner = game::TrickWinner(1, shown, answer, 0);
      ++s.tricks[winner];
      s.leadCard = s.answerCard = game::kNoCard;
      // The user leads the next trick whoever won this one: only the user's
      // turn asks for a hint.
      s.turn = game::Turn::User;
      s.trickLeader = 2;
    }
    // The two deals really differ where the user cannot look.
    ASSERT_NE(computer::SeatView(states[0], 2, {}).hand[2].card,
              computer::SeatView(states[1], 2, {}).hand[2].card);

    const MatchState views[2] = {knowledge[0].hintView(states[0]), knowledge[1].hintView(states[1])};
    EXPECT_EQ(views[0].hand[2].card, views[1].hand[2].card);
    EXPECT_EQ(views[0].hand[2].count, states[0].hand[1].count);
    EXPECT_EQ(views[0].hand[1].card, states[0].hand[2].card);
    for (const MatchState& v : views) {
      for (int p = 1; p <= 2; ++p) EXPECT_EQ(v.savedHand[p].count, 0);
      for (const CardCode& card : v.deck.card) EXPECT_TRUE(card.isEmpty());
    }
    const CardCode hint = Hint(views[0]);
    EXPECT_EQ(Hint(views[1]), hint);
    const MatchState& s = states[0];
    ASSERT_TRUE(s.hand[2].holds(hint));
    if (!s.leadCard.isEmpty())
      EXPECT_EQ(game::CheckAnswer(s.hand[2], s.leadCard, s.sixMode, hint), game::AnswerLegal);
  }
}
