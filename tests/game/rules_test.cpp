#include <gtest/gtest.h>

#include "game/rules.h"
#include "test_cards.h"

using namespace game;
using testing_cards::C;
using testing_cards::H;

TEST(Rules, AnswerLegality) {
  struct Case {
    const char* hand;
    const char* lead;
    int leadMode;
    const char* answer;
    AnswerCode code;
  } cases[] = {
      // A six led as the greatest trump demands the highest diamond...
      {"Дб Тч", "6к", 1, "Дб", AnswerLegal},
      {"Дб Тч", "6к", 1, "Тч", AnswerMustPlayDemanded},
      {"9б Дб Тб", "6к", 1, "Дб", AnswerMustPlayDemanded},
      // ...else any card of the highest rank held.
      {"Кч Кп 9к", "6к", 1, "Кч", AnswerLegal},
      {"Кч Кп 9к", "6к", 1, "Кп", AnswerLegal},
      {"Кч Кп 9к", "6к", 1, "9к", AnswerMustPlayDemanded},
      // A six led as the plain six is a club.
      {"9к Тч", "6к", 0, "Тч", AnswerMustFollow},
      {"9к Тч", "6к", 0, "9к", AnswerLegal},
      {"Тч 9б", "6к", 0, "Тч", AnswerMustTrump},
      // Follow suit, else trump, else anything; the six is always allowed.
      {"6к Тб Кч", "9к", 0, "6к", AnswerLegal},
      {"6к Тб Кч", "9к", 0, "Тб", AnswerLegal},
      {"6к Тб Кч", "9к", 0, "Кч", AnswerMustTrump},
      {"6к Кч", "9к", 0, "Кч", AnswerLegal},
      {"6к Кч Дб", "9к", 1, "Кч", AnswerMustTrump},
      {"Вч Кп", "Тч", 0, "Кп", AnswerMustFollow},
      {"Вч Кп Дб", "Тч", 0, "Кп", AnswerMustTrump},
      {"Вч Кп Дб", "Тч", 0, "Дб", AnswerMustFollow},
      {"Вч Кп Дб", "Тч", 0, "Вч", AnswerLegal},
      {"Кп", "Тч", 0, "Кп", AnswerLegal},
      {"9б Кп", "Тб", 0, "Кп", AnswerMustTrump},
  };
  for (const Case& c : cases) {
    const Hand h = H(c.hand);
    EXPECT_EQ(CheckAnswer(h, C(c.lead), c.leadMode, C(c.answer)), c.code)
        << c.hand << " / " << c.lead << c.leadMode << " / " << c.answer;
  }
}

TEST(Rules, CheckAnswerBySlot) {
  const Hand h = H("Кч Кп 9к");
  EXPECT_EQ(CheckAnswer(h, 3, C("6к"), 1), AnswerMustPlayDemanded);
  EXPECT_EQ(CheckAnswer(h, 1, C("6к"), 1), AnswerLegal);
  EXPECT_NE(CheckAnswer(h, 0, C("6к"), 1), AnswerLegal);
  EXPECT_NE(CheckAnswer(h, 9, C("6к"), 1), AnswerLegal);
}

TEST(Rules, TrickWinners) {
  struct Case {
    const char* lead;
    const char* answer;
    int sixMode;
    int state;  // 1 leader wins, 2 answerer wins
  } cases[] = {
      {"6к", "Тб", 1, 1},  {"6к", "9к", 0, 2}, {"6к", "9б", 0, 2},
      {"6к", "Тч", 0, 1},  {"6к", "Тп", 0, 1}, {"Тк", "6к", 1, 2},
      {"Тк", "6к", 0, 1},  {"Тб", "6к", 1, 2}, {"9к", "6к", 0, 1},
      {"Тч", "Кп", 0, 1},  {"9б", "Тк", 0, 1}, {"Тк", "9б", 0, 2},
      {"9ч", "Тч", 0, 2},  {"Тч", "9ч", 0, 1}, {"Дб", "Кб", 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrickState(C(c.lead), C(c.answer), c.sixMode), c.state)
        << c.lead << " " << c.answer << " " << c.sixMode;
    const int other = 3 - c.state;
    EXPECT_EQ(TrickWinner(1, C(c.lead), C(c.answer), c.sixMode), c.state == 1 ? 1 : 2);
    EXPECT_EQ(TrickWinner(2, C(c.lead), C(c.answer), c.sixMode), c.state == 1 ? 2 : 1);
    (void)other;
  }
}

TEST(Rules, BiddingOrderAndRange) {
  for (int d = 1; d <= 16; ++d) {
    EXPECT_EQ(FirstBidderAgainstComputer(d), d % 2 ? 2 : 1);
    EXPECT_EQ(HostBidsFirst(d), d % 2 == 1);
    EXPECT_TRUE(BidAllowed(d, 0));
    EXPECT_TRUE(BidAllowed(d, CardsForDeal(d)));
    EXPECT_FALSE(BidAllowed(d, CardsForDeal(d) + 1));
    EXPECT_FALSE(BidAllowed(d, -1));
  }
}
