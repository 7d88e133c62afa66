// The rivlet2-server program end to end: started on a free loopback port
// with a temporary data folder, called over HTTP the way the game calls it
// (its marker, both body forms, its cookie jar), and read with the game's
// wire readers.
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "online/calls.h"
#include "online/directory.h"
#include "records/address_cipher.h"

namespace {

// Starts the server binary on a temporary data folder with --demo and port 0 for both the HTTP
// listener and the relay base. It learns the real port from the server's log and stops the process
// after each test.
class ServerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_server.setProgram(QStringLiteral(RIVLET2_SERVER_BINARY));
    m_server.setArguments({QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--port"), QStringLiteral("0"),
                           QStringLiteral("--relay-base-port"), QStringLiteral("0"), QStringLiteral("--demo")});
    m_server.start();
    ASSERT_TRUE(m_server.waitForStarted(10000));
    // The program logs one JSON object per line; "server.started" carries
    // the port it listens on.
    QByteArray pending;
    // Waits up to 30 s in 100 ms steps, gathering stderr and parsing complete lines only. A
    // partial line stays in pending for the next pass, and the loop stops early if the process
    // exits.
    for (int waited = 0; waited < 30000 && m_port == 0; waited += 100) {
      m_server.waitForReadyRead(100);
      pending += m_server.readAllStandardError();
      qsizetype end;
      while ((end = pending.indexOf('\n')) >= 0) {
        // A line that is not JSON yields an empty object and is passed over.
        const QJsonObject line = QJsonDocument::fromJson(pending.left(end)).object();
        pending.remove(0, end + 1);
        if (line.value(QStringLiteral("event")).toString() == QStringLiteral("server.started"))
          m_port = line.value(QStringLiteral("fields")).toObject().value(QStringLiteral("port")).toInt();
      }
      if (m_server.state() != QProcess::Running) break;
    }
    ASSERT_NE(m_port, 0) << "the server did not start";
  }

  // Asks the server to stop and kills it if it has not finished after 10 s. Either way the exit
  // code must be 0.
  void TearDown() override {
    if (m_server.state() == QProcess::Running) {
      m_server.terminate();  // SIGTERM: the program stops cleanly
      if (!m_server.waitForFinished(10000)) m_server.kill();
    }
    EXPECT_EQ(m_server.exitCode(), 0);
  }

  QUrl url(const char* path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }

  // Runs a local event loop until the reply finishes or 10 s pass; a timeout fails the isFinished
  // check. The status is filled only when asked for, and the reply is released through
  // deleteLater.
  QByteArray fetch(QNetworkReply* reply, int* status = nullptr) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(reply->isFinished());
    if (status) *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
  }

  // A service call as the game makes it.
  QByteArray call(const online::Request& request) {
    // Indexed by the request's address taken as an int, so this order decides which path each
    // service call reaches.
    static const char* const kPaths[] = {"/rivlet/account.php", "/rivlet/records.php", "/rivlet/statistics.php",
                                         "/rivlet/tournament.php"};
    QNetworkRequest r(url(kPaths[int(request.address)]));
    // These headers match those the game sends with its requests.
    r.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("ZelSpecAccess"));
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    r.setRawHeader("Accept", "text/html, */*");
    return fetch(m_network.post(r, request.body));
  }

  QTemporaryDir m_dir;
  QProcess m_server;
  int m_port = 0;
  QNetworkAccessManager m_network;  // keeps cookies like the game's client
};

// The directory's addresses are enciphered; deciphering the account entry must give this server's
// account URL on the port it picked.
TEST_F(ServerProcess, TheGamesCallsWorkAgainstTheRealProgram) {
  // The directory leads to every address of this server.
  int status = 0;
  const QByteArray directory = fetch(m_network.get(QNetworkRequest(url("/rivlet/directory.txt"))), &status);
  ASSERT_EQ(status, 200);
  const online::ServiceDirectory read = online::ReadServiceDirectory(true, directory);
  EXPECT_TRUE(read.worldRecordsOn);
  ASSERT_TRUE(read.addresses.count(online::DirectoryKey::Account));
  EXPECT_EQ(records::DecipherAddress(read.addresses.at(online::DirectoryKey::Account)).value_or(""),
            url("/rivlet/account.php").toString().toStdString());

  online::User user;
  user.nick = "Newcomer";
  user.password = "pass1234";
  user.city = "Казань";
  user.countryName = "Russia";
  user.countryCode = "1-001";
  user.email = "new@example.org";
  user.registered = "13.12.2026";
  user.reserved1 = user.reserved2 = user.reserved3 = "xxx";
  EXPECT_EQ(online::ReadCreateAccountReply(call(online::BuildCreateAccountRequest(user))),
            online::AccountCreation::Created);
  // Before signing in, the profile cannot be saved; afterwards the cookie
  // the sign-in set makes it possible.
  online::Profile profile;
  profile.about = "Новичок";
  // The save is refused before sign-in. The sign-in's cookie then stays in m_network's jar, so the
  // same save afterwards succeeds.
  EXPECT_FALSE(online::ReadOkReply(call(online::BuildSaveProfileRequest("Newcomer", profile))));
  const auto login = online::ReadLogInReply(call(online::BuildLogInRequest("Newcomer", "pass1234")), "Newcomer",
                                            "pass1234");
  ASSERT_TRUE(login.ok);
  EXPECT_EQ(login.value.city, "Казань");
  EXPECT_TRUE(online::ReadOkReply(call(online::BuildSaveProfileRequest("Newcomer", profile))));
  EXPECT_EQ(online::ReadProfileReply(call(online::BuildReadProfileRequest("Newcomer")))->about, "Новичок");

  // The demo world is there.
  EXPECT_EQ(online::ReadNumberReply(call(online::BuildReadClubCountRequest())), 31);
  const auto chat = online::ReadRecordsReply(call(online::BuildReadRecordsRequest(100)), 100);
  ASSERT_TRUE(chat.ok);
  EXPECT_EQ(chat.value.size(), 10u);

  // The lobby: the relay runs, table 1 names it.
  const auto info = online::ReadServerInfoReply(call(online::BuildReadServerInfoRequest()));
  EXPECT_EQ(info.value.state, u'Y');
  const auto tables = online::ReadTablesReply(call(online::BuildReadTablesRequest()));
  ASSERT_TRUE(tables.ok);
  // The first table names the relay on loopback, with the nonzero port it was given from base 0.
  EXPECT_EQ(tables.value[0].ip, "127.0.0.1");
  EXPECT_GT(tables.value[0].port, 0);
  online::SeatRequest seat;
  seat.table = 2;
  seat.seat = 1;
  seat.action = 1;
  seat.client.nick = "Newcomer";
  seat.client.ip = "127.0.0.1\r\n";
  EXPECT_EQ(online::ReadTakeSeatReply(call(online::BuildTakeSeatRequest(seat))).answer, online::SeatAnswer::Done);
  // Table 2 is element 1, and seat 1 is element 0 of its seats.
  EXPECT_EQ(online::ReadTablesReply(call(online::BuildReadTablesRequest())).value[1].seats[0].nick, "Newcomer");

  EXPECT_TRUE(online::ReadShortAcknowledgementReply(call(online::BuildCountLaunchRequest(14, 1, 1))));
}

}  // namespace

// The Qt application object exists before any test, because the network manager and the local
// event loops need one.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
