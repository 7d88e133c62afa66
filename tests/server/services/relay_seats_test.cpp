// The seats of the lobby and the relay's connections agree: a seat taken
// through the tournament call (real services on a real database) is bound
// by the relay only from the address the HTTP side saw, kept held while its
// player stays, and freed when the player goes or never comes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <functional>

#include "online/relay/frame.h"
#include "server/relay/relay.h"
#include "server/services/relay_books.h"
#include "services_fixture.h"

namespace services_test {
namespace {

namespace frame = online::relay;

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

// A player's program at the relay, connecting from a chosen loopback address.
struct Connection {
  explicit Connection(const char* from) { socket.bind(QHostAddress(QString::fromLatin1(from)), 0); }
  void connectTo(quint16 port, int seat) {
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(frame::ConnectFrame(seat));
  }
  QTcpSocket socket;
  bool closed = false;
};

class RelaySeatsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    server::relay::RelayOptions options;
    options.basePort = 0;
    options.seatSweepMs = 20;
    options.wallClockMs = [this] { return m_now; };
    m_book = std::make_unique<server::services::StorageSeatBook>(*m_storage);
    m_records = std::make_unique<server::services::StorageTourRecords>(*m_storage);
    m_relay = std::make_unique<server::relay::Relay>(options, *m_book, *m_records);
    ASSERT_TRUE(m_relay->start());
  }
  void TearDown() override { m_relay.reset(); }

  online::SeatAnswer take(int table, int seat, const std::string& nick, Program& program) {
    online::SeatRequest r;
    r.table = table;
    r.seat = seat;
    r.action = 1;
    r.client.nick = nick;
    r.client.city = "Moscow";
    r.client.country = "Russia";
    r.client.ip = "10.9.9.9\r\n";  // what the client claims; the server uses what it saw
    return online::ReadTakeSeatReply(send(online::BuildTakeSeatRequest(r), program).body).answer;
  }
  std::string seatedNick(int table, int seat) {
    const auto tables = online::ReadTablesReply(send(online::BuildReadTablesRequest()).body);
    EXPECT_TRUE(tables.ok);
    return tables.value[table - 1].seats[seat - 1].nick;
  }
  // Real time for the relay's sweeps to run at the present test clock.
  void letSweep() { WaitFor([] { return false; }, 100); }

  std::unique_ptr<server::services::StorageSeatBook> m_book;
  std::unique_ptr<server::services::StorageTourRecords> m_records;
  std::unique_ptr<server::relay::Relay> m_relay;
};

TEST_F(RelaySeatsTest, OnlyTheAddressThatTookTheSeatSitsAndTheSeatLastsWhileItStays) {
  Program ivan;
  ivan.address = QStringLiteral("127.0.0.3");
  registerAndSignIn("Ivan", "secret12", ivan);
  ASSERT_EQ(take(4, 1, "Ivan", ivan), online::SeatAnswer::Done);

  Connection stranger("127.0.0.1");
  stranger.connectTo(m_relay->port(4), 1);
  ASSERT_TRUE(WaitFor([&] { return stranger.closed; })) << "another address may not sit";
  EXPECT_EQ(m_relay->boundSeats(4), 0);
  EXPECT_EQ(seatedNick(4, 1), "Ivan");

  Connection own("127.0.0.3");
  own.connectTo(m_relay->port(4), 1);
  ASSERT_TRUE(WaitFor([&] { return m_relay->boundSeats(4) == 1; }));

  // Long past the time to reach the relay and past one lease: the seat
  // stays held because its player stays.
  for (int step = 0; step < 4; ++step) {
    advanceClock(5 * 60 * 1000);
    letSweep();
    EXPECT_EQ(seatedNick(4, 1), "Ivan") << "after " << (step + 1) * 5 << " minutes";
  }
  EXPECT_FALSE(own.closed);

  // The player goes before the match: the lobby shows the seat free.
  own.socket.abort();
  ASSERT_TRUE(WaitFor([&] { return seatedNick(4, 1) == "X"; }));
}

TEST_F(RelaySeatsTest, ASeatWhosePlayerNeverComesIsFreedEverywhere) {
  Program petr;
  petr.address = QStringLiteral("127.0.0.1");
  registerAndSignIn("Petr", "secret34", petr);
  ASSERT_EQ(take(6, 2, "Petr", petr), online::SeatAnswer::Done);
  EXPECT_EQ(seatedNick(6, 2), "Petr");

  advanceClock(61 * 1000);
  letSweep();
  EXPECT_EQ(seatedNick(6, 2), "X");
  const auto expired = m_storage->expireSeats();
  ASSERT_TRUE(expired.ok());
  EXPECT_TRUE(m_storage->seats().value.empty());

  // Coming late does not bring the seat back.
  Connection late("127.0.0.1");
  late.connectTo(m_relay->port(6), 2);
  ASSERT_TRUE(WaitFor([&] { return late.closed; }));
  EXPECT_EQ(m_relay->boundSeats(6), 0);
  // The seat is anybody's again.
  EXPECT_EQ(take(6, 2, "Petr", petr), online::SeatAnswer::Done);
}

}  // namespace
}  // namespace services_test

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
