/*
 * Builds throwaway packs of solid-colour pictures under the real resource names and loads them
 * through CardImageStore, so the colour of a pixel shows whether a picture came from a pack or
 * from the program's own art. The tests cover card size and image mode per scale, the choice of a
 * back for a deal, loading faces, backs and backgrounds, and the fallbacks when a pack is missing
 * or damaged, which also rewrite the settings passed in. They also cover drawing in the small and
 * large modes and which designs, families and backgrounds the lists offer.
 */
#include "presentation/packs/card_image_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include "art/art_paths.h"
#include "presentation/packs/pack_names.h"
#include "presentation/packs/resource_pack.h"

using namespace presentation;

namespace {

// Distinct colours let near() tell apart small faces, large faces, backs and backgrounds in a
// loaded picture.
const QColor kSmallFace(0xC0, 0x20, 0x20), kLargeFace(0x20, 0x20, 0xC0);
const QColor kBack(0x20, 0xA0, 0x20), kBackground(0x10, 0x50, 0x90);

// Encodes the image in memory in the given format for use as a pack entry; if saving fails the
// array stays empty.
QByteArray encoded(const QImage& img, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, format);
  return bytes;
}

QImage solid(int w, int h, const QColor& c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// Small packs with solid pictures under the real names, so a test can tell
// where a loaded picture came from by its colour.
class PackFolder {
 public:
  // The path is taken once from the temporary directory, which is removed together with the
  // object.
  PackFolder() { m_folder = m_dir.path(); }
  QString path() const { return m_folder; }
  PackLocator locator() const { return PackLocator::withFolders({m_folder}); }

  // Writes 25 faces and 4 suit symbols in both sizes into the design's face pack. Small faces are
  // 69x94; large ones are 198 high and 126 wide for narrow designs, 146 otherwise. Names already
  // present are skipped, so two designs that share a pack or a name add no duplicate entry.
  void addDesign(int design) {
    PackWriter& w = writer(FacePackOf(design));
    const int largeW = NarrowDesign(design) ? 126 : 146;
    for (bool large : {false, true}) {
      for (int n = 1; n <= 25; ++n) {
        const QString name = FaceResourceName(game::CardOfNumber(n), design, large);
        if (!w.contains(name))
          w.add(name, PackEntryKind::Png,
                encoded(large ? solid(largeW, 198, kLargeFace) : solid(69, 94, kSmallFace), "PNG"));
      }
      for (int s = 0; s < 4; ++s) {
        const QString name = SuitSymbolName(s, design, large);
        if (!w.contains(name))
          w.add(name, PackEntryKind::Png, encoded(solid(large ? 40 : 20, large ? 40 : 20, Qt::red), "PNG"));
      }
    }
  }
  // Every name of the family gets the same green picture at each of the three sizes, all written
  // into pack B.
  void addFamily(int family) {
    PackWriter& w = writer(QLatin1String(kPackCardsB));
    for (ImageSize size : {ImageSize::Small, ImageSize::Large, ImageSize::Narrow}) {
      const QImage img = size == ImageSize::Small   ? solid(69, 94, kBack)
                         : size == ImageSize::Large ? solid(146, 198, kBack)
                                                    : solid(126, 198, kBack);
      for (const QString& name : BackFamilyNames(family, size))
        if (!w.contains(name)) w.add(name, PackEntryKind::Png, encoded(img, "PNG"));
    }
  }
  // Two JPEG entries for each pattern and colour pair, 760x500 under the false flag and 1920x922
  // under the true one; JPEG shifts colours slightly, which is why near() has a tolerance.
  void addBackground(int pattern, int colour) {
    PackWriter& w = writer(QLatin1String(kPackBackgrounds));
    w.add(BackgroundResourceName(pattern, colour, false), PackEntryKind::Jpeg,
          encoded(solid(760, 500, kBackground), "JPG"));
    w.add(BackgroundResourceName(pattern, colour, true), PackEntryKind::Jpeg,
          encoded(solid(1920, 922, kBackground), "JPG"));
  }
  void addGraphics() {
    writer(QLatin1String(kPackGraphics))
        .add(kSecondDesignBackground, PackEntryKind::Jpeg, encoded(solid(1520, 1000, Qt::magenta), "JPG"));
  }
  // Writes each pack once, after all additions; a failed ASSERT here returns only from this
  // helper, not from the test.
  void write() {
    for (auto& [name, w] : m_writers) ASSERT_TRUE(w.write(QDir(m_folder).filePath(name)));
  }

 private:
  // operator[] creates an empty writer the first time a pack is named, so all entries for one pack
  // file go to the same writer.
  PackWriter& writer(const QString& pack) { return m_writers[pack]; }
  QTemporaryDir m_dir;
  QString m_folder;
  std::map<QString, PackWriter> m_writers;
};

// Compares only red, green and blue, each within the tolerance, because lossy encoding and scaling
// move the colours a little; alpha is ignored.
bool near(QRgb a, const QColor& b, int tolerance = 24) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Starts fully transparent, so any pixel that was not drawn keeps alpha 0.
QImage canvas(int w = 300, int h = 260) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// Always returns value, whatever the range; it records the last bounds asked for and counts
// reseeds.
class FakeRandom : public game::RandomSource {
 public:
  int uniform(int lo, int hi) override {
    lastLo = lo;
    lastHi = hi;
    return value;
  }
  void reseed() override { ++reseeds; }
  int value = 9, lastLo = 0, lastHi = 0, reseeds = 0;
};

}  // namespace

// Below k 1.3 the mode is small and the card 71x96. From 1.3 the mode is large and the wide card
// is 71k by 96k rounded: 1.3 gives 92.3 and 124.8, so 92x125. At 2.1 the size stays at 146x198,
// the same as at 2.0.
TEST(CardGeometry, ModeAndSizeFollowTheScale) {
  struct Case {
    double k;
    bool narrow;
    CardImageMode mode;
    int w, h;
  };
  const Case cases[] = {
      {1.0, false, CardImageMode::Small, 71, 96},  {1.29, true, CardImageMode::Small, 71, 96},
      {1.3, false, CardImageMode::Large, 92, 125}, {1.3, true, CardImageMode::Large, 79, 125},
      {1.7, false, CardImageMode::Large, 121, 163}, {1.7, true, CardImageMode::Large, 104, 163},
      {2.0, false, CardImageMode::Large, 146, 198}, {2.0, true, CardImageMode::Large, 126, 198},
      {2.1, false, CardImageMode::Large, 146, 198},
      // Half-way products round to the even neighbour: 71 x 1.5 = 106.5.
      {1.5, false, CardImageMode::Large, 106, 144},
  };
  for (const Case& c : cases) {
    const CardGeometry g = CardGeometryFor(c.k, c.narrow);
    EXPECT_EQ(g.mode, c.mode) << c.k;
    EXPECT_EQ(g.width, c.w) << c.k << " narrow " << c.narrow;
    EXPECT_EQ(g.height, c.h) << c.k;
  }
}

TEST(ChooseBackForDeal, WeekdayFixedOrRandom) {
  const QDate wednesday(2026, 12, 16), sunday(2026, 12, 20);
  ASSERT_EQ(wednesday.dayOfWeek(), 3);
  struct Case {
    QDate day;
    int family;
    bool fixed;
    int expected;
  };
  // Family 0 on the Wednesday gives 3 and family 12 does the same; families 8 to 11 return the
  // fake's 9, whether fixed or not, and family 2 with the fixed flag gives 7.
  const Case cases[] = {{wednesday, 0, false, 3}, {sunday, 3, false, 7}, {wednesday, 2, true, 7},
                        {wednesday, 9, false, 9}, {wednesday, 11, true, 9}, {wednesday, 12, false, 3}};
  for (const Case& c : cases) {
    records::ProgramSettings s;
    s.BackFamily = c.family;
    s.BackFixed = c.fixed;
    FakeRandom random;
    EXPECT_EQ(ChooseBackForDeal(s, c.day, random), c.expected) << c.family;
    // Only families 8 to 11 are expected to reseed once and to ask for a number with an upper
    // bound of 10.
    const bool randomFamily = c.family >= 8 && c.family <= 11;
    EXPECT_EQ(random.reseeds, randomFamily ? 1 : 0);
    if (randomFamily) {
      EXPECT_EQ(random.lastHi, 10);
    }
  }
}

// Family 9 selects the third choice and leaves only that one enabled; a fixed family 3 selects the
// second, with the first two enabled; family 0, not fixed, selects the first.
TEST(ChooseBackForDeal, DecksTabChoicesFollowTheFamily) {
  const BackChangeChoice random = BackChangeChoiceFor(9, false);
  EXPECT_EQ(random.selected, 2);
  EXPECT_EQ(random.enabled, (std::array<bool, 3>{false, false, true}));
  const BackChangeChoice fixed = BackChangeChoiceFor(3, true);
  EXPECT_EQ(fixed.selected, 1);
  EXPECT_EQ(fixed.enabled, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(BackChangeChoiceFor(0, false).selected, 0);
}

// With no packs, design 5 fails; the result names the missing pack, the settings are rewritten to
// design 0, and the store shows the built-in classic faces. Both sides are converted to RGB32 so
// that only colour is compared, not format or alpha.
TEST(CardImageStore, MissingFacePackFallsBackToTheClassicDesign) {
  PackFolder folder;  // empty
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  s.FaceDesign = 5;
  const PackLoadResult r = store.loadFaceDesign(s);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.missingPacks, QStringList({"ZelCards06A.dll"}));
  EXPECT_EQ(s.FaceDesign, 0);
  EXPECT_EQ(store.loadedDesign(), 0);
  const QImage classic = QImage(art::CardFace(2, false)).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(store.face(2).convertToFormat(QImage::Format_RGB32), classic);
  EXPECT_FALSE(store.suitSymbol(0, false).isNull());
  EXPECT_FALSE(store.suitSymbol(3, true).isNull());
}

// At k 1.0 the small pack faces come out unscaled at 69x94. After switching to 1.3 the mode is
// large, cards are 92x125, the scaled pixel still has the large-face colour, and a wide design
// gives table offset 0.
TEST(CardImageStore, PackDesignLoadsInBothModes) {
  PackFolder folder;
  folder.addDesign(5);
  folder.write();
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  s.FaceDesign = 5;
  PackLoadResult r = store.applyScale(1.0, s);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.missingPacks.isEmpty());
  EXPECT_EQ(store.loadedDesign(), 5);
  EXPECT_EQ(store.face(1).size(), QSize(69, 94));
  EXPECT_TRUE(near(store.face(1).pixel(30, 40), kSmallFace));
  EXPECT_EQ(store.suitSymbol(2, false).size(), QSize(20, 20));
  EXPECT_EQ(store.suitSymbol(2, true).size(), QSize(40, 40));

  s.WindowSize = 3;
  r = store.applyScale(1.3, s);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(store.mode(), CardImageMode::Large);
  EXPECT_EQ(store.cardWidth(), 92);
  EXPECT_EQ(store.cardHeight(), 125);
  EXPECT_TRUE(near(store.face(25).pixel(70, 100), kLargeFace));
  EXPECT_EQ(store.tableOffset(), 0);
}

// Cutting the pack file to half its length makes it unreadable; it is reported exactly like an
// absent pack, and the design is reset to 0.
TEST(CardImageStore, DamagedPackIsReportedAsMissing) {
  PackFolder folder;
  folder.addDesign(5);
  folder.write();
  const QString path = QDir(folder.path()).filePath("ZelCards06A.dll");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(f.size() / 2));
  f.close();
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  s.FaceDesign = 5;
  const PackLoadResult r = store.loadFaceDesign(s);
  EXPECT_EQ(r.missingPacks, QStringList({"ZelCards06A.dll"}));
  EXPECT_EQ(s.FaceDesign, 0);
}

// Design 30 loads in the small mode without pack B. In the large mode the missing pack resets both
// the face design and the back family to 0, so the card width becomes the wide 92.
TEST(CardImageStore, NarrowDesignNeedsTheClassicNarrowBacksOfPackB) {
  PackFolder folder;
  folder.addDesign(30);
  folder.write();
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  s.FaceDesign = 30;
  // The small mode draws the classic backs from the program: no pack B needed.
  EXPECT_TRUE(store.applyScale(1.0, s).ok);
  EXPECT_EQ(store.loadedDesign(), 30);
  // The large mode needs "Ob01MoU"... from pack B; without it the faces fall
  // back as well.
  const PackLoadResult r = store.applyScale(1.3, s);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.missingPacks, QStringList({"ZelCards06B.dll"}));
  EXPECT_EQ(s.FaceDesign, 0);
  EXPECT_EQ(s.BackFamily, 0);
  EXPECT_EQ(store.cardWidth(), 92);  // back to a wide design
}

// With family 0's backs in pack B, the narrow design at 1.3 gets 79-wide cards and a table offset
// of 5, while the stored backs keep the unscaled 126x198 size.
TEST(CardImageStore, NarrowDesignWithPackBUsesNarrowCardsAndOffset) {
  PackFolder folder;
  folder.addDesign(30);
  folder.addFamily(0);  // the classic narrow backs
  folder.write();
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  s.FaceDesign = 30;
  const PackLoadResult r = store.applyScale(1.3, s);
  EXPECT_TRUE(r.ok) << r.missingPacks.join(",").toStdString();
  EXPECT_EQ(store.cardWidth(), 79);
  EXPECT_EQ(store.tableOffset(), 5);
  EXPECT_EQ(store.back(1).size(), QSize(126, 198));
  EXPECT_TRUE(near(store.back(7).pixel(60, 100), kBack));
}

// Family 9 holds 10 backs, and a fake draw of 10 selects the last of them. Switching to family 4,
// which is not in the pack, resets the setting to family 0 with 7 backs and keeps the back index
// within 7.
TEST(CardImageStore, RandomFamilyHasTenBacksAndFallsBackWithoutThePack) {
  PackFolder folder;
  folder.addFamily(9);
  folder.write();
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  s.BackFamily = 9;
  EXPECT_TRUE(store.loadFaceDesign(s).ok);
  EXPECT_EQ(store.backCount(), 10);
  FakeRandom random;
  random.value = 10;
  store.chooseBackForDeal(s, QDate(2026, 12, 16), random);
  EXPECT_EQ(store.backIndex(), 10);
  EXPECT_TRUE(near(store.back(10).pixel(30, 40), kBack));

  s.BackFamily = 4;  // not in the pack
  const PackLoadResult r = store.loadBackFamily(s);
  EXPECT_EQ(r.missingPacks, QStringList({"ZelCards06B.dll"}));
  EXPECT_EQ(s.BackFamily, 0);
  EXPECT_EQ(store.backCount(), 7);
  EXPECT_LE(store.backIndex(), 7);
}

// Default settings load with no pack at all. Colour 1 without its pack names the pack and resets
// only the colour, keeping pattern 2. With the pack, window size 3 keeps the 1920x922 source and
// scales it to the 990x650 client. Pattern 0 gives a null picture; the window is then filled with
// a plain colour chosen by BackgroundWindowColour, which also depends on its second flag.
TEST(CardImageStore, BackgroundsAndTheirFallbacks) {
  PackFolder folder;
  folder.addBackground(2, 1);
  folder.write();
  CardImageStore store(folder.locator());
  records::ProgramSettings s;

  // Pattern 2 colour 0 needs no pack.
  PackFolder empty;
  CardImageStore bare(empty.locator());
  EXPECT_TRUE(bare.loadBackground(s, false, QSize(760, 500)).ok);
  EXPECT_EQ(bare.background().size(), QSize(760, 500));
  s.BackgroundColour = 1;
  PackLoadResult r = bare.loadBackground(s, false, QSize(760, 500));
  EXPECT_EQ(r.missingPacks, QStringList({"ZelBackG03.dll"}));
  EXPECT_EQ(s.BackgroundPattern, 2);
  EXPECT_EQ(s.BackgroundColour, 0);

  // With the pack: "Fon02Re" in the small window, "Fon02ReB" stretched.
  s.BackgroundColour = 1;
  EXPECT_TRUE(store.loadBackground(s, false, QSize(760, 500)).ok);
  EXPECT_TRUE(near(store.background().pixel(100, 100), kBackground));
  s.WindowSize = 3;
  EXPECT_TRUE(store.loadBackground(s, false, QSize(990, 650)).ok);
  EXPECT_EQ(store.backgroundPicture().size(), QSize(1920, 922));
  EXPECT_EQ(store.background().size(), QSize(990, 650));

  s.BackgroundPattern = 0;
  EXPECT_TRUE(store.loadBackground(s, false, QSize(990, 650)).ok);
  EXPECT_TRUE(store.background().isNull());
  EXPECT_EQ(BackgroundWindowColour(3, false), QColor(0x80, 0x80, 0x00));
  EXPECT_EQ(BackgroundWindowColour(3, true), QColor(0x78, 0x00, 0xC8));
}

// Without the graphics pack, the second-design flags are all reset and the program's own
// background is used at the client size. setLocator then points the same store at a folder that
// has the pack, and the magenta picture is loaded.
TEST(CardImageStore, SecondDesignNeedsTheGraphicsPack) {
  PackFolder folder;
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  s.MenuDesign = 1;
  s.TableDesign = 1;
  s.AuxDesignDark = true;
  const PackLoadResult r = store.loadBackground(s, true, QSize(760, 500));
  EXPECT_EQ(r.missingPacks, QStringList({"ZelCGraph1.dll"}));
  EXPECT_EQ(s.MenuDesign, 0);
  EXPECT_EQ(s.TableDesign, 0);
  EXPECT_FALSE(s.AuxDesignDark);
  EXPECT_EQ(store.background().size(), QSize(760, 500));  // the program's own

  PackFolder withGraphics;
  withGraphics.addGraphics();
  withGraphics.write();
  store.setLocator(withGraphics.locator());
  s.MenuDesign = 1;
  EXPECT_TRUE(store.loadBackground(s, true, QSize(760, 500)).ok);
  EXPECT_TRUE(near(store.background().pixel(10, 10), Qt::magenta));
}

// A default store draws in the small mode: a real card, "##", "No" and "--" are each drawn at
// their own place on the canvas so their marks can be checked apart.
TEST(CardImageStore, SmallModeDrawsOutlinesMarksAndFaces) {
  CardImageStore store;
  QImage img = canvas();
  {
    QPainter p(&img);
    store.drawCard(p, 10, 10, *game::CardCode::fromUtf8("Тп"));
    store.drawCard(p, 100, 10, std::string_view("##"));
    store.drawCard(p, 200, 10, std::string_view("No"));
    store.drawCard(p, 10, 150, std::string_view("--"));
  }
  const QRgb black = qRgb(0, 0, 0);
  // Outline: lines from x+2 to x+68 at the top and bottom, corners left open.
  EXPECT_EQ(img.pixel(12, 10), black);
  // The bottom line lies at y + 95, one pixel inside the 96-pixel height: 10 + 95 = 105, and x 78
  // = 10 + 68.
  EXPECT_EQ(img.pixel(78, 105), black);
  EXPECT_EQ(img.pixel(10, 50), black);
  EXPECT_EQ(qAlpha(img.pixel(10, 10)), 0);
  EXPECT_EQ(qAlpha(img.pixel(11, 10)), 0);
  // The empty place is an outline with nothing inside.
  EXPECT_EQ(img.pixel(102, 10), black);
  EXPECT_EQ(qAlpha(img.pixel(135, 58)), 0);
  // "No": four dots only.
  EXPECT_EQ(img.pixel(201, 11), black);
  EXPECT_EQ(img.pixel(269, 104), black);
  EXPECT_EQ(qAlpha(img.pixel(202, 10)), 0);
  // "--": nothing.
  for (int y = 150; y < 246; y += 5) EXPECT_EQ(qAlpha(img.pixel(40, y)), 0);
  // The face sits inside the outline.
  EXPECT_EQ(qAlpha(img.pixel(45, 58)), 255);
}

// With an empty folder the classic art is used. At 1.3 the 146x198 source is scaled to 92x125 and
// its corners are cut round, for faces and backs alike. At 2.0 the size matches the source, so the
// picture is returned unchanged and compares equal to the art face.
TEST(CardImageStore, LargeModeRoundsTheCornersUnlessTheSizeMatches) {
  PackFolder folder;
  CardImageStore store(folder.locator());
  records::ProgramSettings s;
  store.applyScale(1.3, s);
  QImage card = store.cardPicture(*game::CardCode::fromUtf8("Кч"));
  EXPECT_EQ(card.size(), QSize(92, 125));
  EXPECT_EQ(qAlpha(card.pixel(0, 0)), 0);
  EXPECT_LT(qAlpha(card.pixel(2, 2)), 16);  // outside the radius round(8 x 1.3) = 10
  EXPECT_EQ(qAlpha(card.pixel(46, 62)), 255);
  EXPECT_EQ(qAlpha(card.pixel(0, 62)), 255);
  QImage back = store.backPicture();
  EXPECT_EQ(qAlpha(back.pixel(91, 124)), 0);
  EXPECT_EQ(qAlpha(back.pixel(46, 62)), 255);

  store.applyScale(2.0, s);
  card = store.cardPicture(*game::CardCode::fromUtf8("Кч"));
  EXPECT_EQ(card.size(), QSize(146, 198));
  const QImage source = QImage(art::CardFace(game::DeckNumber(*game::CardCode::fromUtf8("Кч")), true))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(card, source);  // drawn unchanged
}

// The sample is 260x96 and shows four small cards starting at x 1, 63, 126 and 189. A pixel 30 to
// the right of each start has the pack's face colour, the outline is black at the top edge, and
// the far corner is left transparent.
TEST(CardImageStore, CardsTabSampleShowsFourCardsOfTheDesign) {
  PackFolder folder;
  folder.addDesign(5);
  folder.write();
  CardImageStore store(folder.locator());
  QImage sample = store.cardsTabSample(5);
  EXPECT_EQ(sample.size(), QSize(260, 96));
  for (int x : {1 + 30, 63 + 30, 126 + 30, 189 + 30})
    EXPECT_TRUE(near(sample.pixel(x, 50), kSmallFace)) << x;
  EXPECT_EQ(sample.pixel(189 + 2, 0), qRgb(0, 0, 0));
  EXPECT_EQ(qAlpha(sample.pixel(259, 95)), 0);
  // A design whose pack is missing shows the classic cards.
  sample = store.cardsTabSample(40);
  EXPECT_FALSE(near(sample.pixel(31, 50), kSmallFace));
}

// Design 0 and family 0 are always offered, plus whatever the packs hold. Backgrounds 2/0 and 0/5
// count as available without a pack, 7/3 because it was written, and 7/4 is missing.
TEST(CardImageStore, ListsOfferOnlyWhatThePacksHold) {
  PackFolder folder;
  folder.addDesign(5);
  folder.addDesign(40);
  folder.addFamily(9);
  folder.addBackground(7, 3);
  folder.write();
  EXPECT_EQ(OfferedFaceDesigns(folder.locator()), QVector<int>({0, 5, 40}));
  EXPECT_EQ(OfferedBackFamilies(folder.locator()), QVector<int>({0, 9}));
  EXPECT_TRUE(BackgroundAvailable(folder.locator(), 7, 3));
  EXPECT_TRUE(BackgroundAvailable(folder.locator(), 2, 0));
  EXPECT_TRUE(BackgroundAvailable(folder.locator(), 0, 5));
  EXPECT_FALSE(BackgroundAvailable(folder.locator(), 7, 4));
  PackFolder empty;
  EXPECT_EQ(OfferedFaceDesigns(empty.locator()), QVector<int>({0}));
}
