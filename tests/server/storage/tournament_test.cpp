// Tournament seats and their leases, tournament records, and the operator's
// server state, switches and news number.
#include "storage_fixture.h"

namespace storage_test {
namespace {

using namespace server::storage;

// Gives every field a value, with a Cyrillic city and an IP from a documentation range, so seat
// reads can check that each field round-trips.
Client client(const char* nick) {
  Client c;
  c.nick = QString::fromLatin1(nick);
  c.score = 10;
  c.kon = 2;
  c.rating = 7;
  c.country = QStringLiteral("Russia");
  c.city = QStringLiteral("Омск");
  c.sex = QStringLiteral("W");
  c.ip = QStringLiteral("192.0.2.1");
  return c;
}

// Runs a table of steps against one database, then checks what is left. A nick holds at most one
// seat: taking another seat moves it. A seat held by one nick is Occupied to others but renewable
// by the same nick in any letter case. Tables 0 and 11, seat 3, and the nick "X" are refused.
TEST_P(StorageTest, ASeatBelongsToOneNickAndANickToOneSeat) {
  struct Step {
    const char* what;
    int table, seat;
    const char* nick;
    Outcome expected;
  };
  const Step steps[] = {
      {"take a free seat", 3, 1, "Ann", Outcome::Ok},
      {"somebody else's seat", 3, 1, "Bob", Outcome::Occupied},
      {"same nick, other case, renews", 3, 1, "ANN", Outcome::Ok},
      {"the other seat", 3, 2, "Bob", Outcome::Ok},
      {"moving frees the old seat", 5, 1, "Ann", Outcome::Ok},
      {"the freed seat is free", 3, 1, "Cid", Outcome::Ok},
      {"table 0", 0, 1, "Dan", Outcome::Invalid},
      {"table 11", 11, 1, "Dan", Outcome::Invalid},
      {"seat 3", 1, 3, "Dan", Outcome::Invalid},
      {"empty-seat nick", 1, 1, "X", Outcome::Invalid},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(m_storage->takeSeat(s.table, s.seat, client(s.nick)), s.expected) << s.what;
  }
  // After the steps, Ann has moved from 3/1 to 5/1, Cid holds the freed 3/1, and Bob holds 3/2.
  // The indices show `seats()` lists them by table, then by seat.
  const auto seats = m_storage->seats().value;
  ASSERT_EQ(seats.size(), 3u);
  EXPECT_EQ(seats[0].table, 3);
  EXPECT_EQ(seats[0].seat, 1);
  EXPECT_EQ(seats[0].client.nick, QStringLiteral("Cid"));
  EXPECT_EQ(seats[1].client.nick, QStringLiteral("Bob"));
  EXPECT_EQ(seats[2].table, 5);
  EXPECT_EQ(seats[2].client.nick, QStringLiteral("Ann"));
  EXPECT_EQ(seats[2].client.city, QStringLiteral("Омск"));
  EXPECT_EQ(seats[2].client.ip, QStringLiteral("192.0.2.1"));
  // A seat is not connected until `markSeatConnected` is called for it.
  EXPECT_FALSE(seats[2].connected);

  // A "$" in the city or an IP of 1 << 20 = 1048576 characters is refused, and no row appears at
  // 7/1.
  Client hostile = client("Eve");
  hostile.city = QStringLiteral("a$b");
  EXPECT_EQ(m_storage->takeSeat(7, 1, hostile), Outcome::Invalid);
  hostile = client("Eve");
  hostile.ip = QString(1 << 20, QLatin1Char('1'));
  EXPECT_EQ(m_storage->takeSeat(7, 1, hostile), Outcome::Invalid);
  EXPECT_EQ(m_storage->seat(7, 1).outcome, Outcome::NotFound);

  // With a nick, release only succeeds when the holder matches case-insensitively: "Ann" gets
  // Occupied on Bob's seat, while "bob" frees it. Without a nick, release frees whoever holds the
  // seat. Releasing again gives NotFound, which leaves only Ann's seat 5/1.
  EXPECT_EQ(m_storage->releaseSeat(3, 2, QStringLiteral("Ann")), Outcome::Occupied);
  EXPECT_EQ(m_storage->releaseSeat(3, 2, QStringLiteral("bob")), Outcome::Ok);
  EXPECT_EQ(m_storage->releaseSeat(3, 2, QStringLiteral("bob")), Outcome::NotFound);
  EXPECT_EQ(m_storage->releaseSeat(3, 1), Outcome::Ok);
  EXPECT_EQ(m_storage->releaseSeat(3, 1), Outcome::NotFound);
  EXPECT_EQ(m_storage->seats().value.size(), 1u);
}

// Seats never marked connected vanish after `seatConnectGraceMs`; connected seats vanish when
// their lease runs out. The comments below trace the times from the start clock t0.
TEST_P(StorageTest, SeatsWhosePlayersNeverConnectOrLeaveAreFreed) {
  Options o = options();
  o.seatConnectGraceMs = 30'000;
  m_storage = open(o);
  ASSERT_TRUE(m_storage);
  ASSERT_EQ(m_storage->takeSeat(1, 1, client("Never")), Outcome::Ok);
  ASSERT_EQ(m_storage->takeSeat(1, 2, client("Stays")), Outcome::Ok);
  ASSERT_EQ(m_storage->takeSeat(2, 1, client("Leaves")), Outcome::Ok);
  ASSERT_EQ(m_storage->markSeatConnected(1, 2, 60'000), Outcome::Ok);
  ASSERT_EQ(m_storage->markSeatConnected(2, 1, 40'000), Outcome::Ok);
  // Marking an empty seat connected changes nothing and reports NotFound.
  EXPECT_EQ(m_storage->markSeatConnected(4, 1, 60'000), Outcome::NotFound);

  // At t0+30001 "Never" is past its 30000 ms grace, while both leases still run.
  advanceClock(30'001);
  // "Never" is past its grace: gone from every view even before the sweep,
  // and its seat can be taken.
  EXPECT_EQ(m_storage->seat(1, 1).outcome, Outcome::NotFound);
  EXPECT_EQ(m_storage->seats().value.size(), 2u);
  EXPECT_EQ(m_storage->markSeatConnected(1, 1, 60'000), Outcome::NotFound);
  // `expireSeats` returns the seats it removed, here the one that never connected.
  auto expired = m_storage->expireSeats().value;
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0].client.nick, QStringLiteral("Never"));
  EXPECT_FALSE(expired[0].connected);

  // The relay renews "Stays" and stops renewing "Leaves".
  ASSERT_EQ(m_storage->markSeatConnected(1, 2, 60'000), Outcome::Ok);
  // The renewal at t0+30001 moved "Stays" to t0+90001. At t0+80001, "Leaves" (until t0+40000) has
  // expired and "Stays" has not.
  advanceClock(50'000);
  expired = m_storage->expireSeats().value;
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0].client.nick, QStringLiteral("Leaves"));
  EXPECT_TRUE(expired[0].connected);
  const Result<Seat> stays = m_storage->seat(1, 2);
  ASSERT_TRUE(stays.ok());
  EXPECT_TRUE(stays.value.connected);
  // The current clock is t0+80001, so this expects t0+30001+60000 = t0+90001, the time of the
  // renewal plus 60000.
  EXPECT_EQ(stays.value.leaseUntil, m_clock->load() - 50'000 + 60'000);
  // A second sweep right after the first finds nothing more to remove.
  EXPECT_TRUE(m_storage->expireSeats().value.empty());
  // Seat 1/1 is free again after "Never" was swept.
  EXPECT_EQ(m_storage->takeSeat(1, 1, client("Next")), Outcome::Ok);
}

// Two Storage objects on one database see each other's seats, connected flags and releases at
// once, and contest the same seat.
TEST_P(StorageTest, ASecondConnectionSeesAndContestsTheSameSeats) {
  auto other = open();
  ASSERT_TRUE(other);
  ASSERT_EQ(m_storage->takeSeat(6, 1, client("Here")), Outcome::Ok);
  const Result<Seat> seen = other->seat(6, 1);
  ASSERT_TRUE(seen.ok());
  EXPECT_EQ(seen.value.client.nick, QStringLiteral("Here"));
  EXPECT_EQ(seen.value.client.rating, 7);
  EXPECT_EQ(other->takeSeat(6, 1, client("There")), Outcome::Occupied);
  ASSERT_EQ(other->takeSeat(6, 2, client("There")), Outcome::Ok);
  ASSERT_EQ(other->markSeatConnected(6, 1, 10'000), Outcome::Ok);
  EXPECT_TRUE(m_storage->seat(6, 1).value.connected);
  EXPECT_EQ(m_storage->seats().value.size(), 2u);
  ASSERT_EQ(other->releaseSeat(6, 1), Outcome::Ok);
  EXPECT_EQ(m_storage->seat(6, 1).outcome, Outcome::NotFound);
}

// Adds per-game deltas into one record per nick and ranks them. Ann gets 30+10 = 40 score, 2
// games, and 5+2 = 7 rating. Bob gets -30, 1 game, -5. Cid gets 50, 1 game, 1, because the refused
// game added nothing to Cid.
TEST_P(StorageTest, TournamentRecordsAddUpAndRankByEachKind) {
  EXPECT_EQ(m_storage->tourRecord(QStringLiteral("Nobody")).value.games, 0);
  // The sixth field is the number of games the delta adds: two deltas of 1 give ann her 2 games.
  auto delta = [](const char* nick, int score, int rating) {
    return TourDelta{QString::fromLatin1(nick), QStringLiteral("Russia"), QStringLiteral("Omsk"),
                     QStringLiteral("M"), score, 1, rating};
  };
  ASSERT_EQ(m_storage->applyTourGame({delta("Ann", 30, 5), delta("Bob", -30, -5)}), Outcome::Ok);
  ASSERT_EQ(m_storage->applyTourGame({delta("ann", 10, 2), delta("Cid", 50, 1)}), Outcome::Ok);
  // A bad delta refuses the whole game.
  TourDelta bad = delta("Bob", 100, 100);
  bad.city = QStringLiteral("x*y");
  EXPECT_EQ(m_storage->applyTourGame({delta("Cid", 100, 100), bad}), Outcome::Invalid);

  // Lookup ignores letter case, while the stored nick takes the spelling of the latest delta.
  const TourRecord ann = m_storage->tourRecord(QStringLiteral("ANN")).value;
  EXPECT_EQ(ann.score, 40);
  EXPECT_EQ(ann.games, 2);
  EXPECT_EQ(ann.rating, 7);
  EXPECT_EQ(ann.nick, QStringLiteral("ann"));  // the latest spelling

  struct Case {
    TourKind kind;
    std::vector<const char*> order;
    std::vector<int> places;
  };
  // Places follow the values from the trace above. In the Games ranking, Bob and Cid both have 1
  // game and share place 2.
  const Case cases[] = {
      {TourKind::Score, {"Cid", "ann", "Bob"}, {1, 2, 3}},
      {TourKind::Rating, {"ann", "Cid", "Bob"}, {1, 2, 3}},
      {TourKind::Games, {"ann", "Bob", "Cid"}, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    const auto top = m_storage->tourTop(c.kind).value;
    ASSERT_EQ(top.size(), c.order.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
      EXPECT_EQ(top[i].nick, QString::fromLatin1(c.order[i])) << int(c.kind) << " " << i;
      EXPECT_EQ(top[i].place, c.places[i]) << int(c.kind) << " " << i;
    }
  }
  // The second argument caps how many rows `tourTop` returns.
  EXPECT_EQ(m_storage->tourTop(TourKind::Score, 1).value.size(), 1u);
  // A value's place is one more than the number of records strictly above it. 40 and 41 each have
  // only Cid's 50 above them, giving place 2; -31 has all three above it, giving 4; 1 game has
  // only ann's 2 above it, giving 2; a rating of 100 has none above it, giving 1.
  EXPECT_EQ(m_storage->tourPlace(TourKind::Score, 40).value, 2);
  EXPECT_EQ(m_storage->tourPlace(TourKind::Score, 41).value, 2);
  EXPECT_EQ(m_storage->tourPlace(TourKind::Score, -31).value, 4);
  EXPECT_EQ(m_storage->tourPlace(TourKind::Games, 1).value, 2);
  EXPECT_EQ(m_storage->tourPlace(TourKind::Rating, 100).value, 1);
}

// Server state, switches and the news number start as 'Y', an empty message, both switches off,
// and 0. Changes made through one Storage are read back through another. Invalid values are
// refused without overwriting the stored ones.
TEST_P(StorageTest, OperatorStateIsSharedAndValidated) {
  auto other = open();
  ASSERT_TRUE(other);
  const ServerInfo initial = m_storage->serverInfo().value;
  EXPECT_EQ(initial.state, QLatin1Char('Y'));
  EXPECT_TRUE(initial.message.isEmpty());
  EXPECT_FALSE(m_storage->switches().value.recordsPaused);
  EXPECT_FALSE(m_storage->switches().value.chatPaused);
  EXPECT_EQ(m_storage->newsNumber().value, 0);

  ASSERT_EQ(m_storage->setServerInfo({QLatin1Char('N'), QStringLiteral("Обслуживание до 12:00")}),
            Outcome::Ok);
  ASSERT_EQ(m_storage->setSwitches({false, true}), Outcome::Ok);
  ASSERT_EQ(m_storage->setNewsNumber(42), Outcome::Ok);
  EXPECT_EQ(other->serverInfo().value.state, QLatin1Char('N'));
  EXPECT_EQ(other->serverInfo().value.message, QStringLiteral("Обслуживание до 12:00"));
  EXPECT_TRUE(other->switches().value.chatPaused);
  EXPECT_FALSE(other->switches().value.recordsPaused);
  EXPECT_EQ(other->newsNumber().value, 42);

  EXPECT_EQ(m_storage->setServerInfo({QLatin1Char('Y'), QStringLiteral("a$b")}), Outcome::Invalid);
  EXPECT_EQ(m_storage->setServerInfo({QLatin1Char('$'), QString()}), Outcome::Invalid);
  // 100000 and -1 are both refused; the news number that was set, 42, stays.
  EXPECT_EQ(m_storage->setNewsNumber(100000), Outcome::Invalid);
  EXPECT_EQ(m_storage->setNewsNumber(-1), Outcome::Invalid);
  EXPECT_EQ(other->serverInfo().value.state, QLatin1Char('N'));
  EXPECT_EQ(other->newsNumber().value, 42);
}

}  // namespace
}  // namespace storage_test
