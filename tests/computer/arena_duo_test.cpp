// Two arena processes play a whole duo match over loopback: the host on a
// port of its own choosing, the guest joining it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Returns the object on the last output line; empty output, or a last line that is not a JSON
// object, gives an empty object.
QJsonObject lastJson(const QByteArray& out) {
  const QList<QByteArray> lines = out.trimmed().split('\n');
  return QJsonDocument::fromJson(lines.isEmpty() ? QByteArray() : lines.last()).object();
}

TEST(ArenaDuo, HostAndGuestPlayOneMatchWithOppositeScores) {
  int argc = 1;
  char name[] = "computer_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  QProcess host, guest;
  // Port 0 lets the host choose a free port, so the guest can only start once the host prints it.
  host.start(ARENA_PATH, {"--duo-host", "0", "--seed", "11", "--json"});
  ASSERT_TRUE(host.waitForStarted(5000));
  // The host reports its port on stderr once it listens.
  QByteArray err;
  const QRegularExpression listening("listening on (\\d+)");
  QRegularExpressionMatch m;
  host.setReadChannel(QProcess::StandardError);
  // Reads stderr chunk by chunk until "listening on N" appears; each read waits up to 5 s, and a
  // failed wait ends the test with the text read so far.
  while (!(m = listening.match(QString::fromUtf8(err))).hasMatch()) {
    ASSERT_TRUE(host.waitForReadyRead(5000)) << err.toStdString();
    err += host.readAllStandardError();
  }
  guest.start(ARENA_PATH, {"classic", "--duo-join", "127.0.0.1:" + m.captured(1), "--seed",
                           "12", "--json"});
  ASSERT_TRUE(guest.waitForFinished(60000));
  ASSERT_TRUE(host.waitForFinished(60000));
  EXPECT_EQ(guest.exitCode(), 0) << guest.readAllStandardError().toStdString();
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

  const QJsonObject h = lastJson(host.readAllStandardOutput());
  const QJsonObject g = lastJson(guest.readAllStandardOutput());
  EXPECT_EQ(h["role"].toString(), "host");
  EXPECT_EQ(g["role"].toString(), "guest");
  EXPECT_EQ(h["deals"].toInt(), 16);
  EXPECT_EQ(g["deals"].toInt(), 16);
  const QJsonObject hs = h["match_score"].toObject(), gs = g["match_score"].toObject();
  ASSERT_TRUE(hs.contains("1") && hs.contains("2") && gs.contains("1") && gs.contains("2"));
  // Each process numbers the seats its own way, so host seat 2 is guest seat 1, and the scores sum
  // to zero: host seat 1 at 30 means host seat 2 at -30.
  EXPECT_EQ(hs["2"].toInt(), gs["1"].toInt());
  EXPECT_EQ(hs["1"].toInt(), gs["2"].toInt());
  EXPECT_EQ(hs["1"].toInt(), -hs["2"].toInt());
}

}  // namespace
