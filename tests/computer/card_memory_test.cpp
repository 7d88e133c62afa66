/*
 * Checks the computer's card memory. ResetCardMemory starts a deal knowing only the computer's own
 * hand. RecordTrick stores each trick's two cards in play order and marks as known both the played
 * cards and any cards the user's answer to a computer lead proves the user cannot hold. The
 * helpers read the known list in slot order and build states in which only the computer's hand is
 * set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "computer/card_memory.h"
#include "game/rules.h"
#include "test_cards.h"

using namespace computer;
using testing_cards::C;
using testing_cards::H;

namespace {

// Known cards sit in slots 1 to knownNext minus 1, in the order they were added.
std::vector<std::string> knownList(const game::CardMemory& m) {
  std::vector<std::string> out;
  for (int i = 1; i < m.knownNext; ++i) out.push_back(m.knownCards[i].utf8());
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

game::MatchState dealt(const char* computer) {
  game::MatchState s;
  s.hand[1] = H(computer);
  ResetCardMemory(s);
  return s;
}

// Stale state is planted first, so the reset is seen to clear played slots 1 to 16 and set
// trickNumber back to 1. The five hand cards fill slots 1 to 5 and leave 6 to 25 empty.
TEST(CardMemory, ResetKnowsTheComputersCardsInSlotOrder) {
  game::MatchState s = dealt("9к Тк Дч 9б 6к");
  s.memory.playedCards[3] = C("Тб");  // left over from another deal
  s.memory.trickNumber = 5;
  ResetCardMemory(s);
  EXPECT_EQ(knownList(s.memory), words("9к Тк Дч 9б 6к"));
  EXPECT_EQ(s.memory.trickNumber, 1);
  for (int i = 1; i <= 16; ++i) EXPECT_TRUE(s.memory.playedCards[i].isEmpty());
  for (int i = 6; i <= 25; ++i) EXPECT_TRUE(s.memory.knownCards[i].isEmpty());
}

TEST(CardMemory, TricksAreStoredInOrderAndCardsKnownOnce) {
  game::MatchState s = dealt("9к Тк Дч");
  s.turn = game::Turn::User;  // the user leads: nothing is inferred
  s.leadCard = C("Кк");
  s.answerCard = C("Тк");
  RecordTrick(s, game::SixAsSix);
  s.leadCard = C("Дп");
  s.answerCard = C("9к");
  RecordTrick(s, game::SixAsSix);
  // Trick t lands in playedCards 2t-1 and 2t, lead first, so after two tricks trickNumber is 3. Тк
  // and 9к were already known from the hand, so only Кк and Дп are appended.
  EXPECT_EQ(s.memory.trickNumber, 3);
  EXPECT_EQ(s.memory.playedCards[1], C("Кк"));
  EXPECT_EQ(s.memory.playedCards[2], C("Тк"));
  EXPECT_EQ(s.memory.playedCards[3], C("Дп"));
  EXPECT_EQ(s.memory.playedCards[4], C("9к"));
  EXPECT_EQ(knownList(s.memory), words("9к Тк Дч Кк Дп"));
  EXPECT_TRUE(IsPlayedCard(s.memory, C("Дп")));
  EXPECT_FALSE(IsPlayedCard(s.memory, C("Дч")));
  // The known cards as a set hold exactly the listed ones.
  const CardSet known = KnownCardSet(s.memory);
  EXPECT_EQ(std::popcount(known), 5);
  for (int bit = 0; bit <= kSixBit; ++bit)
    EXPECT_EQ((known >> bit & 1u) != 0, IsKnownCard(s.memory, CardOfBit(bit))) << bit;
}

// With 16 played slots, a ninth trick is not stored and trickNumber stays at 9, yet its cards
// still become known.
TEST(CardMemory, ANinthTrickIsNotWrittenPastTheTable) {
  game::MatchState s = dealt("9к");
  s.memory.trickNumber = 9;
  s.leadCard = C("Тк");
  s.answerCard = C("Кк");
  RecordTrick(s, 0);
  EXPECT_EQ(s.memory.trickNumber, 9);
  EXPECT_TRUE(IsKnownCard(s.memory, C("Тк")));
}

// added lists the cards the reply proves absent from the user's hand; it may repeat a trick card,
// which the test drops.
struct Inference {
  const char* lead;
  int mode;
  const char* reply;
  const char* added;  // beyond the two cards of the trick
};

void PrintTo(const Inference& c, std::ostream* os) {
  *os << c.lead << " mode " << c.mode << " answered " << c.reply;
}

class InferenceTable : public ::testing::TestWithParam<Inference> {};

TEST_P(InferenceTable, TheAnswerToTheComputersLeadRulesCardsOut) {
  const Inference& c = GetParam();
  game::MatchState s = dealt("9к");
  s.turn = game::Turn::Opponent;
  s.leadCard = C(c.lead);
  s.answerCard = C(c.reply);
  RecordTrick(s, c.mode);
  std::vector<std::string> expected = words(std::string("9к ") + c.lead + " " + c.reply);
  for (const std::string& w : words(c.added))
    if (std::find(expected.begin(), expected.end(), w) == expected.end()) expected.push_back(w);
  std::vector<std::string> got = knownList(s.memory);
  // Inferred cards may be appended in any order, so both lists are sorted before comparing.
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InferenceTable,
    ::testing::Values(
        // Following suit tells nothing; trumping shows a void; neither shows
        // no trumps either.
        Inference{"9ч", 0, "Тч", ""}, Inference{"9ч", 0, "9б", "Тч Кч Дч Вч 1ч 9ч"},
        Inference{"9ч", 0, "Кп", "Тч Кч Дч Вч 1ч 9ч Тб Кб Дб Вб 1б 9б"},
        Inference{"Дб", 0, "Тп", "Тб Кб Дб Вб 1б 9б"},
        // The six of clubs led as such is a club.
        Inference{"6к", 0, "9ч", "Тк Кк Дк Вк 1к 9к Тб Кб Дб Вб 1б 9б"},
        Inference{"6к", 0, "9б", "Тк Кк Дк Вк 1к 9к"}, Inference{"6к", 0, "Кк", ""},
        // The six led as the greatest trump: higher diamonds, then by rank.
        Inference{"6к", 1, "Тб", ""}, Inference{"6к", 1, "Кб", "Тб Тп Тк Тч"},
        Inference{"6к", 1, "Дб", "Тб Кб Тп Тк Тч Кп Кк Кч"},
        Inference{"6к", 1, "9б", "Тб Кб Дб Вб 1б"},
        Inference{"6к", 1, "Тч", "9б 1б Вб Дб Кб Тб"},
        Inference{"6к", 1, "Кп", "9б 1б Вб Дб Кб Тб Тп Тк Тч"},
        Inference{"6к", 1, "1п", "9б 1б Вб Дб Кб Тб Тп Тк Тч Кп Кк Кч Дп Дк Дч Вп Вк Вч"},
        Inference{"6к", 1, "9п", "9б 1б Вб Дб Кб Тб"},
        // An answer with the six tells nothing.
        Inference{"9ч", 0, "6к", ""}, Inference{"Тб", 0, "6к", ""}),
    testing_cards::AsciiParamName());

TEST(CardMemory, TheUsersOwnLeadTellsNothing) {
  game::MatchState s = dealt("9к");
  s.turn = game::Turn::User;
  s.leadCard = C("9ч");
  s.answerCard = C("Кп");  // the computer discards
  RecordTrick(s, 0);
  // Since the user led, only the two trick cards are added. The same pair with the computer
  // leading 9ч rules out twelve hearts and diamonds as well.
  EXPECT_EQ(knownList(s.memory), words("9к 9ч Кп"));
}

}  // namespace
