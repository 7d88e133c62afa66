/*
 * Checks the trick rules as case tables: whether an answer to a lead is legal for a given hand,
 * who takes a trick, and who bids first and which bids are allowed in each deal. Hands and cards
 * are built from card text with the H and C helpers. Each case streams its inputs when it fails,
 * so the failing row can be found.
 */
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
    // 1 plays a led six of clubs as the greatest trump and 0 as a plain club. With other leads the
    // diamond trump rules still apply, as the 9к row with mode 1 shows.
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
  // Worked case: with "Тч 9б" against a plain 6к, no club is held, so the diamond 9 (a trump) is
  // required and Тч is refused with AnswerMustTrump.
  for (const Case& c : cases) {
    const Hand h = H(c.hand);
    EXPECT_EQ(CheckAnswer(h, C(c.lead), c.leadMode, C(c.answer)), c.code)
        << c.hand << " / " << c.lead << c.leadMode << " / " << c.answer;
  }
}

// This overload takes a 1-based slot into the hand instead of a card: slot 3 is 9к and slot 1 is
// Кч. Slots 0 and 9 lie outside the three cards; only non-legality is checked, not the exact code.
TEST(Rules, CheckAnswerBySlot) {
  const Hand h = H("Кч Кп 9к");
  EXPECT_EQ(CheckAnswer(h, 3, C("6к"), 1), AnswerMustPlayDemanded);
  EXPECT_EQ(CheckAnswer(h, 1, C("6к"), 1), AnswerLegal);
  EXPECT_NE(CheckAnswer(h, 0, C("6к"), 1), AnswerLegal);
  EXPECT_NE(CheckAnswer(h, 9, C("6к"), 1), AnswerLegal);
}

// Each row runs three ways: LeaderTakesTrick directly, and TrickWinner with player 1 and with
// player 2 leading.
TEST(Rules, TrickWinners) {
  struct Case {
    const char* lead;
    const char* answer;
    int sixMode;
    bool leaderWins;
  } cases[] = {
      {"6к", "Тб", 1, true},  {"6к", "9к", 0, false}, {"6к", "9б", 0, false},
      {"6к", "Тч", 0, true},  {"6к", "Тп", 0, true}, {"Тк", "6к", 1, false},
      {"Тк", "6к", 0, true},  {"Тб", "6к", 1, false}, {"9к", "6к", 0, true},
      {"Тч", "Кп", 0, true},  {"9б", "Тк", 0, true}, {"Тк", "9б", 0, false},
      {"9ч", "Тч", 0, false},  {"Тч", "9ч", 0, true}, {"Дб", "Кб", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeaderTakesTrick(C(c.lead), C(c.answer), c.sixMode), c.leaderWins)
        << c.lead << " " << c.answer << " " << c.sixMode;
    // TrickWinner's first argument is the leader. It returns the leader when LeaderTakesTrick
    // holds and the other player otherwise.
    EXPECT_EQ(TrickWinner(1, C(c.lead), C(c.answer), c.sixMode), c.leaderWins ? 1 : 2);
    EXPECT_EQ(TrickWinner(2, C(c.lead), C(c.answer), c.sixMode), c.leaderWins ? 2 : 1);
  }
}

// Odd deals let player 2 bid first against the computer and the host bid first. A bid must lie in
// 0..CardsForDeal(d) inclusive.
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
