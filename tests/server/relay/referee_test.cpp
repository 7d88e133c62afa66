// The referee: whose move it is, and every kind of move that does not fit.
#include <gtest/gtest.h>

#include "game/rules.h"
#include "game/scoring.h"
#include "online/relay/frame.h"
#include "server/relay/referee.h"

using namespace server::relay;
namespace frame = online::relay;
using V = Referee::Verdict;

namespace {

game::CardCode Card(const char* utf8) { return *game::CardCode::fromUtf8(utf8); }

// A deck whose first positions are given; the rest follows in deck order.
game::Deck DeckStarting(std::initializer_list<std::pair<int, const char*>> placed) {
  game::Deck deck;
  bool used[game::kDeckSize + 1] = {};
  for (auto [pos, card] : placed) {
    deck.card[pos] = Card(card);
    used[game::DeckNumber(deck.card[pos])] = true;
  }
  int next = 1;
  for (int pos = 1; pos <= game::kDeckSize; ++pos) {
    if (!deck.card[pos].isEmpty()) continue;
    while (used[next]) ++next;
    deck.card[pos] = game::CardOfNumber(next);
    used[next] = true;
  }
  for (int pos = 1; pos <= game::kDeckSize; ++pos)
    deck.rank[pos] = static_cast<std::uint8_t>(game::RankValue(deck.card[pos]));
  return deck;
}

frame::Message Bid(bool first, int value) {
  frame::Message m;
  m.kind = first ? frame::Kind::FirstBid : frame::Kind::SecondBid;
  m.bid = value;
  return m;
}
frame::Message Play(const char* card, int sixMode = 0) {
  frame::Message m;
  m.kind = frame::Kind::Card;
  m.card = Card(card);
  m.sixMode = sixMode;
  return m;
}
frame::Message Of(frame::Kind kind) {
  frame::Message m;
  m.kind = kind;
  return m;
}

// Plays the referee's current deal out with the first legal card and bids
// of 0, checking whose turn it is at every step.
void PlayDealOut(Referee& r) {
  const bool first = true;
  ASSERT_EQ(r.apply(r.firstBidder(), Bid(first, 0)), V::Accepted);
  ASSERT_EQ(r.apply(3 - r.firstBidder(), Bid(!first, 0)), V::Accepted);
  while (r.stage() == Referee::Stage::Play || r.stage() == Referee::Stage::TrickComplete) {
    const int seat = r.seatToAct();
    if (r.stage() == Referee::Stage::TrickComplete) {
      ASSERT_EQ(r.apply(seat, Of(frame::Kind::Collect)), V::Accepted);
      continue;
    }
    bool played = false;
    for (int i = 1; i <= game::kMaxHand && !played; ++i) {
      const game::CardCode c = r.hand(seat).card[i];
      if (c.isEmpty()) continue;
      frame::Message m;
      m.kind = frame::Kind::Card;
      m.card = c;
      played = r.apply(seat, m) == V::Accepted;
    }
    ASSERT_TRUE(played) << "no card of seat " << seat << " was accepted";
  }
}

}  // namespace

TEST(Referee, FirstBidderAlternatesAndSeatOneAsksForTheNextDeal) {
  Referee r;
  r.startMatch();
  EXPECT_EQ(r.seatToAct(), 0);
  EXPECT_EQ(r.apply(1, Of(frame::Kind::NextDeal)), V::WrongStage);  // deal 1 is the relay's
  game::SeededRandom random(3);
  for (int deal = 1; deal <= game::kDealsPerMatch; ++deal) {
    game::Deck deck;
    game::ShuffleDeck(deck, random);
    if (deal == 1) {
      ASSERT_TRUE(r.dealNext(deck));
    } else {
      ASSERT_EQ(r.stage(), Referee::Stage::DealScored);
      EXPECT_EQ(r.seatToAct(), 1);
      EXPECT_EQ(r.apply(2, Of(frame::Kind::NextDeal)), V::NotYourTurn);
      ASSERT_EQ(r.apply(1, Of(frame::Kind::NextDeal)), V::Accepted);
      ASSERT_TRUE(r.dealNext(deck));
    }
    EXPECT_EQ(r.deal(), deal);
    EXPECT_EQ(r.firstBidder(), deal % 2 == 1 ? 1 : 2);
    EXPECT_EQ(r.seatToAct(), r.firstBidder());
    EXPECT_EQ(r.hand(1).count, game::CardsForDeal(deal));
    PlayDealOut(r);
    EXPECT_EQ(r.score(1), -r.score(2));
  }
  EXPECT_EQ(r.stage(), Referee::Stage::MatchOver);
  EXPECT_EQ(r.dealsScored(), 16);
  EXPECT_EQ(r.seatToAct(), 0);
  EXPECT_EQ(r.apply(1, Of(frame::Kind::NextDeal)), V::WrongStage);
  game::Deck deck;
  EXPECT_FALSE(r.dealNext(deck));
}

TEST(Referee, BidsThatDoNotFitAreRefused) {
  Referee r;
  r.startMatch();
  r.dealNext(DeckStarting({}));  // deal 1: one card each, seat 1 bids first
  struct Case {
    int seat;
    frame::Message move;
    V verdict;
  };
  const Case cases[] = {
      {2, Bid(false, 0), V::NotYourTurn},  // the second bidder before the first
      {2, Bid(true, 0), V::NotYourTurn},
      {1, Bid(false, 0), V::WrongStage},   // the first bidder must send "z1"
      {1, Bid(true, 2), V::BadValue},      // more than the cards dealt
      {1, Play("6к", 0), V::WrongStage},   // no card during the bidding
      {1, Of(frame::Kind::Collect), V::WrongStage},
      {1, Of(frame::Kind::NextDeal), V::WrongStage},
      {1, Of(frame::Kind::Chat), V::WrongStage},  // chat is no move
      {3, Bid(true, 0), V::NotYourTurn},
      {1, Bid(true, 1), V::Accepted},
      {1, Bid(true, 1), V::NotYourTurn},   // no second bid
      {2, Bid(true, 1), V::WrongStage},    // the second bidder sends "z2"
      {2, Bid(false, 1), V::Accepted},
  };
  for (const Case& c : cases) EXPECT_EQ(r.apply(c.seat, c.move), c.verdict) << int(c.move.kind);
  EXPECT_EQ(r.stage(), Referee::Stage::Play);
  EXPECT_EQ(r.seatToAct(), 1);
}

TEST(Referee, CardsThatDoNotFitAreRefused) {
  Referee r;
  r.startMatch();
  // Deal 1 goes by; deal 2 has two cards each, seat 2 bids first and leads.
  r.dealNext(DeckStarting({}));
  PlayDealOut(r);
  ASSERT_EQ(r.apply(1, Of(frame::Kind::NextDeal)), V::Accepted);
  const int before = r.score(2);
  // Seat 1 holds deck 1..2, seat 2 deck 9..10.
  r.dealNext(DeckStarting({{1, "9ч"}, {2, "Тп"}, {9, "Кч"}, {10, "9б"}}));
  ASSERT_EQ(r.apply(2, Bid(true, 1)), V::Accepted);
  ASSERT_EQ(r.apply(1, Bid(false, 1)), V::Accepted);
  struct Case {
    int seat;
    frame::Message move;
    V verdict;
  };
  const Case cases[] = {
      {1, Play("9ч"), V::NotYourTurn},   // seat 2 leads
      {2, Play("9ч"), V::NotHeld},
      {2, Play("Кч"), V::Accepted},
      {2, Play("9б"), V::NotYourTurn},   // no second card from the leader
      {1, Play("Тп"), V::Illegal},       // hearts must be followed
      {1, Play("Кч"), V::NotHeld},       // already on the table
      {1, Play("9ч"), V::Accepted},      // seat 2's king takes it
      {1, Of(frame::Kind::Collect), V::NotYourTurn},  // the leader collects
      {2, Play("9б"), V::WrongStage},    // not before the collect
      {2, Of(frame::Kind::Collect), V::Accepted},
      {1, Play("Тп"), V::NotYourTurn},   // the winner leads
      {2, Play("9б"), V::Accepted},
      {1, Play("Тп"), V::Accepted},      // no diamond, no heart: anything
      {2, Of(frame::Kind::Collect), V::Accepted},
  };
  for (const Case& c : cases) EXPECT_EQ(r.apply(c.seat, c.move), c.verdict) << c.move.card.utf8();
  // Seat 2 bid 1 and took 2 (2 points), seat 1 bid 1 and took none (-10).
  EXPECT_EQ(r.stage(), Referee::Stage::DealScored);
  EXPECT_EQ(r.tricks(2), 2);
  EXPECT_EQ(r.score(2) - before, 2 - (-10));
  EXPECT_EQ(r.score(1), -r.score(2));
}

TEST(Referee, TheSixCountsAsDeclared) {
  struct Case {
    int sixMode;
    const char* answer;
    V verdict;
    int winner;
  };
  // Deal 3 (three cards; seat 1 bids first and leads the six).
  const Case cases[] = {
      // As the greatest trump it demands the highest diamond.
      {game::SixAsGreatestTrump, "9б", V::Illegal, 0},
      {game::SixAsGreatestTrump, "Тб", V::Accepted, 1},
      // As the six of clubs, a diamond beats it (no club held).
      {game::SixAsSix, "9б", V::Accepted, 2},
  };
  for (const Case& c : cases) {
    Referee r;
    r.startMatch();
    r.dealNext(DeckStarting({}));
    PlayDealOut(r);
    r.apply(1, Of(frame::Kind::NextDeal));
    r.dealNext(DeckStarting({}));
    PlayDealOut(r);
    r.apply(1, Of(frame::Kind::NextDeal));
    r.dealNext(DeckStarting({{1, "6к"}, {2, "9ч"}, {3, "1ч"}, {9, "9б"}, {10, "Тб"}, {11, "Вп"}}));
    ASSERT_EQ(r.apply(1, Bid(true, 0)), V::Accepted);
    ASSERT_EQ(r.apply(2, Bid(false, 0)), V::Accepted);
    ASSERT_EQ(r.apply(1, Play("6к", c.sixMode)), V::Accepted);
    EXPECT_EQ(r.apply(2, Play(c.answer)), c.verdict) << c.answer;
    if (c.verdict != V::Accepted) continue;
    EXPECT_EQ(r.tricks(c.winner), 1);
  }
}
