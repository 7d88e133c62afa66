#include <gtest/gtest.h>

#include <set>
#include <string>

#include "arena.h"
#include "computer/player.h"
#include "game/rules.h"
#include "test_deals.h"

using namespace computer;

namespace {

// The registry: unique ids and settings codes, the game's two levels under
// the characters the settings file stores, and classic for anything else.
TEST(Levels, RegistryFindsEveryLevelByIdAndCode) {
  std::set<std::string_view> ids;
  std::set<char> codes;
  for (const Level& level : Levels()) {
    EXPECT_TRUE(ids.insert(level.id).second) << level.id;
    if (level.settingsCode) {
      EXPECT_TRUE(codes.insert(level.settingsCode).second) << level.id;
    }
    EXPECT_EQ(FindLevel(level.id), &level);
    ASSERT_NE(level.make, nullptr) << level.id;
  }
  EXPECT_EQ(FindLevel("nonsense"), nullptr);
  EXPECT_EQ(FindLevel("random"), nullptr);  // the arena's, not the computer's

  struct Case {
    char code;
    const char* id;
  };
  const Case cases[] = {{'#', "classic"}, {'S', "strong"}, {'s', "classic"},
                        {'X', "classic"}, {'\0', "classic"}};
  for (const Case& c : cases) EXPECT_EQ(LevelForSettingsCode(c.code).id, c.id) << c.code;
  EXPECT_EQ(ClassicLevel().id, "classic");
  EXPECT_EQ(codes, (std::set<char>{'#', 'S'}));
}

// The arena plays the computer's levels and adds its own engines.
TEST(Levels, ArenaEnginesAreTheLevelsAndItsOwn) {
  for (const Level& level : Levels()) EXPECT_EQ(arena::FindEngine(std::string(level.id)), &level);
  for (const char* own : {"random", "oracle"}) {
    ASSERT_NE(arena::FindEngine(own), nullptr) << own;
    EXPECT_EQ(arena::FindEngine(own)->settingsCode, 0) << own;
    EXPECT_NE(arena::MakeEngine(own, 1), nullptr) << own;
  }
  EXPECT_FALSE(arena::KnownEngine("strongest"));
  EXPECT_EQ(arena::MakeEngine("strongest", 1), nullptr);
}

// Player 2's view swaps the two sides and keeps the rest; player 1's is the
// state itself with the given memory.
TEST(Levels, SeatViewMirrorsTheSides) {
  game::MatchState s = testing_deals::Dealt(6, 5);
  s.bid = {0, 2, 4};
  s.tricks = {0, 1, 3};
  s.score = {0, -40, 25};
  s.turn = game::Turn::Opponent;
  s.trickLeader = 1;
  game::CardMemory memory;
  memory.trickNumber = 5;

  const game::MatchState one = SeatView(s, 1, memory);
  EXPECT_EQ(one.hand[1].card, s.hand[1].card);
  EXPECT_EQ(one.bid, s.bid);
  EXPECT_EQ(one.memory.trickNumber, 5);

  const game::MatchState two = SeatView(s, 2, memory);
  EXPECT_EQ(two.hand[1].card, s.hand[2].card);
  EXPECT_EQ(two.hand[2].card, s.hand[1].card);
  EXPECT_EQ(two.bid[1], 4);
  EXPECT_EQ(two.bid[2], 2);
  EXPECT_EQ(two.tricks[1], 3);
  EXPECT_EQ(two.score[1], 25);
  EXPECT_EQ(two.turn, game::Turn::User);
  EXPECT_EQ(two.trickLeader, 2);
  EXPECT_EQ(two.dealNumber, s.dealNumber);
  EXPECT_EQ(two.memory.trickNumber, 5);
}

// Every level of the computer plays a whole match through the one interface
// with every card held and legal.
TEST(Levels, EveryLevelPlaysAWholeMatch) {
  for (const Level& level : Levels()) {
    arena::ArenaOptions o;
    o.engine1 = std::string(level.id);
    o.engine2 = "random";
    o.matches = 1;
    o.seed = 23;
    o.threads = 1;
    const arena::ArenaResult r = arena::RunArena(o);
    EXPECT_EQ(r.error, "") << level.id;
    EXPECT_EQ(r.cards, 2 * 72) << level.id;
  }
}

}  // namespace
