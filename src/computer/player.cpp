/*
 * Builds the computer players behind the common Player interface, along with the table of levels
 * that creates them. Each level entry pairs an id and a settings code with a factory that takes a
 * random source and options. FindLevel and LevelForSettingsCode look entries up, and ClassicLevel
 * returns the first entry. Players decide from a seat view made by SeatView, in which the deciding
 * seat occupies player 1's slots. dealStarted and trickDown keep that view's card memory up to
 * date between decisions.
 */
#include "computer/player.h"

#include <utility>

#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/fallback.h"
#include "computer/strong.h"
#include "game/rules.h"

namespace computer {

void Player::dealStarted(game::MatchState& view) { ResetCardMemory(view); }

void Player::trickDown(game::MatchState& view, int sixMode) { RecordTrick(view, sixMode); }

namespace {

using game::CardCode;

// On the dark deal a fixed bid is returned without looking at the hand. Otherwise the bid depends
// on the own hand, the cards and the other side's bid, taken from view.bid[2].
int classicBid(const game::MatchState& view, bool bidsSecond) {
  if (view.dealNumber == game::kDarkDeal) return kDarkDealBid;
  return ChooseClassicBid(view.hand[1], view.cards(), bidsSecond, view.bid[2]);
}

class ClassicPlayer : public Player {
 public:
  explicit ClassicPlayer(std::unique_ptr<game::RandomSource> random)
      : m_random(std::move(random)) {}
  int bid(const game::MatchState& view, bool bidsSecond) override {
    return classicBid(view, bidsSecond);
  }
  CardChoice card(game::MatchState& view, const ProgressFn& progress) override {
    const CardCode card = ChooseClassicCard(view, *m_random, progress);
    return {card, view.sixMode};
  }

 private:
  std::unique_ptr<game::RandomSource> m_random;
};

// The strong level; either half may be left to the classic level, to tell
// what its bids and its card play are worth apart.
class StrongPlayer : public Player {
 public:
  StrongPlayer(std::unique_ptr<game::RandomSource> random, const PlayerOptions& options,
               bool strongBids, bool strongPlay)
      : m_random(std::move(random)), m_strongBids(strongBids), m_strongPlay(strongPlay) {
    // Only the thread count is copied from the options; every other StrongOptions field keeps its
    // default value.
    m_options.threads = options.threads;
  }
  int bid(const game::MatchState& view, bool bidsSecond) override {
    if (!m_strongBids) return classicBid(view, bidsSecond);
    return ChooseStrongBid(view, bidsSecond, *m_random, m_options);
  }
  CardChoice card(game::MatchState& view, const ProgressFn& progress) override {
    const CardCode card = m_strongPlay ? ChooseStrongCard(view, *m_random, progress, m_options)
                                       : ChooseClassicCard(view, *m_random, progress);
    return {card, view.sixMode};
  }

 private:
  std::unique_ptr<game::RandomSource> m_random;
  StrongOptions m_options;
  bool m_strongBids;
  bool m_strongPlay;
};

// Only the fixed card rules; bids like the classic level.
class FallbackPlayer : public Player {
 public:
  int bid(const game::MatchState& view, bool bidsSecond) override {
    return classicBid(view, bidsSecond);
  }
  CardChoice card(game::MatchState& view, const ProgressFn&) override {
    // The tight-deal flag is computed only at the first trick and then stays in the memory for the
    // rest of the deal.
    if (view.memory.trickNumber == 1)
      view.memory.tightDeal = ComputeTightDeal(view.cards(), view.bid[1], view.bid[2]);
    game::Hand hand = view.hand[1];
    game::SortHand(hand);
    // In the view the deciding side is Turn::User. It answers only when a lead card is already
    // down; otherwise it leads.
    const bool answering = view.turn == game::Turn::User && !view.leadCard.isEmpty();
    int mode = view.sixMode;
    const CardCode card = answering ? FallbackAnswer(hand, view.leadCard, view.sixMode, mode)
                                    : FallbackLead(hand, view.memory, mode);
    // The mode chosen by the fallback rules is written back only when a six is played, so any
    // other card leaves view.sixMode as it was.
    if (card.isSix()) view.sixMode = static_cast<std::uint8_t>(mode);
    return {card, view.sixMode};
  }
};

// Order matters, because ClassicLevel returns entry 0. A settings code of 0 marks a level with no
// settings code, and LevelForSettingsCode never matches it.
constexpr Level kLevels[] = {
    {"classic", '#',
     [](std::unique_ptr<game::RandomSource> random, const PlayerOptions&) -> std::unique_ptr<Player> {
       return std::make_unique<ClassicPlayer>(std::move(random));
     }},
    {"strong", 'S',
     [](std::unique_ptr<game::RandomSource> random, const PlayerOptions& options) -> std::unique_ptr<Player> {
       return std::make_unique<StrongPlayer>(std::move(random), options, true, true);
     }},
    {"strong-bid", 0,
     [](std::unique_ptr<game::RandomSource> random, const PlayerOptions& options) -> std::unique_ptr<Player> {
       return std::make_unique<StrongPlayer>(std::move(random), options, true, false);
     }},
    {"strong-play", 0,
     [](std::unique_ptr<game::RandomSource> random, const PlayerOptions& options) -> std::unique_ptr<Player> {
       return std::make_unique<StrongPlayer>(std::move(random), options, false, true);
     }},
    {"fallback", 0,
     [](std::unique_ptr<game::RandomSource>, const PlayerOptions&) -> std::unique_ptr<Player> {
       return std::make_unique<FallbackPlayer>();
     }},
};

}  // namespace

std::span<const Level> Levels() { return kLevels; }

// Returns nullptr for an unknown id, so callers must check the result.
const Level* FindLevel(std::string_view id) {
  for (const Level& level : kLevels)
    if (level.id == id) return &level;
  return nullptr;
}

const Level& ClassicLevel() { return kLevels[0]; }

// Unlike FindLevel, this never fails: code 0 or an unknown code gives classic. For example, 'S'
// gives strong and '#' gives classic.
const Level& LevelForSettingsCode(char code) {
  for (const Level& level : kLevels)
    if (code != 0 && level.settingsCode == code) return level;
  return ClassicLevel();
}

game::MatchState SeatView(const game::MatchState& state, int seat,
                          const game::CardMemory& memory) {
  // The whole state is copied and only its memory is replaced, so the caller's state is never
  // changed.
  game::MatchState view = state;
  view.memory = memory;
  // For seat 1 the state already is the seat's view.
  if (seat == 1) return view;
  std::swap(view.hand[1], view.hand[2]);
  std::swap(view.bid[1], view.bid[2]);
  std::swap(view.tricks[1], view.tricks[2]);
  std::swap(view.score[1], view.score[2]);
  view.turn = view.turn == game::Turn::Opponent ? game::Turn::User : game::Turn::Opponent;
  // Swaps leader 1 and 2: 3 - 1 = 2 and 3 - 2 = 1.
  view.trickLeader = static_cast<std::uint8_t>(3 - view.trickLeader);
  return view;
}

}  // namespace computer
