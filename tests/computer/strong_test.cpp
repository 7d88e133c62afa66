#include <gtest/gtest.h>

#include <bit>

#include "arena.h"
#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/card_play.h"
#include "computer/strong.h"
#include "game/rules.h"
#include "test_cards.h"
#include "test_deals.h"

using namespace computer;
using testing_cards::C;
using testing_cards::H;
using testing_deals::Dealt;

namespace {


// The user leads the first card of its hand (the computer answers), or the
// computer leads.
void startPlay(game::MatchState& s, int bidC, int bidH, bool userLeads) {
  s.bid[1] = static_cast<std::uint8_t>(bidC);
  s.bid[2] = static_cast<std::uint8_t>(bidH);
  s.turn = userLeads ? game::Turn::User : game::Turn::Opponent;
  if (userLeads) {
    s.leadCard = s.hand[2].card[1];
    s.sixMode = game::SixAsGreatestTrump;
    game::RemoveCard(s.hand[2], s.leadCard);
    game::SortHand(s.hand[2]);
  }
}

CardSet setOf(const game::Hand& h) {
  CardSet s = 0;
  for (int i = 1; i <= game::kMaxHand; ++i)
    if (!h.card[i].isEmpty()) s |= CardSet{1} << BitOfCard(h.card[i]);
  return s;
}

TEST(StrongBid, StaysWithinTheCardsDealt) {
  for (int deal : {1, 2, 3, 6, 8, 15, 16}) {
    const int n = game::CardsForDeal(deal);
    for (bool second : {false, true}) {
      game::MatchState s = Dealt(deal, 100 + deal);
      if (second) s.bid[2] = static_cast<std::uint8_t>(deal % (n + 1));
      game::SeededRandom random(deal);
      const int bid = ChooseStrongBid(s, second, random);
      EXPECT_GE(bid, 0) << deal;
      EXPECT_LE(bid, n) << deal;
    }
  }
}

// The dark deal is bid before the hand is seen: only the random stream and
// the user's bid may matter.
TEST(StrongBid, DarkDealIgnoresTheHand) {
  for (bool second : {false, true}) {
    int bids[3];
    for (int k = 0; k < 3; ++k) {
      game::MatchState s = Dealt(game::kDarkDeal, 40 + k);
      if (second) s.bid[2] = 4;
      game::SeededRandom random(3);
      bids[k] = ChooseStrongBid(s, second, random);
    }
    EXPECT_EQ(bids[0], bids[1]);
    EXPECT_EQ(bids[0], bids[2]);
    EXPECT_GE(bids[0], 0);
    EXPECT_LE(bids[0], 8);
  }
}

// The split of the samples between threads never changes a decision.
TEST(Strong, SameSeedSameDecisionWhateverTheThreads) {
  for (int deal : {5, 7, 8}) {
    for (bool userLeads : {false, true}) {
      const int n = game::CardsForDeal(deal);
      game::MatchState one = Dealt(deal, 7 * deal + userLeads);
      startPlay(one, n / 2, (n - 1) / 2, userLeads);
      game::MatchState two = one;
      game::SeededRandom r1(11), r2(11);
      const game::CardCode a = ChooseStrongCard(one, r1, {}, StrongOptions{1});
      const game::CardCode b = ChooseStrongCard(two, r2, {}, StrongOptions{2});
      EXPECT_EQ(a, b) << deal;
      EXPECT_EQ(one.sixMode, two.sixMode) << deal;
    }
    game::MatchState s = Dealt(deal, 3 * deal);
    s.bid[2] = 2;
    game::SeededRandom r1(5), r2(5);
    EXPECT_EQ(ChooseStrongBid(s, true, r1, StrongOptions{1}),
              ChooseStrongBid(s, true, r2, StrongOptions{2}));
  }
}

// Plays `tricks` tricks: the computer by the classic choice, the user its
// first legal card, the memory fed as the table feeds it.
void playTricks(game::MatchState& s, int tricks, game::RandomSource& random) {
  for (int t = 0; t < tricks; ++t) {
    const int leader = game::TurnPlayer(s.turn);
    auto userCard = [&] {
      for (int i = 1; i <= game::kMaxHand; ++i) {
        const game::CardCode c = s.hand[2].card[i];
        if (c.isEmpty()) continue;
        if (leader == 2 || game::CheckAnswer(s.hand[2], s.leadCard, s.sixMode, c) ==
                               game::AnswerLegal)
          return c;
      }
      return game::kNoCard;
    };
    if (leader == 1) {
      s.leadCard = ChooseClassicCard(s, random);
      game::RemoveCard(s.hand[1], s.leadCard);
      s.answerCard = userCard();
      game::RemoveCard(s.hand[2], s.answerCard);
    } else {
      s.leadCard = userCard();
      if (s.leadCard.isSix()) s.sixMode = game::SixAsGreatestTrump;
      game::RemoveCard(s.hand[2], s.leadCard);
      s.answerCard = ChooseClassicCard(s, random);
      game::RemoveCard(s.hand[1], s.answerCard);
    }
    game::SortHand(s.hand[1]);
    game::SortHand(s.hand[2]);
    RecordTrick(s, s.sixMode);
    const int winner = game::TrickWinner(leader, s.leadCard, s.answerCard, s.sixMode);
    ++s.tricks[winner];
    s.turn = game::TurnOf(winner);
    s.leadCard = s.answerCard = game::kNoCard;
  }
}

// Later in a deal, with the user's cards so far weighing the samples too.
TEST(Strong, MidDealDecisionsIndependentOfTheThreads) {
  for (int deal : {7, 8}) {
    for (bool userLeads : {false, true}) {
      const int n = game::CardsForDeal(deal);
      game::MatchState s = Dealt(deal, 90 + deal + userLeads);
      s.bid[1] = static_cast<std::uint8_t>(n / 2);
      s.bid[2] = static_cast<std::uint8_t>(n / 3);
      s.turn = userLeads ? game::Turn::User : game::Turn::Opponent;
      game::SeededRandom play(1);
      playTricks(s, 3, play);
      ASSERT_EQ(s.memory.trickNumber, 4);
      game::MatchState one = s, two = s;
      game::SeededRandom r1(12), r2(12);
      const game::CardCode a = ChooseStrongCard(one, r1, {}, StrongOptions{1});
      const game::CardCode b = ChooseStrongCard(two, r2, {}, StrongOptions{2});
      EXPECT_EQ(a, b) << deal;
      EXPECT_TRUE(s.hand[1].holds(a)) << deal;
    }
  }
}

TEST(StrongSamples, NeverHoldAKnownCardAndMatchTheUserCount) {
  game::MatchState s = Dealt(6, 9);
  startPlay(s, 2, 3, true);
  AddKnownCard(s.memory, s.leadCard);
  const CardSet known = KnownCardSet(s.memory);
  game::SeededRandom random(2);
  const auto hands = SampleUserHands(s, 200, random);
  ASSERT_EQ(hands.size(), 200u);
  for (CardSet h : hands) {
    EXPECT_EQ(std::popcount(h), 5);
    EXPECT_EQ(h & known, 0u);
  }
}

// A user who bid 1 after the computer's 1 on two cards, having shown a nine
// of hearts, mostly holds what the bidding would bid 1 on: the ace, king or
// queen of diamonds (3 of the 22 unseen cards, kept far more often).
TEST(StrongSamples, FollowTheUsersBid) {
  game::MatchState t;
  t.dealNumber = 2;
  t.hand[1] = H("9п 1п");
  t.hand[2] = H("9ч Кб");
  ResetCardMemory(t);
  // The computer led trick 1, so it bid first.
  t.bid[1] = 1;
  t.bid[2] = 1;
  t.memory.playedCards[1] = C("9п");
  t.memory.playedCards[2] = C("9ч");
  t.memory.trickNumber = 2;
  AddKnownCard(t.memory, C("9ч"));
  t.hand[1] = H("1п");
  t.hand[2] = H("Кб");
  t.turn = game::Turn::Opponent;
  game::SeededRandom random(4);
  const auto hands = SampleUserHands(t, 400, random);
  ASSERT_EQ(hands.size(), 400u);
  int explained = 0;
  for (CardSet h : hands) {
    ASSERT_EQ(std::popcount(h), 1);
    game::Hand whole;
    whole.card[1] = C("9ч");
    whole.card[2] = CardOfBit(std::countr_zero(h));
    game::SortHand(whole);
    explained += ChooseClassicBid(whole, 2, true, 1) == 1;
  }
  EXPECT_GT(explained, 120);  // about 55 without the filter
}

// An inference that rules out the cards the user really holds leaves fewer
// unseen cards than the user holds: the samples then come from every card
// not seen, and the card played is still the table's.
TEST(StrongSamples, SurviveAnInferenceThatRulesOutTooMuch) {
  game::MatchState s;
  s.dealNumber = 3;
  s.hand[1] = H("6к 9ч Дп");
  s.hand[2] = H("Кб Тп 1ч");
  ResetCardMemory(s);
  startPlay(s, 1, 1, false);
  for (int n = 1; n <= game::kDeckSize; ++n) AddKnownCard(s.memory, game::CardOfNumber(n));
  game::SeededRandom random(6);
  const auto hands = SampleUserHands(s, 30, random);
  ASSERT_EQ(hands.size(), 30u);
  for (CardSet h : hands) {
    EXPECT_EQ(std::popcount(h), 3);
    EXPECT_EQ(h & setOf(s.hand[1]), 0u);
  }
  game::SeededRandom again(6);
  const game::CardCode card = ChooseStrongCard(s, again);
  EXPECT_TRUE(s.hand[1].holds(card)) << card.utf8();
}

// Whole seeded matches: every strong card and bid is accepted by the table,
// in either seat, against a sound and a wild opponent.
TEST(Strong, PlaysWholeMatchesByTheRules) {
  for (const char* other : {"classic", "random"}) {
    arena::ArenaOptions o;
    o.engine1 = "strong";
    o.engine2 = other;
    o.matches = 1;
    o.seed = 23;
    o.duplicate = true;
    const arena::ArenaResult r = arena::RunArena(o);
    ASSERT_EQ(r.error, "") << other;
    EXPECT_EQ(r.cards, 2 * 2 * 72) << other;
  }
}

}  // namespace
