// A table without a window, for programs and tests that play a duo match by
// themselves: the local user (player 2) is a computer::Player that answers
// the driver's requests, and presses the buttons when the driver waits for
// them.
//
// Nothing runs inside the driver's own calls: every effect's continuation and
// every decision of the player is handed to `post`, which runs it later (on
// the next turn of a Qt event loop, or when a test drains its queue). That
// keeps the driver's operations from nesting and lets messages from the peer
// interleave with the local user's moves as they would in the window.
#pragma once

#include <functional>

#include "computer/player.h"
#include "game/match_driver.h"

namespace duo {

using Post = std::function<void(std::function<void()>)>;

// Seeded random bids and random legal cards, for tests of the protocol; the
// six's declaration is drawn with every card.
class RandomPlayer : public computer::Player {
 public:
  explicit RandomPlayer(std::uint64_t seed) : m_random(seed) {}
  int bid(const game::MatchState& view, bool bidsSecond) override;
  computer::CardChoice card(game::MatchState& view, const computer::ProgressFn&) override;

 private:
  game::SeededRandom m_random;
};

// The slots of `player`'s hand that may be played now.
std::vector<int> LegalSlots(const game::MatchState& s, int player);

// Shows nothing; every effect ends as soon as `post` runs its continuation.
// `changed` is called on every request and after every finished effect: the
// driver always tells its view when something changed.
class HeadlessTable : public game::TableView {
 public:
  HeadlessTable(Post post, std::function<void()> changed);

  void showTable() override { m_changed(); }
  void drawHand(int, bool) override { m_changed(); }
  void drawPanels() override { m_changed(); }
  void speech(int, game::Speech, int) override { m_changed(); }
  void setActionButton(game::ActionCaption, bool, bool) override { m_changed(); }
  void setExitButton(bool, bool) override { m_changed(); }
  void playCue(game::Cue, bool wait, game::Done done) override;
  void putCard(int, game::CardCode, int, game::Done done) override { finish(std::move(done)); }
  void collectTrick(int, game::Done done) override { finish(std::move(done)); }
  void clearTable() override { m_changed(); }
  void pause(int, game::Done done) override { finish(std::move(done)); }
  void showDealResult(const game::DealResult&) override { m_changed(); }
  void dealReady() override { m_changed(); }
  void waitForHostDeal() override { m_changed(); }
  void matchOver() override { m_changed(); }
  void leaveTable() override { m_changed(); }

 private:
  void finish(game::Done done);
  Post m_post;
  std::function<void()> m_changed;
};

// The local user played automatically by a computer player, which sees the
// match mirrored (its hand as hand 1) with a card memory of its own. Call
// poke() whenever the driver may be waiting for the user (the table's
// `changed` does); at most one look is pending at a time.
class AutomaticUser : public game::MatchSides {
 public:
  AutomaticUser(computer::Player& player, Post post);
  void setDriver(game::MatchDriver* driver) { m_driver = driver; }
  // Called when a new deal's hands are there, and when the match is over
  // (after the exit button).
  void onDealStarted(std::function<void(int deal)> f) { m_onDeal = std::move(f); }
  void onMatchFinished(std::function<void()> f) { m_onFinished = std::move(f); }

  void poke();

  void askUserBid(int cards, bool dark) override;
  void askOpponentBid(const game::MatchState&, bool) override {}
  void askUserSixMode() override;
  void askOpponentCard(const game::MatchState&) override {}
  void dealStarted(game::MatchState& state) override;
  void trickDown(game::MatchState& state, int sixMode) override;
  void matchFinished(const game::MatchState&) override;

 private:
  void step();
  game::MatchState view(const game::MatchState& state) const;

  computer::Player& m_player;
  game::CardMemory m_memory;
  Post m_post;
  game::MatchDriver* m_driver = nullptr;
  bool m_stepPosted = false;
  int m_sixMode = game::SixAsSix;
  std::function<void(int)> m_onDeal;
  std::function<void()> m_onFinished;
};

}  // namespace duo
