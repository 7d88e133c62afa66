// The history window's designs and the decorations of the history and top
// ten windows, on the offscreen platform.
#include <QAbstractButton>
#include <QBuffer>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "presentation/aux_design.h"
#include "presentation/button/skinned_button.h"
#include "presentation/history_window.h"
#include "presentation/top_ten_window.h"
#include "presentation/frame_animation.h"
#include "presentation/packs/resource_pack.h"
#include "records/club.h"
#include "records/history.h"
#include "words/word_table.h"

using namespace presentation;

namespace {

// Encodes the image into an in-memory buffer, so pack entries of kind Png can be built without
// touching files.
QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A one-colour ARGB32 image, so any sampled pixel of it must be exactly that colour.
QImage Filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// Frame f of the test icon strip is one plain colour.
QColor IconColour(int frame) { return QColor(20 * frame, 0, 255 - 20 * frame); }

// A graphics pack in a folder of its own; without `window` it lacks the
// history window's picture.
struct Pack {
  // Must be declared before locator: members are built in declaration order, and the constructor's
  // initializer reads dir.path().
  QTemporaryDir dir;
  PackLocator locator;
  // The pack file is written during construction, so the locator finds every entry as soon as the
  // Pack exists; only GFormHistory (76x53, dark blue) depends on window.
  explicit Pack(bool window) : locator(PackLocator::withFolders({dir.path()})) {
    PackWriter writer;
    if (window) writer.add(QStringLiteral("GFormHistory"), PackEntryKind::Png, Png(Filled(76, 53, Qt::darkBlue)));
    writer.add(QStringLiteral("GFormHistoryEng"), PackEntryKind::Png, Png(Filled(59, 10, Qt::yellow)));
    writer.add(QStringLiteral("GLenta590x116"), PackEntryKind::Png, Png(Filled(59, 12, Qt::magenta)));
    // Twelve 48x48 frames side by side: frame f covers x 48f to 48f+47, e.g. frame 2 spans x 96 to
    // 143 in colour (40, 0, 215).
    QImage strip(48 * 12, 48, QImage::Format_ARGB32);
    for (int f = 0; f < 12; ++f)
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) strip.setPixelColor(48 * f + x, y, IconColour(f));
    writer.add(QStringLiteral("GIcon48History"), PackEntryKind::Png, Png(strip));
    // All entries go into one file inside the temporary folder, which is the folder the locator
    // was given.
    writer.write(dir.filePath(QStringLiteral("ZelCGraph1.dll")));
  }
};

// Fields not set here keep AuxLook's defaults, e.g. the font settings that fontsFollowTheSettings
// overrides.
AuxLook Look(int design, bool dark, const PackLocator& packs) {
  AuxLook look;
  look.design = design;
  look.dark = dark;
  look.packs = packs;
  return look;
}

// kMemberCount lines of 20 blanks, then kTopTenCount lines that each pad a 6-letter name to 20
// characters, add 3 blanks and end in "100".
std::vector<std::string> TopTenLines() {
  std::vector<std::string> lines(records::kMemberCount, std::string(20, ' '));
  for (int i = 0; i < records::kTopTenCount; ++i) lines.push_back("Player              " + std::string(3, ' ') + "100");
  return lines;
}

}  // namespace

class DecorTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before every test function; a folder that failed to be created would make each history
  // window's path meaningless.
  void init() { QVERIFY(m_history.isValid()); }
  void positionsFollowTheDesign_data();
  void positionsFollowTheDesign();
  void withoutThePictureTheSecondDesign_data();
  void withoutThePictureTheSecondDesign();
  void darkDesignTurnsItsIcons();
  void hourglassRunsWhileOpen();
  void fontsFollowTheSettings();
  void topTenAnimationsFollowTheSetting_data();
  void topTenAnimationsFollowTheSetting();
  void frameAnimationStopsAndGoesOn();

 private:
  // Switching WA_DeleteOnClose off, whatever the window sets itself, keeps the unique_ptr the only
  // owner: otherwise closing the window would delete it and the pointer would delete it again.
  std::unique_ptr<HistoryWindow> history(const AuxLook& look) {
    auto window = std::make_unique<HistoryWindow>(nullptr, m_history.path().toStdString(), 0, look);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
  }

  QTemporaryDir m_history;  // no history files: the grid shows its header only
};

// In every row the layout hangs off listTop: decoration at listTop+280, button at listTop+360,
// window height listTop+400, e.g. design 1: 75 gives 355, 435 and 475.
void DecorTest::positionsFollowTheDesign_data() {
  QTest::addColumn<int>("design");
  QTest::addColumn<bool>("dark");
  QTest::addColumn<int>("headerHeight");  // 0: header and rule hidden
  QTest::addColumn<int>("panelTop");
  QTest::addColumn<int>("clientHeight");
  QTest::addColumn<int>("listTop");
  QTest::addColumn<int>("decorationTop");
  QTest::addColumn<int>("buttonTop");
  QTest::newRow("design 1") << 1 << false << 48 << 60 << 475 << 75 << 355 << 435;
  QTest::newRow("design 2") << 2 << false << 64 << 75 << 490 << 90 << 370 << 450;
  QTest::newRow("design 3") << 3 << false << 116 << 121 << 530 << 130 << 410 << 490;
  // Both dark rows expect design 3's figures with the header and rule hidden, whichever design is
  // asked for.
  QTest::newRow("dark") << 2 << true << 0 << 0 << 530 << 130 << 410 << 490;
  QTest::newRow("dark over design 1") << 1 << true << 0 << 0 << 530 << 130 << 410 << 490;
}

void DecorTest::positionsFollowTheDesign() {
  QFETCH(int, design);
  QFETCH(bool, dark);
  QFETCH(int, headerHeight);
  QFETCH(int, panelTop);
  QFETCH(int, clientHeight);
  QFETCH(int, listTop);
  QFETCH(int, decorationTop);
  QFETCH(int, buttonTop);
  // The pack includes the window picture; without it the design falls back, as
  // withoutThePictureTheSecondDesign shows.
  Pack pack(true);
  auto w = history(Look(design, dark, pack.locator));
  w->show();
  QCOMPARE(w->dark(), dark);
  QCOMPARE(w->design(), design);
  QCOMPARE(w->size(), QSize(770, clientHeight));
  QCOMPARE(w->header()->isVisible(), !dark);
  QCOMPARE(w->rule()->isVisible(), !dark);
  // Hidden widgets keep some geometry, but only the visible ones' positions are compared.
  if (!dark) {
    QCOMPARE(w->header()->geometry(), QRect(80, 5, 610, headerHeight));
    QCOMPARE(w->rule()->geometry(), QRect(5, panelTop, 760, 6));
  }
  QCOMPARE(w->fileList()->geometry(), QRect(5, listTop, 180, 265));
  QCOMPARE(w->grid()->geometry(), QRect(200, listTop, 566, 391));
  QCOMPARE(w->decoration()->geometry(), QRect(65, decorationTop, 70, 70));
  QCOMPARE(w->okButton()->geometry(), QRect(5, buttonTop, 180, 30));
  // The grid's bottom is listTop + 391 − 1, 10 pixels above the window's edge, e.g. 465 < 475 in
  // design 1.
  QVERIFY(w->grid()->geometry().bottom() < clientHeight);
}

// Each row lacks the window picture, either with no pack at all or with one built without
// GFormHistory, and every row expects the same plain design 2.
void DecorTest::withoutThePictureTheSecondDesign_data() {
  QTest::addColumn<bool>("packThere");
  QTest::addColumn<int>("design");
  QTest::addColumn<bool>("dark");
  QTest::newRow("no pack, dark") << false << 3 << true;
  QTest::newRow("no pack, design 3") << false << 3 << false;
  QTest::newRow("no pack, design 1") << false << 1 << false;
  QTest::newRow("pack without the picture, dark") << true << 1 << true;
}

void DecorTest::withoutThePictureTheSecondDesign() {
  QFETCH(bool, packThere);
  QFETCH(int, design);
  QFETCH(bool, dark);
  // The pack is always built; the default PackLocator is used in its place when packThere is
  // false.
  Pack pack(false);
  auto w = history(Look(design, dark, packThere ? pack.locator : PackLocator()));
  w->show();
  QCOMPARE(w->design(), 2);
  QVERIFY(!w->dark());
  // 490, 64 and 90 are the height, header height and list top of the "design 2" row of
  // positionsFollowTheDesign.
  QCOMPARE(w->height(), 490);
  QVERIFY(w->header()->isVisible());
  QCOMPARE(w->header()->height(), 64);
  QCOMPARE(w->fileList()->y(), 90);
  QVERIFY(!w->iconTurning());
  auto* ok = qobject_cast<SkinnedButton*>(w->okButton());
  QVERIFY(ok);
  QCOMPARE(ok->scheme(), ButtonScheme::Red);
}

// The button's scheme and text colour are set at construction, before show; the icon timer must
// wait for the window to be exposed.
void DecorTest::darkDesignTurnsItsIcons() {
  Pack pack(true);
  auto w = history(Look(3, true, pack.locator));
  auto* ok = qobject_cast<SkinnedButton*>(w->okButton());
  QVERIFY(ok);
  QCOMPARE(ok->scheme(), ButtonScheme::Cards);
  QCOMPARE(ok->plainTextColour(), DarkGold());
  QVERIFY(!w->iconTurning());
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  QVERIFY(w->iconTurning());
  // Waits, up to QTRY's default timeout, until the timer has moved the icons off their first
  // frame.
  QTRY_VERIFY(w->iconFrame() != 0);
  // Both icons show the frame the timer reached, at x 25 and 697, y 23.
  const int frame = w->iconFrame();
  const QImage picture = w->grab().toImage();
  for (int x : {25, 697}) {
    // (x+1, 24) and (x+46, 69) lie just inside the top-left and bottom-right corners of a 48-pixel
    // icon placed at (x, 23), so the whole icon shows one frame; frame 3, for instance, must read
    // (60, 0, 195).
    QCOMPARE(picture.pixelColor(x + 1, 24), IconColour(frame));
    QCOMPARE(picture.pixelColor(x + 46, 23 + 46), IconColour(frame));
  }
  // Left of the icon the window's own picture shows.
  QCOMPARE(picture.pixelColor(20, 30), QColor(Qt::darkBlue));
  // Hiding stops both timers, the icons' and the decoration's.
  w->hide();
  QVERIFY(!w->iconTurning());
  QVERIFY(!w->decoration()->ticking());
}

// The Options' font faces and sizes reach the file list, the grid and the
// button; the default sizes stay those the window is laid out for.
void DecorTest::fontsFollowTheSettings() {
  // Default fonts with design 2 and no pack give sizes 12, 13 and 22 and rows of 20 pixels, the
  // sizes the layout above is built around.
  AuxLook look = Look(2, false, PackLocator());
  auto plain = history(look);
  QCOMPARE(plain->grid()->font().pixelSize(), 12);
  QCOMPARE(plain->fileList()->font().pixelSize(), 13);
  QCOMPARE(plain->okButton()->font().pixelSize(), 22);
  QCOMPARE(plain->grid()->verticalHeader()->defaultSectionSize(), 20);

  // The second value scales the default size in percent: grid 12 × 150 / 100 = 18, list 13 × 200 /
  // 100 = 26, button 22 × 50 / 100 = 11; an empty face still applies its size.
  look.small = {QStringLiteral("DejaVu Sans"), 150};
  look.fixed = {QStringLiteral("DejaVu Sans Mono"), 200};
  look.large = {QString(), 50};
  auto w = history(look);
  QCOMPARE(w->grid()->font().families().front(), QStringLiteral("DejaVu Sans"));
  QCOMPARE(w->grid()->font().pixelSize(), 18);
  QCOMPARE(w->fileList()->font().families().front(), QStringLiteral("DejaVu Sans Mono"));
  QCOMPARE(w->fileList()->font().pixelSize(), 26);
  QCOMPARE(w->okButton()->font().pixelSize(), 11);
  QVERIFY(w->okButton()->font().bold());
  // A bigger grid font makes taller rows instead of clipped text.
  QVERIFY(w->grid()->verticalHeader()->defaultSectionSize() > QFontMetrics(w->grid()->font()).height());
}

void DecorTest::hourglassRunsWhileOpen() {
  // Held by a QPointer, not a unique_ptr: the test expects Escape to close the window and have it
  // deleted, and the QPointer turns null when that happens.
  QPointer<HistoryWindow> w = new HistoryWindow(nullptr, m_history.path().toStdString(), 0, Look(2, false, PackLocator()));
  FrameAnimation* glass = w->decoration();
  QVERIFY(glass->frameCount() > 1);
  QVERIFY(!glass->ticking());
  w->show();
  QVERIFY(glass->ticking());
  // The frame reached after show; the QTRY below only passes once the timer has moved past it.
  const int start = glass->frame();
  QTRY_VERIFY(glass->frame() != start);
  QTest::keyClick(w, Qt::Key_Escape);
  QTRY_VERIFY(!w);
}

void DecorTest::topTenAnimationsFollowTheSetting_data() {
  QTest::addColumn<bool>("network");
  QTest::addColumn<bool>("animated");
  QTest::newRow("computer club, animated") << false << true;
  QTest::newRow("network club, animated") << true << true;
  QTest::newRow("computer club, still") << false << false;
  QTest::newRow("network club, still") << true << false;
}

// A stack object, so WA_DeleteOnClose is switched off to keep Qt from deleting it.
void DecorTest::topTenAnimationsFollowTheSetting() {
  QFETCH(bool, network);
  QFETCH(bool, animated);
  TopTenWindow top(nullptr, TopTenLines(), network, animated);
  top.setAttribute(Qt::WA_DeleteOnClose, false);
  FrameAnimation* cup = top.cupAnimation();
  FrameAnimation* club = top.clubAnimation();
  QCOMPARE(cup->geometry(), QRect(50, 575, 240, 120));
  QCOMPARE(club->geometry(), QRect(340, 565, 60, 75));
  // The club animation's object name tells which frame set it loaded: GClubG for a network club,
  // GClubF for a computer one.
  QCOMPARE(club->objectName(), network ? QStringLiteral("GClubG") : QStringLiteral("GClubF"));
  top.show();
  QCOMPARE(cup->ticking(), animated);
  QCOMPARE(club->ticking(), animated);
  if (animated) {
    QTRY_VERIFY(cup->frame() != 0 && club->frame() != 0);
  } else {
    // One pass of the event loop gives any pending timer a chance to fire; still animations must
    // stay on frame 0.
    QCoreApplication::processEvents();
    QCOMPARE(cup->frame(), 0);
    QCOMPARE(club->frame(), 0);
  }
  // Hiding stops both animations, whether they were running or not.
  top.hide();
  QVERIFY(!cup->ticking());
  QVERIFY(!club->ticking());
}

void DecorTest::frameAnimationStopsAndGoesOn() {
  QWidget parent;
  // Parented, so the parent deletes it; showing the parent is what starts its timer.
  auto* a = new FrameAnimation(ClubFrames(false), &parent);
  parent.show();
  QVERIFY(a->ticking());
  // Manual advances: three steps from frame 0 give frame 3, which setRunning must keep in both
  // directions.
  for (int i = 0; i < 3; ++i) a->advance();
  a->setRunning(false);
  QVERIFY(!a->ticking());
  QCOMPARE(a->frame(), 3);
  a->setRunning(true);
  QVERIFY(a->ticking());
  QCOMPARE(a->frame(), 3);
  // The last frame wraps to the first.
  for (int i = 3; i < a->frameCount(); ++i) a->advance();
  QCOMPARE(a->frame(), 0);
  // One picture has nothing to run through.
  FrameAnimation single({QPixmap(10, 10)}, &parent);
  single.show();
  QVERIFY(!single.ticking());
}

QTEST_MAIN(DecorTest)
#include "decor_test.moc"
