#include <gtest/gtest.h>

#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/card_play.h"
#include "computer/fallback.h"
#include "game/rules.h"
#include "test_cards.h"

using namespace computer;
using testing_cards::C;
using testing_cards::H;

namespace {

// A deal in progress against the computer: its hand, the user's hand, bids
// and tricks; `lead` is the user's card on the table, or "" when the
// computer leads.
game::MatchState table(const char* computer, const char* user, int bidC, int bidH,
                       const char* lead = "", int leadMode = 0, int deal = 8) {
  game::MatchState s;
  s.dealNumber = static_cast<std::uint8_t>(deal);
  s.hand[1] = H(computer);
  s.hand[2] = H(user);
  game::SortHand(s.hand[1]);
  game::SortHand(s.hand[2]);
  ResetCardMemory(s);
  s.bid[1] = static_cast<std::uint8_t>(bidC);
  s.bid[2] = static_cast<std::uint8_t>(bidH);
  s.turn = game::Turn::Opponent;
  if (*lead) {
    s.turn = game::Turn::User;
    s.leadCard = C(lead);
    s.sixMode = static_cast<std::uint8_t>(leadMode);
    game::RemoveCard(s.hand[2], s.leadCard);
    game::SortHand(s.hand[2]);
  }
  return s;
}

// Marks every card outside both hands as known, so that the only sample is
// the user's real hand.
void knowAllBut(game::MatchState& s, const char* userCards) {
  const game::Hand user = H(userCards);
  for (int n = 1; n <= game::kDeckSize; ++n) {
    const game::CardCode c = game::CardOfNumber(n);
    if (!user.holds(c)) AddKnownCard(s.memory, c);
  }
}

struct Counted {
  int calls = 0;
  int lastPercent = -1;
  ProgressFn fn() {
    return [this](int percent, int) {
      ++calls;
      lastPercent = percent;
    };
  }
};

TEST(CardPlay, TheLastSixIsDeclaredByTheBetterOutcome) {
  struct Case {
    int bidC, bidH, tricksC, tricksH, mode;
  } cases[] = {
      {0, 0, 0, 0, game::SixAsSix},            // 1 - 5 against 5 - 1
      {1, 0, 0, 0, game::SixAsGreatestTrump},  // 10 - 5 against -10 - 1
      {2, 3, 1, 2, game::SixAsGreatestTrump},  // 20 - -10 against -10 - 30
      {1, 0, 1, 0, game::SixAsSix},            // 2 - 5 against 10 - 1
      {1, 1, 1, 0, game::SixAsGreatestTrump},  // 2 - -10 against 10 - 10
  };
  for (const Case& c : cases) {
    game::MatchState s = table("6к", "9ч", c.bidC, c.bidH, "", 0, 1);
    s.tricks[1] = static_cast<std::uint8_t>(c.tricksC);
    s.tricks[2] = static_cast<std::uint8_t>(c.tricksH);
    s.sixMode = 7;
    game::SeededRandom random(1);
    Counted progress;
    EXPECT_EQ(ChooseClassicCard(s, random, progress.fn()), C("6к"));
    EXPECT_EQ(s.sixMode, c.mode);
    EXPECT_EQ(progress.calls, 0);  // no search
  }
}

TEST(CardPlay, SampleCountsFollowTheHand) {
  const int expected[9] = {0, 0, 130, 120, 110, 100, 50, 10, 5};
  for (int c = 2; c <= 8; ++c) EXPECT_EQ(SampleCount(c), expected[c]);

  // Deal 8: the first move searches 5 samples, two cards left 130.
  game::SeededRandom deal(3);
  game::MatchState s;
  s.dealNumber = 8;
  game::ShuffleDeck(s.deck, deal);
  game::DealCards(s.deck, 8, s.hand[1], s.hand[2]);
  game::SortHand(s.hand[1]);
  game::SortHand(s.hand[2]);
  ResetCardMemory(s);
  s.bid[1] = 3;
  s.bid[2] = 4;
  s.turn = game::Turn::Opponent;
  for (SolverKind kind : {SolverKind::Fast, SolverKind::Reference}) {
    game::MatchState copy = s;
    game::SeededRandom random(4);
    Counted progress;
    ChooseClassicCard(copy, random, progress.fn(), kind);
    EXPECT_EQ(progress.calls, 5);
    EXPECT_EQ(progress.lastPercent, 100);
  }

  game::MatchState two = table("9ч Тп", "Кч 1п", 1, 1);
  game::SeededRandom random(5);
  Counted progress;
  ChooseClassicCard(two, random, progress.fn());
  EXPECT_EQ(progress.calls, 130);
}

TEST(CardPlay, OfTouchingCardsOnlyTheHigherIsPlayed) {
  // Whatever is sampled, Дп never leaves the hand before Кп: both play alike
  // and only the higher one is searched.
  for (int seed = 1; seed <= 20; ++seed) {
    game::MatchState s = table("Дп Кп 9ч", "Тп 9б 1ч", 0, 1, "", 0, 3);
    game::SeededRandom random(seed);
    EXPECT_NE(ChooseClassicCard(s, random), C("Дп"));
  }
}

TEST(CardPlay, TiesGoToTheLowerSlot) {
  // The user holds the two aces over the computer's nines: either lead loses
  // both tricks, so both options total the same and the first is played.
  game::MatchState s = table("9п 9ч", "Тч Тп", 0, 2, "", 0, 2);
  knowAllBut(s, "Тч Тп");
  game::SeededRandom random(1);
  EXPECT_EQ(ChooseClassicCard(s, random), s.hand[1].card[1]);
  EXPECT_EQ(s.hand[1].card[1], C("9ч"));
}

TEST(CardPlay, TheSixAnsweringALeadIsTheGreatestTrump) {
  // Bid 2: the six takes the ace of hearts, then 9п wins against the user's
  // last heart.
  game::MatchState s = table("9п 6к", "Тч 9ч", 2, 0, "Тч");
  knowAllBut(s, "Тч 9ч");
  s.sixMode = game::SixAsSix;  // left from an earlier trick
  game::SeededRandom random(1);
  EXPECT_EQ(ChooseClassicCard(s, random), C("6к"));
  EXPECT_EQ(s.sixMode, game::SixAsGreatestTrump);
}

TEST(CardPlay, SamplesRespectWhatTheUsersAnswersShowed) {
  game::MatchState s = table("9ч Кк", "Тп 9п 1п", 0, 0, "", 0, 3);
  s.turn = game::Turn::Opponent;
  s.leadCard = C("9ч");
  s.answerCard = C("Тп");
  RecordTrick(s, 0);
  game::CardCode pool[game::kDeckSize];
  const int size = UnseenPool(s.memory, pool);
  for (int i = 0; i < size; ++i) {
    EXPECT_NE(pool[i].suit, game::ch::Hearts) << pool[i].utf8();
    EXPECT_NE(pool[i].suit, game::ch::Diamonds) << pool[i].utf8();
  }
  // In deck order: clubs, then spades, then the six.
  ASSERT_GE(size, 3);
  EXPECT_EQ(pool[0], C("9к"));
  EXPECT_EQ(pool[size - 1], C("6к"));
}

TEST(CardPlay, ACardTheTableRefusesIsReplacedByTheFixedRules) {
  // The six led as the six of clubs: the search's own rule asks for the
  // highest diamond, the table for a club. The fixed rules answer 9к.
  game::MatchState s = table("9к Тб", "6к 9ч", 0, 0, "6к", game::SixAsSix, 2);
  for (SolverKind kind : {SolverKind::Fast, SolverKind::Reference}) {
    game::MatchState copy = s;
    game::SeededRandom random(2);
    EXPECT_EQ(ChooseClassicCard(copy, random, {}, kind), C("9к"));
  }
}

TEST(CardPlay, AMemoryThatLeavesTooFewUnseenCardsFallsBack) {
  // The user's cards are ruled out (the answer to a six led as the greatest
  // trump can do that): no sample exists, the fixed rules lead.
  game::MatchState s = table("Тч Кп 9к", "Тп 9п 1п", 1, 1, "", 0, 3);
  for (int n = 1; n <= game::kDeckSize; ++n) AddKnownCard(s.memory, game::CardOfNumber(n));
  game::SeededRandom random(1);
  int mode = 0;
  s.memory.tightDeal = ComputeTightDeal(3, 1, 1);
  const game::CardCode expected = FallbackLead(s.hand[1], s.memory, mode);
  EXPECT_EQ(ChooseClassicCard(s, random), expected);
}

TEST(CardPlay, TightDealIsSetFromTheBids) {
  game::MatchState s = table("Тч Кп 9к", "Тп 9п 1п", 2, 1, "", 0, 3);
  s.memory.tightDeal = false;
  game::SeededRandom random(1);
  ChooseClassicCard(s, random);
  EXPECT_TRUE(s.memory.tightDeal);
  s.bid[1] = 0;
  ChooseClassicCard(s, random);
  EXPECT_FALSE(s.memory.tightDeal);
}

TEST(CardPlay, TheUsersLedCardBecomesKnown) {
  game::MatchState s = table("9ч Кч 1п", "Дч 9б Тп", 1, 1, "Дч", 0, 3);
  game::SeededRandom random(1);
  ChooseClassicCard(s, random);
  EXPECT_TRUE(IsKnownCard(s.memory, C("Дч")));
}

// Both solvers make the same decision from the same random stream, in
// positions taken from whole seeded deals; every card is held and legal.
TEST(CardPlay, ReferenceAndFastDecideAlike) {
  game::SeededRandom deals(77);
  int decisions = 0;
  for (int deal = 11; deal <= 16; ++deal) {
    for (int round = 0; round < 10; ++round) {
      game::MatchState s;
      s.dealNumber = static_cast<std::uint8_t>(deal);
      const int n = s.cards();
      game::ShuffleDeck(s.deck, deals);
      game::DealCards(s.deck, deal, s.hand[1], s.hand[2]);
      game::SortHand(s.hand[1]);
      game::SortHand(s.hand[2]);
      ResetCardMemory(s);
      s.bid[2] = static_cast<std::uint8_t>(ChooseClassicBid(s.hand[2], n, false, 10));
      s.bid[1] = static_cast<std::uint8_t>(ChooseClassicBid(s.hand[1], n, true, s.bid[2]));
      s.turn = round % 2 ? game::Turn::Opponent : game::Turn::User;
      // Play the deal out: the computer by both solvers, the user by its
      // first legal card.
      while (s.hand[1].count > 0) {
        const int leader = game::TurnPlayer(s.turn);
        for (int step = 0; step < 2; ++step) {
          const int player = step == 0 ? leader : 3 - leader;
          game::CardCode card;
          if (player == 1) {
            game::MatchState a = s, b = s;
            game::SeededRandom ra(deal * 100 + round), rb(deal * 100 + round);
            card = ChooseClassicCard(a, ra, {}, SolverKind::Fast);
            ASSERT_EQ(ChooseClassicCard(b, rb, {}, SolverKind::Reference), card);
            ASSERT_EQ(a.sixMode, b.sixMode);
            ++decisions;
            s.memory = a.memory;
            if (card.isSix()) s.sixMode = a.sixMode;
          } else {
            for (int i = 1; i <= s.hand[2].count; ++i) {
              card = s.hand[2].card[i];
              if (step == 0 || game::CheckAnswer(s.hand[2], i, s.leadCard, s.sixMode) ==
                                   game::AnswerLegal)
                break;
            }
            if (card.isSix()) s.sixMode = static_cast<std::uint8_t>(round % 2);
          }
          ASSERT_TRUE(s.hand[player].holds(card));
          if (step == 1) {
            ASSERT_EQ(game::CheckAnswer(s.hand[player], s.leadCard, s.sixMode, card),
                      game::AnswerLegal);
          }
          (step == 0 ? s.leadCard : s.answerCard) = card;
          game::RemoveCard(s.hand[player], card);
          game::SortHand(s.hand[player]);
        }
        RecordTrick(s, s.sixMode);
        const int winner = game::TrickWinner(leader, s.leadCard, s.answerCard, s.sixMode);
        ++s.tricks[winner];
        s.turn = game::TurnOf(winner);
        s.leadCard = s.answerCard = game::kNoCard;
      }
    }
  }
  EXPECT_GT(decisions, 200);
}

TEST(ElapsedSeconds, CountsAcrossTheMinute) {
  ElapsedSeconds e(10);
  EXPECT_EQ(e.update(10), 0);
  EXPECT_EQ(e.update(12), 2);
  EXPECT_EQ(e.update(13), 3);
  ElapsedSeconds wrap(58);
  EXPECT_EQ(wrap.update(59), 1);
  EXPECT_EQ(wrap.update(0), 2);   // |0 - 59| > 40: 0 + 1
  EXPECT_EQ(wrap.update(2), 4);
}

}  // namespace
