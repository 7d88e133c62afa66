// Statistics counters with their caps, and the tournament calls: tables from
// the live seats, seats guarded by the session, players, server state and
// the tournament records; the relay's books on storage.
#include "services_fixture.h"

#include "server/services/operator.h"
#include "server/services/relay_books.h"

namespace services_test {
namespace {

// Fills the first figures from the list in order and leaves the rest zero; for example {1, 0,
// 5000} gives 1, 0, 5000 and nine zeros.
std::array<int, 12> MatchFigures(std::initializer_list<int> first) {
  std::array<int, 12> figures{};
  int i = 0;
  for (int v : first) figures[i++] = v;
  return figures;
}

TEST_F(ServicesTest, StatisticsAddWhatOneClientMayAdd) {
  // Every statistics call answers with the short acknowledgement, read here as true or false.
  auto ok = [&](const online::Request& r) { return online::ReadShortAcknowledgementReply(send(r).body); };
  EXPECT_TRUE(ok(online::BuildCountLaunchRequest(14, 1, 1)));
  EXPECT_TRUE(ok(online::BuildCountLaunchRequest(14, 1, 0)));
  EXPECT_TRUE(ok(online::BuildCountLikeRequest(14, 1, "Котик")));
  // The four accepted matches sum figure by figure to 2, 1, 150, 80, 1, 1, which the stats reply
  // below shows after the like's nick.
  EXPECT_TRUE(ok(online::BuildSubmitMatchStatsRequest(14, MatchFigures({1, 1, 150, 0, 0, 0}))));
  EXPECT_TRUE(ok(online::BuildSubmitMatchStatsRequest(14, MatchFigures({1, 0, 0, 80, 0, 0}))));
  EXPECT_TRUE(ok(online::BuildSubmitMatchStatsRequest(14, MatchFigures({0, 0, 0, 0, 1, 0}))));
  EXPECT_TRUE(ok(online::BuildSubmitMatchStatsRequest(14, MatchFigures({0, 0, 0, 0, 0, 1}))));

  const struct {
    const char* what;
    online::Request request;
  } refused[] = {
      {"a million launches", online::BuildCountLaunchRequest(14, 1000000, 0)},
      {"negative launches", online::BuildCountLaunchRequest(14, -5, 0)},
      {"two likes", online::BuildCountLikeRequest(14, 2, "Gamer")},
      {"a like with a nick that breaks the rules", online::BuildCountLikeRequest(14, 1, "a b")},
      {"more points than a match has", online::BuildSubmitMatchStatsRequest(14, MatchFigures({1, 0, 5000}))},
      {"ten games in one match", online::BuildSubmitMatchStatsRequest(14, MatchFigures({10}))},
      {"a negative figure", online::BuildSubmitMatchStatsRequest(14, MatchFigures({0, 0, -150}))},
      {"an unused figure", online::BuildSubmitMatchStatsRequest(14, MatchFigures({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}))},
      {"another game's counters", online::BuildCountLaunchRequest(15, 1, 1)},
  };
  // Each refused request must also leave the counters alone, which the exact reply body below
  // confirms.
  for (const auto& r : refused) EXPECT_FALSE(ok(r.request)) << r.what;

  const server::services::Reply reply = send(online::BuildReadStatsRequest(14));
  // Compared byte for byte: the like's nick travels as raw bytes, and ReadStatsReply turns them
  // back into the nick that was sent.
  EXPECT_EQ(reply.body, QByteArray("$2 1 1 \xCA\xEE\xF2\xE8\xEA 2 1 150 80 1 1 0 0 0 0 0 0 0 *"));
  const auto stats = online::ReadStatsReply(reply.body);
  ASSERT_TRUE(stats.ok);
  EXPECT_EQ(stats.value.stat4, "Котик");
  // statX[2] is the third figure, the summed 150.
  EXPECT_EQ(stats.value.statX[2], 150);
}

class TournamentTest : public ServicesTest {
 protected:
  // Builds a seat request whose score and address are claims the server ignores; action 1 takes a
  // seat, and the tests below use 2 and 0 to free one.
  online::SeatRequest seatRequest(int table, int seat, int action, const std::string& nick) {
    online::SeatRequest r;
    r.table = table;
    r.seat = seat;
    r.action = action;
    r.client.nick = nick;
    r.client.score = 99999;  // claimed; the server uses its own records
    r.client.country = "Russia";
    r.client.city = "Moscow";
    r.client.ip = "10.0.0.1\r\n";  // as the own-address script gave it
    return r;
  }
  online::SeatAnswer take(int table, int seat, int action, const std::string& nick, Program& p) {
    return online::ReadTakeSeatReply(send(online::BuildTakeSeatRequest(seatRequest(table, seat, action, nick)), p).body)
        .answer;
  }
  // Reads the lobby's ten tables; table n sits at index n-1.
  std::array<online::Table, 10> tables() {
    const auto r = online::ReadTablesReply(send(online::BuildReadTablesRequest()).body);
    EXPECT_TRUE(r.ok);
    return r.value;
  }
};

TEST_F(TournamentTest, SeatsAreTakenAndFreedByTheirHoldersOnly) {
  Program ivan, petr, anonymous;
  ivan.address = QStringLiteral("198.51.100.7");
  registerAndSignIn("Ivan", "secret12", ivan);
  registerAndSignIn("Petr", "secret34", petr);
  // One tour game gives Ivan a stored score of 120 and a rating of 1530, which the lobby must show
  // instead of the claimed 99999.
  ASSERT_EQ(m_storage->applyTourGame({{QStringLiteral("Ivan"), QStringLiteral("1-001"), QStringLiteral("Moscow"),
                                       QStringLiteral("M"), 120, 4, 1530}}),
            server::storage::Outcome::Ok);

  using online::SeatAnswer;
  EXPECT_EQ(take(3, 1, 1, "Ivan", anonymous), SeatAnswer::Failed) << "no session";
  EXPECT_EQ(take(3, 1, 1, "Ivan", petr), SeatAnswer::Failed) << "another nick's session";
  EXPECT_EQ(take(3, 1, 1, "Ivan", ivan), SeatAnswer::Done);
  // Ivan now holds table 3 seat 1, so Petr's attempt is answered Taken, not Failed.
  EXPECT_EQ(take(3, 1, 1, "Petr", petr), SeatAnswer::Taken);
  // Petr's request to free Ivan's seat is also answered Taken, and the seat stays Ivan's.
  EXPECT_EQ(take(3, 1, 2, "X", petr), SeatAnswer::Taken) << "only the holder frees";
  EXPECT_EQ(take(3, 2, 1, "Petr", petr), SeatAnswer::Done);
  EXPECT_EQ(take(11, 1, 1, "Petr", petr), SeatAnswer::Failed) << "no table 11";

  const auto t = tables();
  // Every table shares the relay's public address from the fixture options.
  EXPECT_EQ(t[0].ip, "203.0.113.5");
  EXPECT_EQ(t[0].port, 9101);  // the lobby takes the base as table 1's port - 1
  // With base 9100, table n gets port 9100 + n, so table 10 is 9110.
  EXPECT_EQ(t[9].port, 9110);
  EXPECT_EQ(t[2].seats[0].nick, "Ivan");
  EXPECT_EQ(t[2].seats[0].score, 120);
  EXPECT_EQ(t[2].seats[0].rating, 1530);
  EXPECT_EQ(t[2].seats[0].ip, "198.51.100.7");  // as the server saw it
  EXPECT_EQ(t[2].seats[1].nick, "Petr");
  // A free seat reads as nick "X".
  EXPECT_EQ(t[1].seats[0].nick, "X");

  // The client read for list 14, table 3, seat 1 returns the holder with the address the server
  // saw.
  const auto client = online::ReadClientReply(send(online::BuildReadClientRequest(14, 3, 1)).body);
  ASSERT_TRUE(client.ok);
  EXPECT_EQ(client.value.nick, "Ivan");
  EXPECT_EQ(client.value.ip, "198.51.100.7");
  // An empty seat still reads ok, with nick X.
  const auto empty = online::ReadClientReply(send(online::BuildReadClientRequest(14, 4, 1)).body);
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.value.nick, "X");

  EXPECT_EQ(take(3, 1, 2, "X", ivan), SeatAnswer::Done);
  // Freeing an already free seat is answered Done.
  EXPECT_EQ(take(3, 1, 0, "X", ivan), SeatAnswer::Done) << "freeing a free seat";
  EXPECT_EQ(tables()[2].seats[0].nick, "X");
}

// State Y needs both the relay running and the operator's server state on; turning either one off
// gives N.
TEST_F(TournamentTest, ServerInfoIsOnOnlyWhileTheRelayRuns) {
  ASSERT_EQ(server::services::SetServerMessage(*m_storage, QStringLiteral("Добро пожаловать")),
            server::storage::Outcome::Ok);
  server::services::Reply reply = send(online::BuildReadServerInfoRequest());
  // The message's space goes out as '_' on the wire, and the reader turns it back, as the check
  // below shows.
  EXPECT_EQ(reply.body, QByteArray("$Y \xC4\xEE\xE1\xF0\xEE_\xEF\xEE\xE6\xE0\xEB\xEE\xE2\xE0\xF2\xFC"));
  auto info = online::ReadServerInfoReply(reply.body);
  EXPECT_EQ(info.value.state, u'Y');
  EXPECT_EQ(info.value.message, "Добро пожаловать");

  // The fixture's relayRunning callback reads this flag on every call, so the change applies to
  // the next request.
  m_relayRunning = false;
  EXPECT_EQ(online::ReadServerInfoReply(send(online::BuildReadServerInfoRequest()).body).value.state, u'N');
  m_relayRunning = true;
  ASSERT_EQ(server::services::SetServerState(*m_storage, false), server::storage::Outcome::Ok);
  EXPECT_EQ(online::ReadServerInfoReply(send(online::BuildReadServerInfoRequest()).body).value.state, u'N');
}

TEST_F(TournamentTest, RelayGamesReachTheTourRecordsTheLobbyReads) {
  Program ivan, petr;
  registerAndSignIn("Ivan", "secret12", ivan);
  registerAndSignIn("Petr", "secret34", petr);
  ASSERT_EQ(take(5, 1, 1, "Ivan", ivan), online::SeatAnswer::Done);

  // The storage-backed seat book sees the seat taken through the services call, with the address
  // the HTTP side recorded.
  server::services::StorageSeatBook book(*m_storage);
  const auto holder = book.holder(5, 1);
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(holder->nick, QStringLiteral("Ivan"));
  EXPECT_EQ(holder->address, ivan.address);
  EXPECT_FALSE(book.holder(5, 2).has_value());
  EXPECT_EQ(book.heldSeats().size(), 1u);
  // Freeing names a player, and a name other than the holder leaves the seat as it is.
  book.freeSeat(5, 1, QStringLiteral("Petr"));
  EXPECT_TRUE(book.holder(5, 1).has_value()) << "somebody else's seat stays";
  book.freeSeat(5, 1, QStringLiteral("Ivan"));
  EXPECT_FALSE(book.holder(5, 1).has_value());

  server::services::StorageTourRecords records(*m_storage);
  // A completed game in which Ivan beats Petr by 140, with results and points for players 1 and 2.
  server::relay::GameReport report;
  report.table = 5;
  report.nick[1] = QStringLiteral("Ivan");
  report.nick[2] = QStringLiteral("Petr");
  report.outcome = server::relay::Outcome::Completed;
  report.dealsScored = 16;
  report.matchScore[1] = 140;
  report.matchScore[2] = -140;
  report.points[1] = 140;
  report.points[2] = -140;
  report.result[1] = server::relay::Result::Win;
  report.result[2] = server::relay::Result::Loss;
  // Recording goes through storage, so the lobby calls below read the result with no other step.
  records.recordGame(report);

  const auto ivanRating = online::ReadTourRatingReply(send(online::BuildReadTourRatingRequest(14, "Ivan")).body);
  ASSERT_TRUE(ivanRating.ok);
  EXPECT_EQ(ivanRating.value.score, 140);
  EXPECT_EQ(ivanRating.value.games, 1);
  // The win lifts Ivan above 1500, and the sum check below requires Petr to drop by the same
  // amount.
  EXPECT_GT(ivanRating.value.rating, 1500);
  const auto petrRating = online::ReadTourRatingReply(send(online::BuildReadTourRatingRequest(14, "Petr")).body);
  EXPECT_EQ(petrRating.value.score, -140);
  EXPECT_EQ(petrRating.value.rating + ivanRating.value.rating, 3000) << "ratings stay zero-sum";

  const auto byScore = online::ReadTourTopReply(send(online::BuildReadTourTopRequest(14, online::Ranking::Score)).body);
  ASSERT_TRUE(byScore.ok);
  ASSERT_EQ(byScore.value.size(), 2u);
  EXPECT_EQ(byScore.value[0].nick, "Ivan");
  EXPECT_EQ(byScore.value[0].score, 140);
  EXPECT_EQ(byScore.value[0].country, "1-001");
  EXPECT_EQ(byScore.value[1].score, -140);
  const auto byGames = online::ReadTourTopReply(send(online::BuildReadTourTopRequest(14, online::Ranking::Games)).body);
  // Ranked by games, the score field carries the game count, 1.
  EXPECT_EQ(byGames.value[0].score, 1);
  // Score 0 ranks 2nd, behind Ivan's 140 and ahead of Petr's -140; rating 9999 ranks 1st.
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadTourPlaceRequest(14, online::Ranking::Score, 0)).body), 2);
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadTourPlaceRequest(14, online::Ranking::Rating, 9999)).body),
            1);
  // A cancelled game changes nothing.
  report.outcome = server::relay::Outcome::Cancelled;
  // Recording a cancelled copy of the same report leaves the games count at 1.
  records.recordGame(report);
  EXPECT_EQ(online::ReadTourRatingReply(send(online::BuildReadTourRatingRequest(14, "Ivan")).body).value.games, 1);
}

}  // namespace
}  // namespace services_test
