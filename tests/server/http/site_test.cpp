/*
 * Drives Site::handle directly with built Request values and a peer address, with no socket
 * involved, and checks status, content type, body, and served file path and size. The fixture
 * writes a small data folder into a temporary directory. It builds the site with handlers that
 * record service calls, log events and stored avatars in its fields, so each test reads them back
 * after handle returns. The tests cover routing by method and path, names that leave the static
 * folders, names in either encoding, the own-address answer, the news page, avatar upload through
 * a multipart form and per-route body caps.
 */
#include "server/http/site.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "server/http/avatar_upload.h"

namespace server::http {
namespace {

// Creates missing parent folders first; an ASSERT failure returns from this helper only.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A uniformly filled picture saved as JPEG into memory, giving valid JPEG bytes of the asked size.
QByteArray MakeJpeg(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 40));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// target is set equal to path, so these requests carry no query string.
Request Make(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
             QList<HeaderField> headers = {}) {
  Request r;
  r.method = method;
  r.path = path;
  r.target = path;
  r.body = body;
  r.headers = std::move(headers);
  return r;
}

struct LoggedEvent {
  QString event;
  QJsonObject fields;
};

// A site over a temporary data folder with recording handlers.
class SiteTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_files.musicFolder = m_dir.filePath("music");
    m_files.packsFolder = m_dir.filePath("packs");
    m_files.advertsFile = m_dir.filePath("adverts.txt");
    m_files.radioFile = m_dir.filePath("radio.txt");
    m_files.newsFile = m_dir.filePath("news.html");
    // The cap is 1000 bytes and big.mp3 has 1001, one byte over.
    m_files.maxFileSize = 1000;
    QDir().mkpath(m_files.musicFolder);
    QDir().mkpath(m_files.packsFolder);
    WriteFile(m_files.musicFolder + "/_playlist.html", "Song~Song.mp3\n");
    WriteFile(m_files.musicFolder + "/Song~Song.mp3", "ID3");
    WriteFile(m_files.musicFolder + QString::fromUtf8("/Песня.mp3"), "ID3 cyrillic");
    WriteFile(m_files.musicFolder + "/big.mp3", QByteArray(1001, 'x'));
    // A dot file here, and a file outside the music folder reached through the symlink below, must
    // both stay out of reach.
    WriteFile(m_files.musicFolder + "/.hidden", "secret");
    WriteFile(m_dir.filePath("secret.txt"), "outside");
    QFile::link(m_dir.filePath("secret.txt"), m_files.musicFolder + "/link.mp3");
    WriteFile(m_files.packsFolder + "/ZelCards06A.dll", "MZ");
    // No radio or news file is written, so the radio route answers 404, and the news page is
    // generated until a test writes one.
    WriteFile(m_files.advertsFile, "SecAdv0000=004");
  }

  Site MakeSite() {
    SiteHandlers h;
    // Every call is recorded for later checks and answered with "$ok".
    h.serviceCall = [this](const ServiceCall& call) {
      m_calls.push_back(call);
      return QByteArray("$ok");
    };
    h.directory = [] { return QByteArray("AccPath=x#"); };
    // Only one nick has an avatar; every other nick gives nullopt.
    h.avatar = [](const QString& nick) -> std::optional<QByteArray> {
      if (nick == QString::fromUtf8("Иван")) return QByteArray("\xFF\xD8\xFF jpeg");
      return std::nullopt;
    };
    h.storeAvatar = [this](const QString& nick, const QString& password, const QByteArray& jpeg,
                           const QHostAddress&) {
      // Only the password "right" is accepted; a stored avatar keeps the nick and the JPEG bytes
      // as handed over.
      if (password != "right") return UploadOutcome::BadCredentials;
      m_stored = {nick, jpeg};
      return UploadOutcome::Stored;
    };
    // The generated news page includes this number, which the check below expects zero-padded to
    // five digits.
    h.newsNumber = [] { return 42; };
    return Site(SitePaths{}, m_files, h, BodyCaps{},
                [this](LogLevel, const QString& e, const QJsonObject& f) { m_log.push_back({e, f}); });
  }

  QTemporaryDir m_dir;
  SiteFiles m_files;
  std::vector<ServiceCall> m_calls;
  std::vector<LoggedEvent> m_log;
  QPair<QString, QByteArray> m_stored;
};

TEST_F(SiteTest, RoutesByMethodAndPath) {
  struct Case {
    QByteArray method;
    QByteArray path;
    int status;
    QByteArray contentType;  // empty: not checked
  } cases[] = {
      {"POST", "/rivlet/account.php", 200, "text/html; charset=windows-1251"},
      {"POST", "/rivlet/tournament.php", 200, "text/html; charset=windows-1251"},
      {"GET", "/rivlet/records.php", 405, ""},
      {"GET", "/rivlet/directory.txt", 200, "text/plain; charset=utf-8"},
      {"HEAD", "/rivlet/directory.txt", 200, ""},
      {"POST", "/rivlet/directory.txt", 405, ""},
      {"GET", "/rivlet/adverts.txt", 200, "text/plain; charset=utf-8"},
      {"GET", "/rivlet/radio.txt", 404, ""},  // no station list in this folder
      {"GET", "/musik/_playlist.html", 200, "text/html; charset=utf-8"},
      {"GET", "/musik/Song~Song.mp3", 200, "audio/mpeg"},
      {"GET", "/downloads/progr/cards/ZelCards06A.dll", 200, "application/octet-stream"},
      {"GET", "/downloads/progr/cards/ZelCards06B.dll", 404, ""},
      {"GET", "/rivlet/avatar-upload", 405, ""},
      {"GET", "/nothing.php", 404, ""},
      {"PUT", "/musik/_playlist.html", 405, ""},
  };
  // Each case is a bare request with no body or headers; an empty content type skips that check,
  // as for HEAD.
  const Site site = MakeSite();
  for (const Case& c : cases) {
    const Response r = site.handle(Make(c.method, c.path), QHostAddress::LocalHost);
    EXPECT_EQ(r.status, c.status) << c.method.constData() << ' ' << c.path.constData();
    if (!c.contentType.isEmpty()) EXPECT_EQ(r.contentType, c.contentType) << c.path.constData();
  }
}

// Names that could leave the folder or reach hidden or oversized files are
// never served, whatever their spelling.
TEST_F(SiteTest, StaticFoldersRefuseEscapes) {
  struct Case {
    QByteArray path;
    int status;
  } cases[] = {
      {"/musik/../secret.txt", 400},
      {"/musik/sub/../../secret.txt", 400},
      {"/musik/./_playlist.html", 400},
      {"/musik//_playlist.html", 400},
      {"/musik/.hidden", 400},
      {"/musik/a\\..\\secret.txt", 400},
      {"/musik/", 400},
      {"/musik/link.mp3", 404},  // a link out of the folder
      {"/musik/big.mp3", 404},   // over the size cap
      {"/musik/missing.mp3", 404},
      {"/downloads/progr/cards/../../secret.txt", 400},
  };
  // Every refused path must also leave filePath empty, so no file would be streamed. '.' segments,
  // empty segments and an empty name are refused with 400 even where they would stay inside the
  // folder.
  const Site site = MakeSite();
  for (const Case& c : cases) {
    const Response r = site.handle(Make("GET", c.path), QHostAddress::LocalHost);
    EXPECT_EQ(r.status, c.status) << c.path.constData();
    EXPECT_TRUE(r.filePath.isEmpty()) << c.path.constData();
  }
}

// Track names arrive as UTF-8 from most clients and as Windows-1251 bytes
// from the game; both reach the same file.
TEST_F(SiteTest, TrackNamesInEitherEncoding) {
  const Site site = MakeSite();
  // The same name once as UTF-8 and once as single-byte text; both must reach the 12-byte file
  // written in SetUp.
  const QByteArray utf8 = "/musik/" + QString::fromUtf8("Песня").toUtf8() + ".mp3";
  const QByteArray cp1251 = "/musik/\xCF\xE5\xF1\xED\xFF.mp3";
  for (const QByteArray& path : {utf8, cp1251}) {
    const Response r = site.handle(Make("GET", path), QHostAddress::LocalHost);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.fileSize, 12);
  }
}

TEST_F(SiteTest, ServiceCallsGetKindBodyPeerAndMarker) {
  const Site site = MakeSite();
  const QHostAddress peer("10.1.2.3");
  // hasMarker follows the User-Agent header, which is the only thing besides route and body that
  // differs between these two calls.
  site.handle(Make("POST", "/rivlet/statistics.php", "gid=14&stat1=1", {{"User-Agent", "ZelSpecAccess"}}), peer);
  site.handle(Make("POST", "/rivlet/records.php", "gid=14", {{"User-Agent", "curl/8"}}), peer);
  ASSERT_EQ(m_calls.size(), 2u);
  EXPECT_EQ(m_calls[0].kind, ServiceKind::Statistics);
  EXPECT_EQ(m_calls[0].body, "gid=14&stat1=1");
  EXPECT_EQ(m_calls[0].peer, peer);
  EXPECT_TRUE(m_calls[0].hasMarker);
  EXPECT_EQ(m_calls[1].kind, ServiceKind::Records);
  EXPECT_FALSE(m_calls[1].hasMarker);
  // Only the unmarked call is logged; both are answered.
  ASSERT_EQ(m_log.size(), 1u);
  EXPECT_EQ(m_log[0].event, "http.call_without_marker");
  // The log field names the service by its route name.
  EXPECT_EQ(m_log[0].fields["service"].toString(), "records");
}

TEST_F(SiteTest, OwnAddressIsThePeerAsTheServerSeesIt) {
  const Site site = MakeSite();
  struct Case {
    QHostAddress peer;
    QByteArray body;
  } cases[] = {
      {QHostAddress("192.0.2.7"), "192.0.2.7\r\n"},
      {QHostAddress("::ffff:192.0.2.8"), "192.0.2.8\r\n"},
      {QHostAddress("2001:db8::1"), "2001:db8::1\r\n"},
  };
  // An IPv4-mapped IPv6 peer is answered in plain IPv4 form, and every answer ends with CRLF.
  for (const Case& c : cases) EXPECT_EQ(site.handle(Make("GET", "/get_ip.php"), c.peer).body, c.body);
}

TEST_F(SiteTest, NewsPageGeneratedOrFromFile) {
  const Site site = MakeSite();
  const Response generated = site.handle(Make("GET", "/rivlet/news.html"), QHostAddress::LocalHost);
  EXPECT_EQ(generated.status, 200);
  // Without a news file the page is built from newsNumber, so 42 appears as 00042.
  EXPECT_TRUE(generated.body.contains("ZelNews00042")) << generated.body.constData();

  // Written after the site was built, yet the same site then serves it, so the file's presence is
  // checked per request.
  WriteFile(m_files.newsFile, "<p>ZelNews00007</p>");
  const Response file = site.handle(Make("GET", "/rivlet/news.html"), QHostAddress::LocalHost);
  EXPECT_EQ(file.status, 200);
  // A file answer carries the absolute path to stream, not body bytes.
  EXPECT_EQ(file.filePath, QFileInfo(m_files.newsFile).absoluteFilePath());
}

TEST_F(SiteTest, AvatarsByNick) {
  const Site site = MakeSite();
  struct Case {
    QByteArray path;
    int status;
  } cases[] = {
      {"/rivlet/avatars/" + QString::fromUtf8("Иван").toUtf8() + ".jpg", 200},
      {"/rivlet/avatars/\xC8\xE2\xE0\xED.jpg", 200},  // the same nick in Windows-1251
      {"/rivlet/avatars/Nobody.jpg", 404},
      {"/rivlet/avatars/Ivan", 404},
      {"/rivlet/avatars/.jpg", 404},
      {"/rivlet/avatars/a/b.jpg", 404},
  };
  // Only a nick plus ".jpg", directly under the folder, is served; the other shapes give 404.
  for (const Case& c : cases) {
    const Response r = site.handle(Make("GET", c.path), QHostAddress::LocalHost);
    EXPECT_EQ(r.status, c.status) << c.path.constData();
    if (c.status == 200) EXPECT_EQ(r.contentType, "image/jpeg");
  }
}

// Builds a multipart body with boundary XyZ, one part per field in the given order. Only the part
// named picture gets a file name and the image/jpeg type. The closing delimiter ends the body.
QByteArray Form(const QList<QPair<QByteArray, QByteArray>>& fields) {
  QByteArray body;
  for (const auto& [name, value] : fields) {
    body += "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (name == "picture") body += "; filename=\"me.jpg\"\r\nContent-Type: image/jpeg";
    body += "\r\n\r\n" + value + "\r\n";
  }
  return body + "--XyZ--\r\n";
}

TEST_F(SiteTest, AvatarUploadStoresOnlyAReencodedJpeg) {
  const Site site = MakeSite();
  const QList<HeaderField> type{{"Content-Type", "multipart/form-data; boundary=XyZ"}};
  // A JPEG with something riding after its end: only the picture survives.
  const QByteArray payload = MakeJpeg(40, 30) + "<?php evil(); ?>";
  const Response ok = site.handle(
      Make("POST", "/rivlet/avatar-upload", Form({{"nick", "Ivan"}, {"password", "right"}, {"picture", payload}}), type),
      QHostAddress::LocalHost);
  // The handler stored the upload, so the answer is "ok" followed by CRLF.
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "ok\r\n");
  EXPECT_EQ(m_stored.first, "Ivan");
  EXPECT_FALSE(m_stored.second.contains("evil"));
  // The stored bytes decode as a JPEG of the original 40 by 30 size, so the picture was decoded
  // and written anew rather than copied.
  const QImage stored = QImage::fromData(m_stored.second, "JPEG");
  EXPECT_EQ(stored.size(), QSize(40, 30));
}

TEST_F(SiteTest, AvatarUploadRefusals) {
  // A valid picture of the wrong type, for the 415 case.
  QImage png(8, 8, QImage::Format_RGB32);
  png.fill(Qt::blue);
  QByteArray pngBytes;
  QBuffer buffer(&pngBytes);
  buffer.open(QIODevice::WriteOnly);
  png.save(&buffer, "PNG");

  struct Case {
    const char* name;
    QByteArray body;
    QByteArray type;
    int status;
  } cases[] = {
      {"wrong password", Form({{"nick", "Ivan"}, {"password", "wrong"}, {"picture", MakeJpeg(8, 8)}}),
       "multipart/form-data; boundary=XyZ", 403},
      {"a PNG", Form({{"nick", "Ivan"}, {"password", "right"}, {"picture", pngBytes}}),
       "multipart/form-data; boundary=XyZ", 415},
      {"JPEG signature, garbage after",
       Form({{"nick", "Ivan"}, {"password", "right"}, {"picture", "\xFF\xD8\xFF\xE0garbage"}}),
       "multipart/form-data; boundary=XyZ", 415},
      {"no picture field", Form({{"nick", "Ivan"}, {"password", "right"}}), "multipart/form-data; boundary=XyZ", 400},
      {"field given twice", Form({{"nick", "Ivan"}, {"nick", "Other"}, {"password", "right"}, {"picture", "x"}}),
       "multipart/form-data; boundary=XyZ", 400},
      {"not a form", MakeJpeg(8, 8), "image/jpeg", 400},
      {"unterminated form", "--XyZ\r\nContent-Disposition: form-data; name=\"nick\"\r\n\r\nIvan",
       "multipart/form-data; boundary=XyZ", 400},
  };
  const Site site = MakeSite();
  // Wrong credentials give 403, and a picture that is not a decodable JPEG gives 415. Form
  // problems, such as a missing or repeated field, another content type or a missing closing
  // delimiter, give 400.
  for (const Case& c : cases) {
    // Cleared before each case, so a leftover from an earlier case cannot pass the emptiness
    // check.
    m_stored = {};
    const Response r =
        site.handle(Make("POST", "/rivlet/avatar-upload", c.body, {{"Content-Type", c.type}}), QHostAddress::LocalHost);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_TRUE(m_stored.second.isEmpty()) << c.name;
  }
}

TEST(AvatarPicture, LargePicturesAreScaledDown) {
  QImage image(1200, 600, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  // 1200 by 600 is scaled so the longer side becomes kAvatarMaxSide and the 2:1 shape is kept.
  const std::optional<QByteArray> out = NormaliseJpeg(bytes);
  ASSERT_TRUE(out);
  EXPECT_EQ(QImage::fromData(*out, "JPEG").size(), QSize(kAvatarMaxSide, kAvatarMaxSide / 2));
}

TEST_F(SiteTest, BodyCapsPerRoute) {
  const Site site = MakeSite();
  // Only POST routes that take a body get a cap; a GET on the same path, or an unknown path, gets
  // 0.
  EXPECT_EQ(site.bodyCap(Make("POST", "/rivlet/account.php")), BodyCaps{}.serviceCall);
  EXPECT_EQ(site.bodyCap(Make("POST", "/rivlet/avatar-upload")), BodyCaps{}.avatarUpload);
  EXPECT_EQ(site.bodyCap(Make("GET", "/rivlet/account.php")), 0);
  EXPECT_EQ(site.bodyCap(Make("POST", "/elsewhere")), 0);
}

}  // namespace
}  // namespace server::http
