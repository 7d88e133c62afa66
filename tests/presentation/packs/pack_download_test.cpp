/*
 * Tests that PackDownloader fetches a named file from a server into a folder. They also check that
 * each failure is reported with its DownloadError and leaves the folder unchanged. The window-side
 * PackDownloadUi must allow only one download at a time and report a failure in an AttentionBox. A
 * loopback TinyServer records each request path and answers with canned HTTP bytes. download()
 * starts a transfer, waits for the finished signal and turns its arguments into a Result.
 */
#include "presentation/packs/pack_download.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

#include "presentation/button/sound_cues.h"
#include "presentation/packs/attention_box.h"
#include "presentation/packs/pack_download_ui.h"
#include "presentation/packs/resource_pack.h"

using namespace presentation;

namespace {

// A one-request-per-connection HTTP server on the loopback that answers
// every request with the bytes `respond` gives for its path.
class TinyServer : public QObject {
 public:
  // Called once per complete request, so it must be set before the first request arrives.
  std::function<QByteArray(const QString& path)> respond;
  QStringList paths;

  // Port 0 lets the system choose a free port, which url() reads back. Bytes collect per socket
  // until the blank line that ends the headers. The second space-separated word of the request
  // line is taken as the path, the reply is written and the connection closed. The socket deletes
  // itself once it is disconnected.
  TinyServer() {
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          buffer[socket] += socket->readAll();
          if (!buffer[socket].contains("\r\n\r\n")) return;
          const QList<QByteArray> words = buffer[socket].split(' ');
          const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
          paths << path;
          socket->write(respond(path));
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }

  QTcpServer server;
  QHash<QTcpSocket*, QByteArray> buffer;
};

// Content-Length is the body size unless claimedLength is given. That lets a reply promise more
// bytes than it sends, as the cut-short case does.
QByteArray response(int status, const QByteArray& body, qint64 claimedLength = -1) {
  return QStringLiteral("HTTP/1.1 %1 X\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Length: %2\r\nConnection: close\r\n\r\n")
             .arg(status)
             .arg(claimedLength < 0 ? body.size() : claimedLength)
             .toLatin1() +
         body;
}

// A small valid pack of two PNG entries, used as good download content.
QByteArray samplePack() {
  PackWriter w;
  w.add("Ch09Med", PackEntryKind::Png, QByteArray(5000, 'p'));
  w.add("Ob01MoCl1", PackEntryKind::Png, QByteArray(300, 'b'));
  return w.build();
}

// Returns an empty array when the file cannot be opened, so a missing file never matches non-empty
// expected content.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Result {
  bool ok = false;
  DownloadError error = DownloadError::None;
};

// Waits up to ten seconds for finished. If the signal never arrives, the default Result (not ok,
// DownloadError::None) is returned, so the caller's checks fail. Argument 1 of the signal is the
// success flag and argument 2 the error.
Result download(PackDownloader& d, const QString& file, const QString& folder) {
  QSignalSpy spy(&d, &PackDownloader::finished);
  EXPECT_TRUE(d.start(file, folder));
  EXPECT_TRUE(spy.wait(10000));
  if (spy.isEmpty()) return {};
  const QList<QVariant> args = spy.takeFirst();
  return {args.at(1).toBool(), args.at(2).value<DownloadError>()};
}

}  // namespace

TEST(PackDownload, FetchesAPackIntoTheFolder) {
  TinyServer server;
  const QByteArray pack = samplePack();
  server.respond = [&](const QString&) { return response(200, pack); };
  QTemporaryDir dir;
  PackDownloader d;
  d.setServer(server.url());
  const Result r = download(d, "ZelCards06B.dll", dir.path());
  EXPECT_TRUE(r.ok);
  // The file name is appended to /downloads/progr/cards/ under the server address.
  EXPECT_EQ(server.paths, QStringList({"/downloads/progr/cards/ZelCards06B.dll"}));
  EXPECT_EQ(fileBytes(dir.filePath("ZelCards06B.dll")), pack);
  EXPECT_FALSE(d.busy());
}

// A failed download changes nothing: the folder keeps what it had.
TEST(PackDownload, FailuresLeaveTheFolderAsItWas) {
  struct Case {
    const char* what;
    QString file;
    std::function<QByteArray()> reply;
    DownloadError error;
  };
  const QByteArray pack = samplePack();
  QByteArray damaged = pack;
  // The size stays the same but one byte near the end differs, and the downloader is expected to
  // reject this as NotAPack.
  damaged[damaged.size() - 3] = 'X';
  // A .dll with status 200 must still be a valid pack. A body shorter than its Content-Length
  // counts as Network, an empty body is refused even for a .rad file, and a name with a folder
  // part is a BadRequest.
  const std::vector<Case> cases = {
      {"not found", "ZelCards06A.dll", [] { return response(404, "<html>no</html>"); },
       DownloadError::HttpStatus},
      {"an error page with status 200", "ZelCards06A.dll",
       [] { return response(200, "<html>maintenance</html>"); }, DownloadError::NotAPack},
      {"a damaged pack", "ZelCards06A.dll", [&] { return response(200, damaged); },
       DownloadError::NotAPack},
      {"cut short", "ZelCards06A.dll", [&] { return response(200, pack.left(100), pack.size()); },
       DownloadError::Network},
      {"empty", "ZelRadio.rad", [] { return response(200, QByteArray()); }, DownloadError::NotAPack},
      {"a name with a folder", "../ZelCards06A.dll", [&] { return response(200, pack); },
       DownloadError::BadRequest},
  };
  // Each case gets a fresh server and a folder holding an old ZelCards06A.dll. The checks then
  // require that file unchanged and no other file left behind, not even a partial one.
  for (const Case& c : cases) {
    TinyServer server;
    server.respond = [&](const QString&) { return c.reply(); };
    QTemporaryDir dir;
    QFile old(dir.filePath("ZelCards06A.dll"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file");
    old.close();
    PackDownloader d;
    d.setServer(server.url());
    const Result r = download(d, c.file, dir.path());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"ZelCards06A.dll"})) << c.what;
    EXPECT_EQ(fileBytes(dir.filePath("ZelCards06A.dll")), QByteArray("the old file")) << c.what;
  }
}

TEST(PackDownload, UnreachableServerOrNoAddressIsAFailure) {
  QTemporaryDir dir;
  PackDownloader d;
  quint16 port;
  {
    // The server closes at the end of this block, so its port is free and a connection to it is
    // refused. That refusal must be reported as Network.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    port = closed.serverPort();
  }
  d.setServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  EXPECT_EQ(download(d, "ZelBackG03.dll", dir.path()).error, DownloadError::Network);
  // An empty server address is refused as BadRequest, and neither attempt may create a file.
  d.setServer(QUrl());
  EXPECT_EQ(download(d, "ZelBackG03.dll", dir.path()).error, DownloadError::BadRequest);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(PackDownload, OtherFilesThanPacksAreTakenAsTheyCome) {
  TinyServer server;
  server.respond = [](const QString&) { return response(200, "station list"); };
  QTemporaryDir dir;
  PackDownloader d;
  // A base address with a path keeps that path, so the request goes to
  // /base/downloads/progr/cards/.
  d.setServer(QUrl(server.url().toString() + "/base/"));
  // A .rad body that is not a pack is saved as it came, unlike the .dll cases, which must be
  // packs.
  EXPECT_TRUE(download(d, "ZelRadio.rad", dir.path()).ok);
  EXPECT_EQ(server.paths, QStringList({"/base/downloads/progr/cards/ZelRadio.rad"}));
  EXPECT_EQ(fileBytes(dir.filePath("ZelRadio.rad")), QByteArray("station list"));
}

TEST(PackDownload, TheWindowSideTellsOfAFailureAndDoesNotBlock) {
  TinyServer server;
  server.respond = [](const QString&) { return response(404, "no"); };
  QTemporaryDir dir;
  QWidget window;
  window.show();
  SoundCues cues;
  PackDownloadUi ui(&window, &cues);
  ui.setServer(server.url());
  QSignalSpy spy(&ui, &PackDownloadUi::finished);
  // downloadPack returns true at once while the transfer runs, and a second call made meanwhile is
  // refused.
  ASSERT_TRUE(ui.downloadPack("ZelCards06C.dll", dir.path()));
  EXPECT_TRUE(ui.busy());
  EXPECT_FALSE(ui.downloadPack("ZelCards06A.dll", dir.path()));  // one at a time
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_FALSE(spy.first().at(1).toBool());
  auto* notice = window.findChild<AttentionBox*>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->windowTitle(), "Attention");
  EXPECT_EQ(notice->line(3)->text(), "ZelCards06C.dll");
  EXPECT_TRUE(notice->line(2)->text().contains("404"));
  notice->close();
}
