/*
 * Drives AsyncComputer through its Qt signals and checks that each bid or card it sends equals
 * what the synchronous chooser gives for the same seed. It also checks that the answer arrives on
 * the requesting thread, and that cancelled, replaced or destroyed requests emit nothing. Every
 * test calls app() first, makes a request, then pumps events with spinUntil until the expected
 * signal has been seen. Synchronous results are taken from a copy of the state, because the card
 * choosers write sixMode and memory into the state they are given.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "computer/async_computer.h"
#include "computer/bidding.h"
#include "computer/card_memory.h"
#include "computer/card_play.h"
#include "computer/strong.h"
#include "test_cards.h"
#include "test_deals.h"

using namespace computer;
using testing_cards::C;
using testing_cards::H;

namespace {

// Creates the application object at most once per process. The static locals keep argc and argv
// alive while Qt may use them, and if an instance already exists, none is made and that one is
// returned.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "computer_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* instance =
      QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  return *QCoreApplication::instance();
  (void)instance;
}

// Runs the event loop until `done` or a generous time limit.
template <typename Pred>
bool spinUntil(Pred done, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return done();
}

// The first request is a dark deal, where deal 9 gives 3 whatever the cards. Recording the thread
// inside the slot shows that the answer is handed to the thread that asked.
TEST(AsyncComputer, BidsArriveOnTheCallersThread) {
  app();
  AsyncComputer computer;
  std::vector<int> bids;
  QThread* receivedOn = nullptr;
  QObject::connect(&computer, &AsyncComputer::bidChosen, [&](int bid) {
    bids.push_back(bid);
    receivedOn = QThread::currentThread();
  });

  game::MatchState dark = testing_deals::Dealt(9, 1);
  dark.hand[1] = H("Тб Кб Дб Вб 1б 9б 6к Тч");
  computer.requestBid(dark, true);
  ASSERT_TRUE(spinUntil([&] { return bids.size() == 1; }));
  EXPECT_EQ(bids[0], 3);
  EXPECT_EQ(receivedOn, QThread::currentThread());
  EXPECT_FALSE(computer.pending());

  game::MatchState s = testing_deals::Dealt(4, 2);
  s.bid[2] = 1;
  computer.requestBid(s, true);
  ASSERT_TRUE(spinUntil([&] { return bids.size() == 2; }));
  // The second request reuses the same object and must equal the synchronous bid for 4 cards,
  // bidding second after the user's 1.
  EXPECT_EQ(bids[1], ChooseClassicBid(s.hand[1], 4, true, 1));
}

TEST(AsyncComputer, CardMatchesTheSynchronousChoice) {
  app();
  AsyncComputer computer;
  computer.setRandomSeed(42);
  game::MatchState s = testing_deals::Dealt(6, 3);
  s.bid[1] = 2;
  s.bid[2] = 3;
  s.turn = game::Turn::Opponent;

  // sixMode starts at -1 so the wait below can tell when cardChosen has fired; card has no such
  // marker.
  game::CardCode card;
  int sixMode = -1;
  int progressSignals = 0, lastPercent = -1;
  QObject::connect(&computer, &AsyncComputer::cardChosen, [&](game::CardCode c, int mode) {
    card = c;
    sixMode = mode;
  });
  QObject::connect(&computer, &AsyncComputer::progress, [&](int percent, int) {
    ++progressSignals;
    EXPECT_GE(percent, lastPercent);
    lastPercent = percent;
  });
  computer.requestCard(s);
  ASSERT_TRUE(spinUntil([&] { return sixMode != -1; }));

  game::MatchState copy = s;
  game::SeededRandom random(42);
  // A SeededRandom with the object's seed, run on a copy of the same state, must lead to the same
  // card and leave the chosen mode in copy.sixMode.
  const game::CardCode expected = ChooseClassicCard(copy, random);
  EXPECT_EQ(card, expected);
  EXPECT_EQ(sixMode, copy.sixMode);
  EXPECT_EQ(lastPercent, 100);
  EXPECT_GT(progressSignals, 0);
  // The caller's state is left alone.
  EXPECT_FALSE(s.memory.tightDeal);
}

// The strong level answers through the same signals, with what the
// synchronous call gives for the same seed.
TEST(AsyncComputer, StrongLevelMatchesTheSynchronousChoice) {
  app();
  AsyncComputer computer;
  computer.setRandomSeed(9);
  // FindLevel is dereferenced unchecked, so the strong level must exist.
  computer.setLevel(*FindLevel("strong"));
  std::vector<int> bids;
  game::CardCode card;
  int sixMode = -1;
  QObject::connect(&computer, &AsyncComputer::bidChosen, [&](int bid) { bids.push_back(bid); });
  QObject::connect(&computer, &AsyncComputer::cardChosen, [&](game::CardCode c, int mode) {
    card = c;
    sixMode = mode;
  });

  game::MatchState b = testing_deals::Dealt(5, 8);
  b.bid[2] = 1;
  computer.requestBid(b, true);
  ASSERT_TRUE(spinUntil([&] { return bids.size() == 1; }));
  game::SeededRandom bidRandom(9);
  EXPECT_EQ(bids[0], ChooseStrongBid(b, true, bidRandom));

  game::MatchState s = testing_deals::Dealt(7, 3);
  s.bid[1] = 3;
  s.bid[2] = 2;
  s.turn = game::Turn::Opponent;
  computer.requestCard(s);
  ASSERT_TRUE(spinUntil([&] { return sixMode != -1; }));
  game::MatchState copy = s;
  game::SeededRandom random(9);
  EXPECT_EQ(card, ChooseStrongCard(copy, random));
  EXPECT_EQ(sixMode, copy.sixMode);
}

TEST(AsyncComputer, CancelledOrSupersededAnswersNeverArrive) {
  app();
  AsyncComputer computer;
  computer.setRandomSeed(7);
  std::vector<int> bids;
  std::vector<game::CardCode> cards;
  QObject::connect(&computer, &AsyncComputer::bidChosen, [&](int bid) { bids.push_back(bid); });
  QObject::connect(&computer, &AsyncComputer::cardChosen,
                   [&](game::CardCode c, int) { cards.push_back(c); });

  game::MatchState s = testing_deals::Dealt(8, 4);
  s.bid[1] = s.bid[2] = 3;
  s.turn = game::Turn::Opponent;
  computer.requestCard(s);
  // cancel() takes effect at once, before any event is processed.
  computer.cancel();
  EXPECT_FALSE(computer.pending());

  // A bid asked after a card request replaces it.
  computer.requestCard(s);
  computer.requestBid(testing_deals::Dealt(9, 5), false);
  ASSERT_TRUE(spinUntil([&] { return !bids.empty(); }));
  // Let anything else that was queued come through.
  spinUntil([] { return false; }, 300);
  // The single 3 is the deal-9 answer; the card request replaced by it produced nothing.
  EXPECT_EQ(bids, std::vector<int>{3});
  EXPECT_TRUE(cards.empty());
}

// Destroying the object in the middle of a search stops its worker without
// an answer, and leaves nothing behind: a new object then answers the same
// request exactly as the synchronous call does.
TEST(AsyncComputer, CanBeDestroyedWhileWorking) {
  app();
  game::MatchState s = testing_deals::Dealt(8, 6);
  s.bid[1] = s.bid[2] = 2;
  s.turn = game::Turn::Opponent;

  QObject receiver;
  int signalsAfterRequest = 0;
  auto computer = std::make_unique<AsyncComputer>();
  computer->setRandomSeed(11);
  QObject::connect(computer.get(), &AsyncComputer::cardChosen, &receiver,
                   [&](game::CardCode, int) { ++signalsAfterRequest; });
  QObject::connect(computer.get(), &AsyncComputer::progress, &receiver,
                   [&](int, int) { ++signalsAfterRequest; });
  computer->requestCard(s);
  EXPECT_TRUE(computer->pending());
  // Destroys the computer while a request is pending; the 100 ms that follow let any stray signal
  // be counted.
  computer.reset();
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(signalsAfterRequest, 0);

  AsyncComputer next;
  next.setRandomSeed(11);
  game::CardCode card;
  int sixMode = -1;
  QObject::connect(&next, &AsyncComputer::cardChosen, [&](game::CardCode c, int mode) {
    card = c;
    sixMode = mode;
  });
  next.requestCard(s);
  ASSERT_TRUE(spinUntil([&] { return sixMode != -1; }));
  game::MatchState copy = s;
  game::SeededRandom random(11);
  // A new object with seed 11 matches the synchronous result, so the destroyed one left nothing
  // that changes it.
  EXPECT_EQ(card, ChooseClassicCard(copy, random));
  EXPECT_EQ(sixMode, copy.sixMode);
}

}  // namespace
