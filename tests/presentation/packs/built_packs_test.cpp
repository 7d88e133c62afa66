// The packs built with the program: every choice the lists offer must load
// without a fallback, at every image mode, and the lists must offer what the
// build promises.
#include <QDir>

#include <gtest/gtest.h>

#include "presentation/packs/card_image_store.h"
#include "presentation/packs/pack_names.h"
#include "presentation/packs/resource_pack.h"

using namespace presentation;

namespace {
// Builds a fresh locator over the pack folder fixed at build time through RIVLET_TEST_PACKS_DIR,
// so each test and store starts from the same folder.
PackLocator builtPacks() { return PackLocator::withFolders({QStringLiteral(RIVLET_TEST_PACKS_DIR)}); }
}  // namespace

// Each offered design must load through applyScale at all three scales with ok set and without
// falling back to another design; at k 2.0 the faces and backs must come out unscaled, 126 wide
// for narrow designs and 146 otherwise, always 198 high.
TEST(BuiltPacks, EveryOfferedDesignLoadsAtEveryScale) {
  const QVector<int> designs = OfferedFaceDesigns(builtPacks());
  EXPECT_EQ(designs, QVector<int>({0, 2, 3, 5, 13, 14, 24, 28, 29, 30, 31, 34, 36, 40, 46}));
  CardImageStore store(builtPacks());
  for (int design : designs) {
    for (double k : {1.0, 1.3, 2.0}) {
      records::ProgramSettings s;
      s.FaceDesign = design;
      const PackLoadResult r = store.applyScale(k, s);
      // On failure, the message names the design, the scale and the packs the store reported
      // missing.
      EXPECT_TRUE(r.ok) << design << " at " << k << ": " << r.missingPacks.join(",").toStdString();
      EXPECT_EQ(store.loadedDesign(), design);
      if (k == 2.0) {
        EXPECT_EQ(store.face(1).size(), QSize(NarrowDesign(design) ? 126 : 146, 198)) << design;
        EXPECT_EQ(store.back(1).size(), QSize(NarrowDesign(design) ? 126 : 146, 198)) << design;
      }
    }
  }
}

// Each offered back family is loaded together with faces 0 and 31 at two scales; the number of
// backs the store holds must then match what BackCountOf gives for that family.
TEST(BuiltPacks, EveryOfferedBackFamilyLoads) {
  const QVector<int> families = OfferedBackFamilies(builtPacks());
  EXPECT_EQ(families, QVector<int>({0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12}));
  CardImageStore store(builtPacks());
  for (int family : families)
    for (int design : {0, 31}) {
      for (double k : {1.0, 1.7}) {
        records::ProgramSettings s;
        s.FaceDesign = design;
        s.BackFamily = family;
        EXPECT_TRUE(store.applyScale(k, s).ok) << family << " with design " << design;
        EXPECT_EQ(store.backCount(), BackCountOf(family));
      }
    }
}

// Every pattern and colour pair is loaded into the small and the large window. The stored source
// picture is 760x500 for window size 1 and 1920x922 otherwise, while background() is always scaled
// to the client size.
TEST(BuiltPacks, EveryBackgroundAndTheSecondDesignLoad) {
  CardImageStore store(builtPacks());
  for (int pattern = 1; pattern <= kBackgroundPatternCount; ++pattern)
    for (int colour = 0; colour < kBackgroundColourCount; ++colour)
      for (int windowSize : {1, 5}) {
        records::ProgramSettings s;
        s.BackgroundPattern = pattern;
        s.BackgroundColour = colour;
        s.WindowSize = windowSize;
        const QSize client = windowSize == 1 ? QSize(760, 500) : QSize(1520, 1000);
        EXPECT_TRUE(store.loadBackground(s, false, client).ok) << pattern << "/" << colour;
        EXPECT_EQ(store.backgroundPicture().size(),
                  windowSize == 1 ? QSize(760, 500) : QSize(1920, 922));
        EXPECT_EQ(store.background().size(), client);
      }
  // Default settings with the second flag set must still load and be scaled to a 990x650 client.
  records::ProgramSettings s;
  EXPECT_TRUE(store.loadBackground(s, true, QSize(990, 650)).ok);
  EXPECT_EQ(store.background().size(), QSize(990, 650));
}

// Opens the graphics pack directly and checks that every listed picture name is present; verifyAll
// then checks the stored entries, and error() explains any failure.
TEST(BuiltPacks, GraphicsPackHoldsTheSecondDesignsPictures) {
  ResourcePack pack;
  ASSERT_TRUE(pack.open(QDir(QStringLiteral(RIVLET_TEST_PACKS_DIR)).filePath(kPackGraphics)));
  for (const char* name : {"BGLilu", "GTouch", "GLenta280x090", "GLenta590x116", "GFormOpt",
                           "GFormHistory", "GIcon48Opt", "GIcon48History", "GFormOptEng",
                           "GFormOptRus", "GFormOptChi", "GFormHistoryCze"})
    EXPECT_TRUE(pack.contains(QLatin1String(name))) << name;
  EXPECT_TRUE(pack.verifyAll()) << pack.error().toStdString();
}
