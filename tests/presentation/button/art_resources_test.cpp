// The generated resources promised in src/art/MANIFEST.md: every path is
// there with its size, the card pictures have the right shape, and the sounds
// are the plain PCM the players expect.
#include "art/art_paths.h"
#include "presentation/button/sound_cues.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A resource path with the exact pixel size its image must have; width and height must both match.
struct Picture {
  QString path;
  QSize size;
};

// Card faces 1..25 and backs 1..7 each come in a 69x94 and a 146x198 picture, selected by the
// boolean argument.
std::vector<Picture> promisedPictures() {
  std::vector<Picture> v;
  for (int n = 1; n <= 25; ++n) {
    v.push_back({art::CardFace(n, false), QSize(69, 94)});
    v.push_back({art::CardFace(n, true), QSize(146, 198)});
  }
  for (int n = 1; n <= 7; ++n) {
    v.push_back({art::CardBack(n, false), QSize(69, 94)});
    v.push_back({art::CardBack(n, true), QSize(146, 198)});
  }
  for (int suit = 0; suit < 4; ++suit) {
    v.push_back({art::SuitSymbol(suit, false), QSize(20, 20)});
    v.push_back({art::SuitSymbol(suit, true), QSize(40, 40)});
  }
  v.push_back({art::Background(false), QSize(760, 500)});
  v.push_back({art::Background(true), QSize(1920, 922)});
  v.push_back({art::FireworkStrip(), QSize(3000, 100)});
  // Each pair is a set height and its cap width. Every set has left and right caps of that width
  // plus a 2-pixel middle, all as tall as the set, so R44_L.png is 13x44.
  const std::vector<std::pair<int, int>> sets = {{29, 8}, {44, 13}, {59, 17}};
  for (const char* family : {"R", "Q"}) {
    for (const auto& [h, cap] : sets) {
      const QString stem = QStringLiteral(":/art/skin/%1%2_").arg(QLatin1String(family)).arg(h);
      v.push_back({stem + QStringLiteral("L.png"), QSize(cap, h)});
      v.push_back({stem + QStringLiteral("R.png"), QSize(cap, h)});
      v.push_back({stem + QStringLiteral("2.png"), QSize(2, h)});
    }
  }
  for (const char* bar : {"SPBlue", "SPGreen", "SPRed", "SPYellow", "SPFiolet"}) {
    v.push_back({art::TablePicture(QLatin1String(bar)), QSize(160, 20)});
    v.push_back({art::TablePicture(QLatin1String(bar) + QLatin1Char('B')), QSize(320, 40)});
  }
  const std::vector<std::pair<const char*, QSize>> table = {
      {"RamkaERSm", {130, 90}},  {"RamkaERBg", {260, 180}}, {"TabPanel", {130, 90}},
      {"TabPanelB", {260, 180}}, {"KonBadge", {130, 70}},   {"KonBadgeB", {260, 140}},
      {"RamkaItog", {200, 80}},  {"RamkaItogB", {400, 160}}, {"StolMat", {232, 190}},
      {"StolMatB", {464, 380}},  {"KonUpRed", {48, 72}},    {"KonUpBlue", {48, 72}},
      {"KonDownRed", {48, 72}},  {"KonDownBlue", {48, 72}}, {"GTimerR", {50, 50}},
      {"GTimerY", {50, 50}},     {"ZakazUp", {256, 48}},    {"ZakazDown", {256, 48}},
      {"Logo", {64, 64}},        {"GCap300", {300, 64}},   {"GEndBest", {1440, 80}},
      {"GEndGood", {1440, 80}},  {"GEndBads", {1440, 80}}};
  for (const auto& [name, size] : table) v.push_back({art::TablePicture(QLatin1String(name)), size});
  // The place is zero-padded to two digits, so the names run from Medal01 to Medal10.
  for (int place = 1; place <= 10; ++place)
    v.push_back({art::TablePicture(QStringLiteral("Medal%1").arg(place, 2, 10, QLatin1Char('0'))),
                 QSize(80, 100)});
  for (const char* c : {"CURARROW", "CURHAND", "CURWAIT", "CUREDIT"})
    v.push_back({art::CursorPicture(QLatin1String(c)), QSize(32, 32)});
  v.push_back({art::CursorPicture(QStringLiteral("CURWAIT_anim")), QSize(256, 32)});
  return v;
}

TEST(ArtResources, EveryPromisedPictureIsThereWithItsSize) {
  for (const Picture& p : promisedPictures()) {
    // QImage stays null when the path is missing or cannot be decoded; the ASSERT then stops the
    // test before the size check could report a misleading 0x0.
    const QImage img(p.path);
    ASSERT_FALSE(img.isNull()) << qPrintable(p.path);
    EXPECT_EQ(img.size(), p.size) << qPrintable(p.path);
  }
}

TEST(ArtResources, CardsHaveTheirShape) {
  QSet<QByteArray> seen;
  for (int n = 1; n <= 25; ++n) {
    SCOPED_TRACE(n);
    const QImage small(art::CardFace(n, false));
    EXPECT_FALSE(small.hasAlphaChannel()) << "small cards are opaque bitmaps";
    // Converted to ARGB32 so that qAlpha reads real transparency whatever format the file decodes
    // to; (0,0) and (145,197) are its first and last pixels.
    const QImage large = QImage(art::CardFace(n, true)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0) << "rounded corner";
    EXPECT_EQ(qAlpha(large.pixel(145, 197)), 0) << "rounded corner";
    EXPECT_EQ(qAlpha(large.pixel(73, 99)), 255);
    // Mostly white paper: a face, not a back.
    int white = 0;
    // Counts pixels whose RGB is pure white, ignoring alpha; a face must have more than 6486 / 4 =
    // 1621 of them.
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x) white += (small.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, small.width() * small.height() / 4);
    // The raw pixel bytes act as a fingerprint, so two identical pictures collapse into one set
    // entry and the count below falls short.
    seen.insert(QByteArray(reinterpret_cast<const char*>(small.constBits()), small.sizeInBytes()));
  }
  EXPECT_EQ(seen.size(), 25) << "every face is different";

  QSet<QByteArray> backs;
  for (int n = 1; n <= 7; ++n) {
    const QImage b(art::CardBack(n, false));
    backs.insert(QByteArray(reinterpret_cast<const char*>(b.constBits()), b.sizeInBytes()));
  }
  EXPECT_EQ(backs.size(), 7) << "one back per weekday";
}

TEST(ArtResources, SoundsArePlainPcmWave) {
  for (const QString& cue : presentation::SoundCues::cueNames()) {
    SCOPED_TRACE(qPrintable(cue));
    QFile f(art::SoundPath(cue));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    // 44 bytes is a RIFF header with a 16-byte fmt chunk followed directly by the data chunk
    // header; every fixed offset read below assumes that layout.
    ASSERT_GE(d.size(), 44);
    EXPECT_EQ(d.left(4), "RIFF");
    // The RIFF size counts everything after its own first 8 bytes. Together with the data size at
    // offset 40, which counts everything after byte 44, it allows no extra chunks or trailing
    // bytes.
    EXPECT_EQ(qFromLittleEndian<quint32>(d.constData() + 4), static_cast<quint32>(d.size() - 8));
    EXPECT_EQ(d.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(d.constData() + 20), 1) << "PCM";
    EXPECT_EQ(qFromLittleEndian<quint16>(d.constData() + 22), 1) << "mono";
    EXPECT_EQ(qFromLittleEndian<quint32>(d.constData() + 24), 22050u);
    EXPECT_EQ(qFromLittleEndian<quint16>(d.constData() + 34), 16) << "bits";
    EXPECT_EQ(d.mid(36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(d.constData() + 40), static_cast<quint32>(d.size() - 44));
    // With its first three characters dropped, the cue's URL must name a file QFile can find.
    EXPECT_EQ(QFile::exists(art::SoundUrl(cue).mid(3)), true);
  }
}

TEST(ArtResources, CursorHotspotsSitOnTheDrawing) {
  for (const char* name : {"CURARROW", "CURHAND", "CURWAIT", "CUREDIT"}) {
    const QImage img = QImage(art::CursorPicture(QLatin1String(name))).convertToFormat(QImage::Format_ARGB32);
    const QPoint hs = art::CursorHotspot(QLatin1String(name));
    int alpha = 0;
    // Checks the hotspot and its eight neighbours, skipping any outside the image via valid(), and
    // keeps the strongest alpha, so a hotspot within one pixel of the drawing passes.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (img.valid(hs.x() + dx, hs.y() + dy)) alpha = qMax(alpha, qAlpha(img.pixel(hs.x() + dx, hs.y() + dy)));
    EXPECT_GT(alpha, 128) << name;
  }
}

TEST(ArtResources, TheDeckNoticeTravelsWithTheProgram) {
  QFile f(QStringLiteral(":/art/NOTICE-carddeck.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.contains("GPL-2+"));
  EXPECT_TRUE(text.contains("either version 2 of the License"));
}

}  // namespace
