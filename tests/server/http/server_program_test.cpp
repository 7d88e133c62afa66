// The program itself: started as a process with a temporary data folder on a
// free loopback port, asked something, stopped with SIGTERM.
#include <signal.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "records/address_cipher.h"
#include "server/server_app.h"

namespace server {
namespace {

// Waits for the program's "http.listening" line and returns its port.
quint16 WaitForPort(QProcess& process, QByteArray* stderrText) {
  // Finds the "http.listening" event in a JSON log line and captures the port field inside its
  // fields object.
  const QRegularExpression re(QStringLiteral("\"event\":\"http.listening\",\"fields\":\\{[^}]*\"port\":(\\d+)"));
  // Up to 100 rounds of 100 ms, about ten seconds. stderr is kept across rounds because a line may
  // arrive in pieces, and the loop ends early once the process has exited. Returns 0 when no port
  // was found.
  for (int i = 0; i < 100; ++i) {
    process.waitForReadyRead(100);
    *stderrText += process.readAllStandardError();
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(*stderrText));
    if (m.hasMatch()) return static_cast<quint16>(m.captured(1).toUInt());
    if (process.state() == QProcess::NotRunning) break;
  }
  return 0;
}

// Sends one request and collects bytes until 3 s pass without any or the server closes. An empty
// result means no connection was made. Asking for Connection: close lets the read end with the
// close rather than the timeout.
QByteArray Exchange(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(3000)) return {};
  socket.write(request);
  QByteArray reply;
  while (socket.waitForReadyRead(3000)) reply += socket.readAll();
  return reply;
}

TEST(ServerProgram, ServesAndStopsCleanlyOnSigterm) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess process;
  // Port 0 for both listeners lets the system pick free ports, so runs do not clash; the real port
  // is then read from the log.
  process.setProgram(QStringLiteral(RIVLET_SERVER_PATH));
  process.setArguments({"--data-dir", dir.filePath("data"), "--listen", "127.0.0.1", "--port", "0",
                          "--relay-base-port", "0"});
  process.start();
  ASSERT_TRUE(process.waitForStarted(5000));
  QByteArray err;
  const quint16 port = WaitForPort(process, &err);
  ASSERT_NE(port, 0) << err.constData();

  const QByteArray reply =
      Exchange(port, "GET /get_ip.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << reply.constData();
  EXPECT_TRUE(reply.endsWith("\r\n\r\n127.0.0.1\r\n")) << reply.constData();
  // The program creates the music folder inside the data folder it was given.
  EXPECT_TRUE(QDir(dir.filePath("data/music")).exists());

  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  // Allows ten seconds for the SIGTERM shutdown, which must end in a normal exit with code 0.
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  // Lines logged during shutdown are added so the event check sees the whole run.
  err += process.readAllStandardError();

  // Every line is one JSON object with time, level and event.
  QStringList events;
  // Empty lines, such as the one after the final newline, are skipped; every other line must parse
  // as JSON.
  for (const QByteArray& line : err.split('\n')) {
    if (line.isEmpty()) continue;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line.constData();
    const QJsonObject o = doc.object();
    EXPECT_TRUE(o.contains("time") && o.contains("level")) << line.constData();
    events.append(o["event"].toString());
  }
  EXPECT_TRUE(events.contains("server.started"));
  EXPECT_TRUE(events.contains("server.signal"));
  // server.stopped must be the last event logged.
  EXPECT_EQ(events.last(), "server.stopped");
}

TEST(ServerProgram, RefusesBadOptionsAndATakenPort) {
  QTcpServer taken;
  // Holding a loopback port open makes the last case fail to listen.
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  QTemporaryDir dir;
  struct Case {
    QStringList arguments;
    int exitCode;
  } cases[] = {
      {{"--port", "70000"}, 2},
      {{"--listen", "not-an-address"}, 2},
      {{"--log-level", "loud"}, 2},
      {{"no-such-command"}, 2},
      {{"--listen", "127.0.0.1", "--port", QString::number(taken.serverPort()), "--relay-base-port", "0"}, 1},
  };
  // Bad option values end with exit code 2, and a port already in use with exit code 1; port 70000
  // lies outside the 16-bit port range. All runs share one temporary data folder.
  for (const Case& c : cases) {
    QProcess process;
    process.start(QStringLiteral(RIVLET_SERVER_PATH), QStringList{"--data-dir", dir.path()} + c.arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
  }
}

// The directory leads the game to every address of one server, enciphered
// the way the game deciphers them; pause keys appear only when set.
TEST(Directory, EveryAddressDeciphersBelowThePublicUrl) {
  // An empty third argument sets no pause flags, so no pause keys are written.
  const QByteArray text = ComposeDirectory("https://cards.example.org/", http::SitePaths{}, {});
  const struct {
    const char* key;
    const char* url;
  } expected[] = {
      {"WTGamesPatt", "https://cards.example.org/rivlet/records.php"},
      {"StatPath", "https://cards.example.org/rivlet/statistics.php"},
      {"AccPath", "https://cards.example.org/rivlet/account.php"},
      {"TourPath", "https://cards.example.org/rivlet/tournament.php"},
      {"NewsPath", "https://cards.example.org/rivlet/news.html"},
      {"AvaPath", "https://cards.example.org/rivlet/avatars/"},
      {"AdvPath", "https://cards.example.org/rivlet/adverts.txt"},
      {"MusPath", "https://cards.example.org/musik/"},
      {"RadPath", "https://cards.example.org/rivlet/radio.txt"},
      {"PackPath", "https://cards.example.org/downloads/progr/cards/"},
      {"IpPath", "https://cards.example.org/get_ip.php"},
  };
  for (const auto& e : expected) {
    // The game's reading: the value runs from after "key=" to the next "#".
    const qsizetype at = text.indexOf(QByteArray(e.key) + '=');
    ASSERT_GE(at, 0) << e.key;
    const qsizetype from = at + qstrlen(e.key) + 1;
    const QByteArray value = text.mid(from, text.indexOf('#', from) - from);
    // DecipherAddress gives nothing for text it cannot decipher, which fails the case.
    const std::optional<std::string> plain = records::DecipherAddress(value.toStdString());
    ASSERT_TRUE(plain) << e.key;
    EXPECT_EQ(*plain, e.url) << e.key;
  }
  EXPECT_FALSE(text.contains("Pause"));
  // Both pause flags set; only the presence of their keys is checked.
  const QByteArray paused = ComposeDirectory("http://127.0.0.1:8064", http::SitePaths{}, {true, true});
  EXPECT_TRUE(paused.contains("WTGamesPause"));
  EXPECT_TRUE(paused.contains("CTGamesPause"));
}

}  // namespace
}  // namespace server
