/*
 * Tests the fallback card rules and the tight-deal check. Table-driven cases give FallbackLead a
 * hand and a memory of played cards, or give FallbackAnswer a hand and a led card with its mode.
 * Each case compares the chosen card and the six mode the call writes, which starts at -1. Other
 * tests check ComputeTightDeal over count-and-bid triples and check that the two lead-priority
 * lists hold distinct entries in their ranges. A seeded run of 20000 random deals then checks that
 * both functions return a card the hand holds, and that the answer is one CheckAnswer accepts.
 */
#include <gtest/gtest.h>

#include <set>

#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/fallback.h"
#include "game/rules.h"
#include "test_cards.h"

using namespace computer;
using testing_cards::C;
using testing_cards::H;

namespace {

// Fills played slots from 1 in the order of the space-separated words, so "Тб Кч" puts Тб in slot
// 1 and Кч in slot 2; an empty string records nothing.
game::CardMemory playedMemory(const char* played, bool tight) {
  game::CardMemory m;
  std::istringstream in(played);
  int slot = 1;
  for (std::string w; in >> w;) m.playedCards[slot++] = C(w);
  m.tightDeal = tight;
  return m;
}

struct LeadCase {
  const char* hand;
  bool tight;
  const char* played;
  const char* card;
  int sixMode;  // -1: left alone
};

// Lets gtest name a failing case by its hand, tightness and played cards instead of dumping the
// struct's bytes.
void PrintTo(const LeadCase& c, std::ostream* os) {
  *os << c.hand << (c.tight ? " tight" : "") << " played " << c.played;
}

class LeadTable : public ::testing::TestWithParam<LeadCase> {};

TEST_P(LeadTable, LeadsTheSpecifiedCard) {
  const LeadCase& c = GetParam();
  // Preset to -1 so that a call which never writes the mode matches an expected sixMode of -1.
  int mode = -1;
  const game::CardCode card = FallbackLead(H(c.hand), playedMemory(c.played, c.tight), mode);
  EXPECT_EQ(card.utf8(), c.card) << c.hand;
  EXPECT_EQ(mode, c.sixMode) << c.hand;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeadTable,
    ::testing::Values(
        LeadCase{"Кп 9ч 1ч Тб", false, "", "Кп", -1}, LeadCase{"Тч Кп", false, "", "Тч", -1},
        // 52 (В Д) comes before 48 (Д К); spades before clubs before hearts.
        LeadCase{"Дк Кк Вп Дп", false, "", "Дп", -1}, LeadCase{"Вч Дч Вк Дк", false, "", "Дк", -1},
        LeadCase{"9ч 9п Тб", false, "", "9п", -1}, LeadCase{"Кб 9б 6к", false, "", "Кб", -1},
        LeadCase{"6к", false, "", "6к", 1},
        LeadCase{"Кб Тч 9п", true, "Тб Кч", "Кб", -1}, LeadCase{"Кб Тч 9п", true, "", "Тч", -1},
        LeadCase{"Дп 9п", true, "Тп Кп", "Дп", -1}, LeadCase{"Дп 9п", true, "Тп", "Дп", -1},
        LeadCase{"Тб 6к", true, "", "Тб", -1}, LeadCase{"Кб 6к Тч", true, "", "6к", 1},
        LeadCase{"1б Тч", true, "Тб Кб Дб Вб", "1б", -1},
        // No master anywhere: the second list, kings first.
        LeadCase{"Кк Дч 9ч", true, "", "Кк", -1}, LeadCase{"9ч 1ч Вп", true, "", "Вп", -1},
        LeadCase{"9б 1б", true, "", "1б", -1}),
    testing_cards::AsciiParamName());

struct AnswerCase {
  const char* hand;
  const char* led;
  // Passed through unchanged as the led card's mode; the six-of-clubs cases use both 0 and 1.
  int ledMode;
  const char* card;
  int sixMode;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.hand << " to " << c.led; }

class AnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTable, AnswersTheSpecifiedCard) {
  const AnswerCase& c = GetParam();
  int mode = -1;
  const game::CardCode card = FallbackAnswer(H(c.hand), C(c.led), c.ledMode, mode);
  EXPECT_EQ(card.utf8(), c.card) << c.hand << " to " << c.led;
  EXPECT_EQ(mode, c.sixMode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerTable,
    ::testing::Values(
        AnswerCase{"9ч Кч Тб", "Дч", 0, "Кч", -1}, AnswerCase{"9ч Кч Тб", "Тч", 0, "9ч", -1},
        AnswerCase{"Вб 1б 9п", "Тч", 0, "1б", -1}, AnswerCase{"Кч Тп", "6к", 1, "Тп", -1},
        AnswerCase{"Тч 9п", "9б", 0, "9п", -1}, AnswerCase{"9б Тб Кч", "6к", 1, "Тб", -1},
        AnswerCase{"Дк Тк Дч", "6к", 0, "Дк", -1}, AnswerCase{"Тч 6к", "Кк", 0, "Тч", -1},
        AnswerCase{"6к", "Кк", 0, "6к", 1}, AnswerCase{"9ч 1п 9к", "6к", 1, "1п", -1},
        AnswerCase{"Кб 9б", "Дб", 0, "Кб", -1}, AnswerCase{"Вб 9б Тп", "Дб", 0, "9б", -1}),
    testing_cards::AsciiParamName());

TEST(TightDeal, BidsThatLeaveNoSpareTrick) {
  struct Case {
    int n, bc, bh;
    bool tight;
  } cases[] = {{8, 7, 1, false}, {8, 6, 3, false}, {8, 5, 4, false}, {8, 5, 3, true},
               {8, 4, 4, true},  {8, 3, 4, false}, {7, 6, 1, false}, {7, 5, 2, false},
               {7, 4, 4, false}, {7, 4, 3, true},  {6, 5, 1, false}, {6, 4, 3, false},
               {6, 4, 2, true},  {6, 3, 3, true},  {5, 2, 2, false}, {3, 0, 3, true},
               {1, 0, 0, false}, {1, 1, 0, true},  {8, 8, 8, true},  {6, 5, 5, false}};
  // Equal sums do not give equal results: 8,5,3 and 8,7,1 both sum to 8, yet only the first is
  // expected tight.
  for (const Case& c : cases)
    EXPECT_EQ(ComputeTightDeal(c.n, c.bc, c.bh), c.tight) << c.n << " " << c.bc << " " << c.bh;
}

TEST(LeadPriority, ListsCoverTheirHoldings) {
  int size = 0;
  const int* first = FirstLeadPriority(size);
  // The first list must hold 63 distinct values in 1..63, so it orders every one of them exactly
  // once.
  ASSERT_EQ(size, 63);
  EXPECT_EQ(std::set<int>(first, first + size).size(), 63u);
  for (int i = 0; i < size; ++i) EXPECT_TRUE(first[i] >= 1 && first[i] <= 63);
  const int* second = SecondLeadPriority(size);
  ASSERT_EQ(size, 31);
  EXPECT_EQ(std::set<int>(second, second + size).size(), 31u);
  // No class in the second list may have the rank bit 1<<5 set in RanksOfClass.
  for (int i = 0; i < size; ++i) EXPECT_FALSE(RanksOfClass(second[i]) & (1u << 5)) << second[i];
}

// Whatever the hand, the trick and the memory, the rules play a held and
// legal card.
TEST(Fallback, AlwaysPlaysAHeldLegalCard) {
  game::SeededRandom random(11);
  for (int trial = 0; trial < 20000; ++trial) {
    game::Deck deck;
    game::ShuffleDeck(deck, random);
    // uniform(0, 7) gives 0..7, so each hand holds 1 to 8 cards.
    const int n = 1 + random.uniform(0, 7);
    game::Hand mine, other;
    game::DealCards(deck, n, mine, other);
    game::SortHand(mine);
    game::CardMemory memory;
    // Deck positions from 2n+1 on are recorded as played with even odds, filling at most 16 slots.
    for (int i = 2 * n + 1, slot = 1; i <= game::kDeckSize && slot <= 16; ++i)
      if (random.uniform(0, 1)) memory.playedCards[slot++] = deck.card[i];
    memory.tightDeal = random.uniform(0, 1);

    int mode = -1;
    const game::CardCode lead = FallbackLead(mine, memory, mode);
    ASSERT_TRUE(mine.holds(lead)) << testing_cards::Text(mine);
    // The lead must set the mode when, and only when, it is the six.
    ASSERT_EQ(mode == -1, !lead.isSix());

    // Both hands are dealt from one deck, so the opponent's first card cannot also be in mine.
    const game::CardCode led = other.card[1];
    const int ledMode = random.uniform(0, 1);
    mode = -1;
    const game::CardCode answer = FallbackAnswer(mine, led, ledMode, mode);
    ASSERT_TRUE(mine.holds(answer)) << testing_cards::Text(mine) << " to " << led.utf8();
    // Beyond holding the card, the answer must pass the table's legality check for this led card
    // and mode.
    ASSERT_EQ(game::CheckAnswer(mine, led, ledMode, answer), game::AnswerLegal)
        << testing_cards::Text(mine) << " to " << led.utf8() << " gave " << answer.utf8();
  }
}

}  // namespace
