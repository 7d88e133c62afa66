// The headless tournament player against the relay itself, in-process on
// loopback: two players finish a whole game with every move accepted, and
// each ending the relay can announce ends the player's game the right way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <functional>
#include <memory>

#include "online/relay/frame.h"
#include "server/relay/memory_books.h"
#include "server/relay/relay.h"
#include "tournament_player.h"

namespace {

using onlineclient::TournamentOutcome;
using onlineclient::TournamentPlayer;

bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

struct RelayFixture {
  server::relay::MemorySeatBook seats;
  server::relay::MemoryTourRecords records;
  std::unique_ptr<server::relay::Relay> relay;

  RelayFixture() {
    server::relay::RelayOptions options;
    options.tables = 2;
    relay = std::make_unique<server::relay::Relay>(options, seats, records);
    EXPECT_TRUE(relay->start());
  }

  onlineclient::TournamentOptions seatOptions(int table, int seat, const std::string& engine, const QString& nick) {
    EXPECT_TRUE(seats.take(table, seat, nick, QStringLiteral("127.0.0.1")));
    onlineclient::TournamentOptions options;
    options.port = relay->port(table);
    options.seat = seat;
    options.engine = engine;
    options.seed = 7 + seat;
    options.timeoutMs = 60000;
    return options;
  }
};

TEST(TournamentPlayer, TwoPlayersFinishAWholeGameWithEveryMoveAccepted) {
  // Engines of both kinds: the classic one declares sixes, the random one
  // plays anything legal.
  RelayFixture f;
  TournamentPlayer one(f.seatOptions(1, 1, "classic", QStringLiteral("Alpha")));
  TournamentPlayer two(f.seatOptions(1, 2, "random", QStringLiteral("Beta")));
  one.start();
  two.start();
  ASSERT_TRUE(WaitFor([&] { return one.done() && two.done(); }));
  for (const TournamentPlayer* p : {&one, &two}) {
    const onlineclient::TournamentResult& r = p->result();
    EXPECT_EQ(r.outcome, TournamentOutcome::Completed) << r.error.toStdString();
    EXPECT_EQ(r.deals, 16);
    EXPECT_EQ(r.unexpectedFrames, 0);
  }
  // Both followed the same game: the same scores, every move arrived.
  EXPECT_EQ(one.result().score[1], two.result().score[1]);
  EXPECT_EQ(one.result().score[2], two.result().score[2]);
  EXPECT_EQ(one.result().score[1], -one.result().score[2]);
  EXPECT_EQ(one.result().movesSent - 15, two.result().movesReceived);  // "bnext" is the relay's, not forwarded
  EXPECT_EQ(two.result().movesSent, one.result().movesReceived);
  ASSERT_TRUE(WaitFor([&] { return f.records.games().size() == 1; }, 5000));
  const server::relay::GameReport& report = f.records.games().front();
  EXPECT_EQ(report.outcome, server::relay::Outcome::Completed);
  EXPECT_EQ(report.matchScore[1], one.result().score[1]);
}

// A scripted opponent at the relay that ends the game its own way after
// the first deal arrives.
struct Ending {
  const char* name;
  QByteArray (*frame)(int seat);  // nullptr: the connection just closes
  TournamentOutcome expected;
};

class RelayEnding : public testing::TestWithParam<Ending> {};

TEST_P(RelayEnding, EndsTheGameForThePlayer) {
  RelayFixture f;
  // The scripted side holds seat 1 and so bids first; it never bids, so
  // the player on seat 2 waits until the ending arrives.
  onlineclient::TournamentOptions scripted = f.seatOptions(2, 1, "random", QStringLiteral("Gamma"));
  TournamentPlayer player(f.seatOptions(2, 2, "random", QStringLiteral("Delta")));
  QTcpSocket other;
  other.connectToHost(QStringLiteral("127.0.0.1"), scripted.port);
  ASSERT_TRUE(other.waitForConnected(5000));
  other.write(online::relay::ConnectFrame(1));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return other.bytesAvailable() >= online::relay::kDealMessageLength; }, 10000));
  if (GetParam().frame)
    other.write(GetParam().frame(1));
  else
    other.abort();
  ASSERT_TRUE(WaitFor([&] { return player.done(); }, 10000));
  EXPECT_EQ(player.result().outcome, GetParam().expected) << player.result().error.toStdString();
  EXPECT_TRUE(player.result().won());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayEnding,
    testing::Values(Ending{"leaves", &online::relay::LeaveFrame, TournamentOutcome::OpponentLeft},
                    Ending{"times_out", &online::relay::TimeOutFrame, TournamentOutcome::OpponentTimedOut},
                    Ending{"vanishes", nullptr, TournamentOutcome::OpponentLeft}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST(TournamentPlayer, AnUnheldSeatIsRefusedNotPlayed) {
  RelayFixture f;
  onlineclient::TournamentOptions options;
  options.port = f.relay->port(1);
  options.seat = 1;
  options.timeoutMs = 20000;
  TournamentPlayer player(options);
  player.start();
  ASSERT_TRUE(WaitFor([&] { return player.done(); }, 20000));
  EXPECT_EQ(player.result().outcome, TournamentOutcome::Refused);
  EXPECT_EQ(player.result().deals, 0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
