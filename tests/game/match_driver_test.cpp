#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/match_driver.h"
#include "test_cards.h"

using namespace game;
using testing_cards::C;

namespace {

// A table that records what it was asked to show and lets time pass only when
// the test says so: every continuation waits in a queue, as it would behind
// a flight or a sound.
class FakeTable : public TableView {
 public:
  std::deque<Done> pending;
  std::vector<Cue> cues;
  std::vector<DealResult> results;
  int scoreSheetsOpened = 0;
  int leftTable = 0;
  int collects = 0;
  bool handOpen[3] = {false, false, false};
  ActionCaption caption = ActionCaption::Ok;
  bool actionEnabled = false, exitEnabled = false;
  int toAct = -1, leader = -1;  // as last shown

  void showTable() override {}
  void drawHand(int p, bool open) override { handOpen[p] = open; }
  void drawPanels() override {}
  void speech(int, Speech, int) override {}
  void setActionButton(ActionCaption c, bool, bool enabled) override {
    caption = c;
    actionEnabled = enabled;
  }
  void setExitButton(bool, bool enabled) override { exitEnabled = enabled; }
  void playCue(Cue cue, bool wait, Done done) override {
    cues.push_back(cue);
    if (wait) pending.push_back(std::move(done));
  }
  void putCard(int, CardCode, int, Done done) override { pending.push_back(std::move(done)); }
  void collectTrick(int, Done done) override {
    ++collects;
    pending.push_back(std::move(done));
  }
  void clearTable() override {}
  void pause(int, Done done) override { pending.push_back(std::move(done)); }
  void showDealResult(const DealResult& r) override { results.push_back(r); }
  void matchOver() override { ++scoreSheetsOpened; }
  void leaveTable() override { ++leftTable; }
  void showTurn(int who, int led) override {
    toAct = who;
    leader = led;
  }

  // Lets every running effect end.
  void settle() {
    while (!pending.empty()) {
      Done d = std::move(pending.front());
      pending.pop_front();
      d();
    }
  }
};

// Both sides scripted: the opponent plays its first legal card and bids
// `opponentBid`; requests are recorded so the test answers them.
class ScriptedSides : public MatchSides {
 public:
  int userBidAsked = 0, opponentBidAsked = 0, sixAsked = 0, cardAsked = 0;
  bool cardAwaited = false;  // asked for a card the test has not played yet
  bool lastDark = false;
  int dealsStarted = 0, tricksDown = 0, finished = 0;

  void askUserBid(int, bool dark) override {
    ++userBidAsked;
    lastDark = dark;
  }
  void askOpponentBid(const MatchState&, bool) override { ++opponentBidAsked; }
  void askUserSixMode() override { ++sixAsked; }
  void askOpponentCard(const MatchState&) override {
    ++cardAsked;
    cardAwaited = true;
  }
  void dealStarted(MatchState&) override { ++dealsStarted; }
  void trickDown(MatchState&, int) override { ++tricksDown; }
  void matchFinished(const MatchState&) override { ++finished; }
};

CardCode FirstLegal(const Hand& h, CardCode lead, int mode) {
  for (int i = 1; i <= h.count; ++i)
    if (lead.isEmpty() || CheckAnswer(h, lead, mode, h.card[i]) == AnswerLegal)
      return h.card[i];
  return kNoCard;
}

struct Fixture {
  FakeTable table;
  ScriptedSides sides;
  SeededRandom random{7};
  MatchDriver driver{table, sides, random};
  const MatchState& s() const { return driver.state(); }
};

// Plays whatever is asked until the deal or match ends. The user bids
// `userBid(deal)` clipped to the cards and plays its first legal card; the
// opponent bids 1 and plays its first legal card declaring the six as
// alternately greatest trump and plain six.
void PlayUntilIdle(Fixture& f, int userBid, int opponentBid, bool stopAfterDeal) {
  for (int guard = 0; guard < 10000; ++guard) {
    f.table.settle();
    MatchDriver& d = f.driver;
    const MatchState& s = f.s();
    if (d.phase() == Phase::Bidding) {
      const int n = s.cards();
      const int who = d.awaitedBidder();
      ASSERT_NE(who, 0);
      ASSERT_EQ(d.bid(who, std::min(who == 2 ? userBid : opponentBid, n)), Verdict::Accepted);
    } else if (d.phase() == Phase::SixDeclaration) {
      ASSERT_EQ(d.declareSix(s.dealNumber % 2), Verdict::Accepted);
    } else if (d.phase() == Phase::Play) {
      const int p = d.playerToPlay();
      ASSERT_NE(p, 0);
      // The table shows who plays, and who led once a card lies there.
      ASSERT_EQ(f.table.toAct, p);
      ASSERT_EQ(f.table.leader, s.leadCard.isEmpty() ? 0 : int(s.trickLeader));
      const CardCode card = FirstLegal(s.hand[p], s.leadCard, s.sixMode);
      ASSERT_FALSE(card.isEmpty());
      if (p == 2) {
        ASSERT_TRUE(d.userMayPlay());
        ASSERT_FALSE(f.sides.cardAwaited);
        ASSERT_EQ(d.clickCard(FindSlot(s.hand[2], card)), Verdict::Accepted);
      } else {
        // The opponent was asked for exactly this card.
        ASSERT_TRUE(f.sides.cardAwaited);
        f.sides.cardAwaited = false;
        ASSERT_FALSE(d.userMayPlay());
        ASSERT_EQ(d.playCard(1, card, s.dealNumber % 2), Verdict::Accepted);
      }
    } else if (d.phase() == Phase::TrickComplete) {
      ASSERT_TRUE(f.table.actionEnabled);
      ASSERT_TRUE(d.actionEnabled());
      ASSERT_EQ(f.table.caption, ActionCaption::Ok);
      ASSERT_EQ(d.actionButton(), Verdict::Accepted);
    } else if (d.phase() == Phase::AwaitingNextDeal) {
      ASSERT_EQ(f.table.caption, ActionCaption::NextRound);
      ASSERT_TRUE(f.table.actionEnabled);
      if (stopAfterDeal) return;
      ASSERT_EQ(d.actionButton(), Verdict::Accepted);
    } else {
      return;
    }
  }
  FAIL() << "the match did not end";
}

}  // namespace

TEST(MatchDriver, FirstBidderLeadsAndWinnerLeadsNext) {
  Fixture f;
  ASSERT_EQ(f.driver.startMatch({4, 120, 1.5}), Verdict::Accepted);
  EXPECT_EQ(f.s().matchNumber, 5);
  EXPECT_EQ(f.s().initialScore, 120);
  EXPECT_EQ(f.driver.phase(), Phase::Dealing);
  // The shuffle sound paces the deal: nobody is asked to bid before it ends.
  EXPECT_EQ(f.sides.userBidAsked, 0);
  EXPECT_EQ(f.driver.awaitedBidder(), 0);
  EXPECT_EQ(f.driver.bid(2, 1), Verdict::NotNow);
  f.table.settle();
  EXPECT_EQ(f.driver.phase(), Phase::Bidding);
  // Deal 1: the user bids first and leads.
  EXPECT_EQ(f.sides.userBidAsked, 1);
  EXPECT_EQ(f.driver.bid(1, 0), Verdict::NotNow);
  EXPECT_EQ(f.driver.bid(2, 2), Verdict::BadValue);
  EXPECT_EQ(f.driver.bid(2, 1), Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(f.sides.opponentBidAsked, 1);
  EXPECT_EQ(f.driver.bid(1, 0), Verdict::Accepted);
  EXPECT_EQ(f.s().turn, Turn::User);
  EXPECT_TRUE(f.driver.userMayPlay());
  EXPECT_EQ(f.driver.playerToPlay(), 2);
  PlayUntilIdle(f, 1, 1, true);
  EXPECT_EQ(f.s().dealNumber, 2);

  // Deal 2: the computer bids first, then leads after a pause.
  const int cardsAsked = f.sides.cardAsked;
  ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(f.sides.opponentBidAsked, 2);
  EXPECT_EQ(f.driver.awaitedBidder(), 1);
  ASSERT_EQ(f.driver.bid(1, 2), Verdict::Accepted);
  EXPECT_EQ(f.sides.userBidAsked, 2);
  ASSERT_EQ(f.driver.bid(2, 0), Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(f.s().turn, Turn::Opponent);
  EXPECT_EQ(f.driver.playerToPlay(), 1);
  EXPECT_EQ(f.sides.cardAsked, cardsAsked + 1);
  EXPECT_FALSE(f.driver.userMayPlay());
}

TEST(MatchDriver, TheTableIsToldWhoActsAndWhoLed) {
  Fixture f;
  const MatchState& s = f.s();
  auto shown = [&f] { return std::pair{f.table.toAct, f.table.leader}; };
  using Shown = std::pair<int, int>;
  ASSERT_EQ(f.driver.startMatch({}), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(0, 0));  // the shuffle sound: nobody yet
  f.table.settle();
  EXPECT_EQ(shown(), Shown(2, 0));  // deal 1: the user bids first
  ASSERT_EQ(f.driver.bid(2, 1), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(1, 0));
  f.table.settle();
  ASSERT_EQ(f.driver.bid(1, 0), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(2, 0));  // and leads
  ASSERT_EQ(f.driver.clickCard(1), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(1, 2));  // the lead is on its way: the answer is due
  f.table.settle();
  EXPECT_EQ(shown(), Shown(1, 2));
  ASSERT_EQ(f.driver.playCard(1, FirstLegal(s.hand[1], s.leadCard, s.sixMode), SixAsSix), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(0, 2));
  f.table.settle();
  EXPECT_EQ(f.driver.phase(), Phase::TrickComplete);
  EXPECT_EQ(shown(), Shown(0, 2));  // both cards lie there until "Ok"
  const int winner = TurnPlayer(s.turn);
  ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(f.driver.phase(), Phase::AwaitingNextDeal);  // one card each
  EXPECT_EQ(shown(), Shown(0, 0));
  EXPECT_NE(winner, 0);

  // Deal 2: the opponent bids first, and leads after the pause.
  ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(shown(), Shown(1, 0));
  ASSERT_EQ(f.driver.bid(1, 1), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(2, 0));
  ASSERT_EQ(f.driver.bid(2, 1), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(0, 0));  // both bids are in
  f.table.settle();
  EXPECT_EQ(shown(), Shown(1, 0));
  ASSERT_EQ(f.driver.playCard(1, s.hand[1].card[1], SixAsSix), Verdict::Accepted);
  EXPECT_EQ(shown(), Shown(2, 1));
  f.table.settle();
  ASSERT_EQ(f.driver.clickCard(FindSlot(s.hand[2], FirstLegal(s.hand[2], s.leadCard, s.sixMode))),
            Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(shown(), Shown(0, 1));
  ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(shown(), Shown(TurnPlayer(s.turn), 0));  // the winner leads the last trick
}

TEST(MatchDriver, WholeMatchesKeepTheBooks) {
  for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
    for (bool showAtEnd : {true, false}) {
      Fixture f;
      f.random = SeededRandom(seed);
      f.driver.setRules({seed % 2 == 0, showAtEnd});
      ASSERT_EQ(f.driver.startMatch({}), Verdict::Accepted);
      int dealsSeen = 0;
      while (f.driver.phase() != Phase::MatchOver) {
        const int deal = f.s().dealNumber;
        ASSERT_LE(deal, 16);
        PlayUntilIdle(f, 1, 1, true);
        ++dealsSeen;
        const MatchState& s = f.s();
        // The deal was scored into its row; later rows are still empty.
        EXPECT_EQ(s.tricks[1] + s.tricks[2], CardsForDeal(deal));
        EXPECT_NE(s.sheet.at(deal, ColBid2), kUnplayedCell);
        EXPECT_EQ(s.sheet.at(deal, ColScore2), s.score[2]);
        EXPECT_EQ(s.sheet.at(deal, ColScore1), s.score[1]);
        if (deal < 16) {
          EXPECT_EQ(s.sheet.at(deal + 1, ColBid2), kUnplayedCell);
        }
        EXPECT_EQ(s.score[1], -s.score[2]);
        EXPECT_FALSE(s.matchOver == (deal < 16));
        // The dealt hands come back for show, or stay empty.
        if (showAtEnd) {
          EXPECT_EQ(s.hand[1].count, CardsForDeal(deal));
          EXPECT_EQ(s.hand[2].count, CardsForDeal(deal));
          for (int p = 1; p <= 2; ++p)
            for (int i = 1; i <= 8; ++i) EXPECT_EQ(s.hand[p].card[i], s.savedHand[p].card[i]);
        } else {
          EXPECT_EQ(s.hand[1].count + s.hand[2].count, 0);
        }
        if (f.driver.phase() == Phase::AwaitingNextDeal) {
          EXPECT_TRUE(f.driver.actionEnabled());
          EXPECT_FALSE(f.driver.exitEnabled());
          ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
        }
      }
      EXPECT_EQ(dealsSeen, 16);
      const MatchState& s = f.s();
      EXPECT_EQ(s.dealNumber, 17);
      EXPECT_TRUE(s.matchOver);
      EXPECT_FALSE(f.driver.actionEnabled());
      EXPECT_TRUE(f.driver.exitEnabled());
      EXPECT_EQ(f.driver.actionButton(), Verdict::NotNow);
      EXPECT_EQ(f.table.scoreSheetsOpened, 1);
      EXPECT_EQ(f.table.results.size(), 16u);
      EXPECT_EQ(f.sides.dealsStarted, 16);
      int tricks = 0;
      for (int d = 1; d <= 16; ++d) tricks += CardsForDeal(d);
      EXPECT_EQ(f.sides.tricksDown, tricks);
      EXPECT_EQ(f.table.collects, tricks);
      EXPECT_DOUBLE_EQ(s.newRating, NewRating(1, 0.0, s.score[2]));
      const Cue expectCue = s.score[2] > 0 ? Cue::MatchWon : s.score[2] < 0 ? Cue::MatchLost : Cue::MatchDrawn;
      EXPECT_EQ(f.table.cues.back(), expectCue);
      ASSERT_EQ(f.driver.exitButton(), Verdict::Accepted);
      EXPECT_EQ(f.sides.finished, 1);
      EXPECT_EQ(f.table.leftTable, 1);
      EXPECT_EQ(f.driver.phase(), Phase::Idle);
      EXPECT_EQ(f.driver.exitButton(), Verdict::NotNow);
    }
  }
}

TEST(MatchDriver, DarkDealHidesTheUsersHandUntilBothBids) {
  Fixture f;
  f.driver.startMatch({});
  for (int deal = 1; deal < 9; ++deal) PlayUntilIdle(f, 0, 0, true), f.driver.actionButton();
  f.table.settle();
  ASSERT_EQ(f.s().dealNumber, 9);
  EXPECT_TRUE(f.s().darkHidden);
  EXPECT_FALSE(f.table.handOpen[2]);
  EXPECT_TRUE(f.sides.lastDark);
  ASSERT_EQ(f.driver.bid(2, 8), Verdict::Accepted);
  f.table.settle();
  EXPECT_FALSE(f.table.handOpen[2]);
  ASSERT_EQ(f.driver.bid(1, 3), Verdict::Accepted);
  EXPECT_FALSE(f.s().darkHidden);
  EXPECT_TRUE(f.table.handOpen[2]);
}

TEST(MatchDriver, RefusedInputChangesNothing) {
  Fixture f;
  // Nothing is accepted before a match.
  EXPECT_EQ(f.driver.clickCard(1), Verdict::NotNow);
  EXPECT_EQ(f.driver.playCard(1, C("Тб"), 0), Verdict::NotNow);
  EXPECT_EQ(f.driver.actionButton(), Verdict::NotNow);
  EXPECT_EQ(f.driver.exitButton(), Verdict::NotNow);
  EXPECT_EQ(f.driver.declareSix(1), Verdict::NotNow);

  // Find a deal 2 where the opponent leads and the user cannot follow with
  // every card, then try every kind of wrong move.
  for (std::uint64_t seed = 1; seed < 200; ++seed) {
    Fixture g;
    g.random = SeededRandom(seed);
    g.driver.startMatch({});
    PlayUntilIdle(g, 1, 1, true);
    g.driver.actionButton();
    g.table.settle();
    g.driver.bid(1, 1);
    g.driver.bid(2, 1);
    // Input waits while the pause after the bidding runs.
    EXPECT_EQ(g.driver.clickCard(1), Verdict::NotNow);
    g.table.settle();
    const MatchState& s = g.s();
    const CardCode lead = s.hand[1].card[1];
    EXPECT_EQ(g.driver.clickCard(1), Verdict::NotNow);  // not the user's turn
    EXPECT_EQ(g.driver.playCard(1, s.hand[2].card[1], 0), Verdict::NotInHand);
    EXPECT_EQ(g.driver.playCard(1, C("##"), 0), Verdict::NotInHand);
    EXPECT_EQ(g.driver.playCard(2, s.hand[2].card[1], 0), Verdict::NotNow);
    if (lead.isSix()) {
      EXPECT_EQ(g.driver.playCard(1, lead, 5), Verdict::BadValue);
    }
    ASSERT_EQ(g.driver.playCard(1, lead, 0), Verdict::Accepted);
    // While the card flies nothing else is accepted; a second card from the
    // opponent waits for its turn and is then refused.
    EXPECT_EQ(g.driver.clickCard(1), Verdict::NotNow);
    g.table.settle();
    int illegal = 0;
    for (int slot = 1; slot <= s.hand[2].count; ++slot)
      if (CheckAnswer(s.hand[2], slot, s.leadCard, s.sixMode) != AnswerLegal) illegal = slot;
    if (illegal == 0) continue;
    const MatchState before = s;
    const std::size_t cues = g.table.cues.size();
    EXPECT_EQ(g.driver.clickCard(illegal), Verdict::Illegal);
    EXPECT_EQ(g.table.cues.size(), cues + 1);
    EXPECT_EQ(g.table.cues.back(), Cue::CardRefused);
    EXPECT_EQ(g.driver.clickCard(0), Verdict::NotInHand);
    EXPECT_EQ(g.driver.clickCard(9), Verdict::NotInHand);
    EXPECT_EQ(g.driver.actionButton(), Verdict::NotNow);
    EXPECT_EQ(s.hand[2].count, before.hand[2].count);
    EXPECT_EQ(s.hand[2].card, before.hand[2].card);
    EXPECT_EQ(s.answerCard, kNoCard);
    EXPECT_TRUE(g.driver.userMayPlay());
    return;
  }
  FAIL() << "no position with an illegal answer found";
}

TEST(MatchDriver, SixIsDeclaredBeforeItReachesTheTable) {
  for (std::uint64_t seed = 1; seed < 500; ++seed) {
    Fixture f;
    f.random = SeededRandom(seed);
    f.driver.startMatch({});
    f.table.settle();
    const MatchState& s = f.s();
    if (!s.hand[2].card[1].isSix()) continue;  // deal 1: the user holds only the six
    f.driver.bid(2, 1);
    f.table.settle();
    f.driver.bid(1, 0);
    ASSERT_EQ(f.driver.clickCard(1), Verdict::Accepted);
    EXPECT_EQ(f.sides.sixAsked, 1);
    EXPECT_EQ(f.driver.phase(), Phase::SixDeclaration);
    EXPECT_EQ(s.leadCard, kNoCard);
    EXPECT_EQ(f.table.cues.back(), Cue::SixChosen);
    EXPECT_EQ(f.driver.clickCard(1), Verdict::NotNow);
    EXPECT_EQ(f.driver.declareSix(2), Verdict::BadValue);
    ASSERT_EQ(f.driver.declareSix(SixAsGreatestTrump), Verdict::Accepted);
    EXPECT_EQ(s.leadCard, C("6к"));
    EXPECT_EQ(s.sixMode, SixAsGreatestTrump);
    f.table.settle();
    ASSERT_EQ(f.driver.playerToPlay(), 1);
    ASSERT_EQ(f.driver.playCard(1, s.hand[1].card[1], 0), Verdict::Accepted);
    f.table.settle();
    EXPECT_EQ(s.tricks[2], 1);  // the greatest trump takes the trick
    return;
  }
  FAIL() << "no deal with the six found";
}

TEST(MatchDriver, OpponentMovesDuringAnEffectAreQueued) {
  Fixture f;
  f.driver.startMatch({});
  f.table.settle();
  f.driver.bid(2, 0);
  // The user's bid sound is still running: the opponent's bid waits.
  EXPECT_EQ(f.driver.bid(1, 1), Verdict::Queued);
  EXPECT_EQ(f.s().bid[1], kNoBid);
  f.table.settle();
  EXPECT_EQ(f.s().bid[1], 1);
  EXPECT_TRUE(f.driver.userMayPlay());
}

TEST(MatchDriver, AbandonDropsTheMatchAndLateAnswers) {
  Fixture f;
  f.driver.startMatch({});
  f.table.settle();
  f.driver.bid(2, 1);
  ASSERT_FALSE(f.table.pending.empty());
  EXPECT_TRUE(f.driver.abandon());
  EXPECT_EQ(f.table.leftTable, 1);
  EXPECT_EQ(f.driver.phase(), Phase::Idle);
  f.table.settle();  // the bid sound ends after the table was left
  EXPECT_EQ(f.sides.opponentBidAsked, 0);
  EXPECT_EQ(f.driver.bid(1, 0), Verdict::NotNow);
  EXPECT_EQ(f.driver.phase(), Phase::Idle);
  EXPECT_FALSE(f.driver.abandon());
  // A new match starts cleanly.
  ASSERT_EQ(f.driver.startMatch({}), Verdict::Accepted);
  EXPECT_EQ(f.s().dealNumber, 1);
  EXPECT_EQ(f.s().score[2], 0);
}

TEST(MatchDriver, RandomInputNeverBreaksTheRules) {
  // Hammer the driver with arbitrary operations; whatever it accepts must keep
  // the books straight.
  SeededRandom chaos(2024);
  Fixture f;
  f.driver.startMatch({});
  for (int step = 0; step < 200000 && f.driver.phase() != Phase::Idle; ++step) {
    switch (chaos.uniform(0, 8)) {
      case 0: f.driver.bid(chaos.uniform(0, 3), chaos.uniform(-1, 10)); break;
      case 1: f.driver.clickCard(chaos.uniform(-1, 9)); break;
      case 2: f.driver.playCard(chaos.uniform(1, 2), CardOfNumber(chaos.uniform(0, 25)), chaos.uniform(-1, 2)); break;
      case 3: f.driver.declareSix(chaos.uniform(-1, 2)); break;
      case 4: f.driver.actionButton(); break;
      case 5: if (chaos.uniform(0, 50) == 0) f.driver.exitButton(); break;
      default:
        if (!f.table.pending.empty()) {
          Done d = std::move(f.table.pending.front());
          f.table.pending.pop_front();
          d();
        }
    }
    const MatchState& s = f.s();
    ASSERT_EQ(s.score[1], -s.score[2]);
    ASSERT_LE(s.tricks[1] + s.tricks[2], 8);
    ASSERT_LE(s.hand[1].count, 8);
  }
  EXPECT_EQ(f.driver.phase(), Phase::Idle) << "a match of random moves should finish";
  EXPECT_TRUE(f.s().matchOver);
  EXPECT_EQ(f.sides.finished, 1);
}

namespace {

// Counts what a duo game would send to the other program.
class CountingPeer : public PeerLink {
 public:
  int collects = 0;
  void sendDeal(const Hand&, const Hand&, bool) override {}
  void sendBid(bool, int) override {}
  void sendCard(CardCode, int) override {}
  void sendCollect() override { ++collects; }
  void peerRefused(Verdict) override { ADD_FAILURE() << "a peer message was refused"; }
};

// Plays one card for whoever is to play (the opponent through playCard).
void PlayOneCard(Fixture& f) {
  const MatchState& s = f.s();
  const int p = f.driver.playerToPlay();
  ASSERT_NE(p, 0);
  const CardCode card = FirstLegal(s.hand[p], s.leadCard, s.sixMode);
  if (p == 2) {
    ASSERT_EQ(f.driver.clickCard(FindSlot(s.hand[2], card)), Verdict::Accepted);
  } else {
    f.sides.cardAwaited = false;
    ASSERT_EQ(f.driver.playCard(1, card, SixAsGreatestTrump), Verdict::Accepted);
  }
}

}  // namespace

TEST(MatchDriver, AutoCollectTakesEveryTrickOfTheComputerGame) {
  // Deals 1..4 without pressing the action button for a single trick.
  Fixture f;
  f.driver.setAutoCollect(true);
  ASSERT_EQ(f.driver.startMatch({}), Verdict::Accepted);
  for (int guard = 0; guard < 1000 && f.s().dealNumber <= 4; ++guard) {
    f.table.settle();
    const Phase phase = f.driver.phase();
    ASSERT_NE(phase, Phase::TrickComplete) << "a trick waited for the button";
    if (phase == Phase::Bidding) {
      ASSERT_EQ(f.driver.bid(f.driver.awaitedBidder(), 0), Verdict::Accepted);
    } else if (phase == Phase::SixDeclaration) {
      ASSERT_EQ(f.driver.declareSix(SixAsGreatestTrump), Verdict::Accepted);
    } else if (phase == Phase::Play) {
      PlayOneCard(f);
    } else if (phase == Phase::AwaitingNextDeal) {
      // The next deal is still the user's to start.
      ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
    }
  }
  EXPECT_EQ(f.s().dealNumber, 5);
  EXPECT_EQ(f.table.collects, 1 + 2 + 3 + 4);
}

TEST(MatchDriver, AutoCollectGivesWayToTheButtonAndToTurningItOff) {
  struct Case {
    const char* what;
    bool pressFirst;  // the user collects before the pause ends
    bool turnOff;     // the option goes off during the pause
    int collects;     // after the pause has ended
  };
  const Case cases[] = {
      {"pause ends", false, false, 1},
      {"button first", true, false, 1},
      {"turned off", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.driver.setAutoCollect(true);
    f.driver.startMatch({});
    f.table.settle();
    ASSERT_EQ(f.driver.bid(2, 1), Verdict::Accepted);
    f.table.settle();
    ASSERT_EQ(f.driver.bid(1, 0), Verdict::Accepted);
    f.table.settle();
    PlayOneCard(f);
    f.table.settle();
    PlayOneCard(f);
    // Let the card land and its sound end; the pause is the one thing left.
    while (f.driver.phase() != Phase::TrickComplete && !f.table.pending.empty()) {
      Done d = std::move(f.table.pending.front());
      f.table.pending.pop_front();
      d();
    }
    ASSERT_EQ(f.driver.phase(), Phase::TrickComplete);
    ASSERT_EQ(f.table.pending.size(), 1u);
    if (c.pressFirst) ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
    if (c.turnOff) f.driver.setAutoCollect(false);
    f.table.settle();
    EXPECT_EQ(f.table.collects, c.collects);
  }
}

TEST(MatchDriver, AutoCollectInADuoGameCollectsOnlyTheUsersTricks) {
  // Deal 1: the host (the user) leads and collects, telling the peer.
  // Deal 2: the guest leads; its trick waits for its own collect.
  Fixture f;
  CountingPeer peer;
  f.driver.setMode(GameMode::DuoHost);
  f.driver.setPeer(&peer);
  f.driver.setAutoCollect(true);
  ASSERT_EQ(f.driver.startMatch({}), Verdict::Accepted);
  f.table.settle();
  ASSERT_EQ(f.driver.bid(2, 1), Verdict::Accepted);
  f.table.settle();
  ASSERT_EQ(f.driver.peerBid(false, 0), Verdict::Accepted);
  f.table.settle();
  PlayOneCard(f);
  f.table.settle();
  PlayOneCard(f);
  f.table.settle();
  EXPECT_EQ(peer.collects, 1);
  EXPECT_EQ(f.table.collects, 1);
  ASSERT_EQ(f.driver.phase(), Phase::AwaitingNextDeal);

  ASSERT_EQ(f.driver.actionButton(), Verdict::Accepted);
  f.table.settle();
  ASSERT_EQ(f.driver.peerBid(true, 0), Verdict::Accepted);
  f.table.settle();
  ASSERT_EQ(f.driver.bid(2, 0), Verdict::Accepted);
  f.table.settle();
  ASSERT_EQ(f.driver.playerToPlay(), 1);
  PlayOneCard(f);
  f.table.settle();
  PlayOneCard(f);
  f.table.settle();
  EXPECT_EQ(f.driver.phase(), Phase::TrickComplete);
  EXPECT_EQ(f.table.collects, 1);
  EXPECT_EQ(peer.collects, 1);
  EXPECT_EQ(f.driver.peerCollect(), Verdict::Accepted);
  f.table.settle();
  EXPECT_EQ(f.table.collects, 2);
  EXPECT_EQ(peer.collects, 1);
}
