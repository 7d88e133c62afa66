// The main menu at rest and the start screen before it: the decoration asks
// to repaint only the pieces whose look changes (cards while they turn,
// lights at their phase changes, the clock separator), never the whole
// menu under it; the start screen lasts as long as loading and no longer,
// and a click still ends it.
#include <QPaintEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <vector>

#include "app/composition.h"
#include "app/main_window.h"
#include "app/menu_decor.h"
#include "app/menu_screen.h"
#include "app/settings_store.h"
#include "app/start_screen.h"
#include "presentation/club_menu.h"
#include "presentation/layout.h"

namespace {

// The regions of the paint events a widget receives.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* watched) { watched->installEventFilter(this); }
  std::vector<QRegion> regions;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
};

qint64 Area(const QRegion& region) {
  qint64 area = 0;
  for (const QRect& r : region) area += qint64(r.width()) * r.height();
  return area;
}

std::unique_ptr<app::Composition> MakeProgram(const QString& folder) {
  records::ProgramSettings settings;
  settings.SoundOn = false;
  settings.MusicOn = false;
  auto store = std::make_unique<app::SettingsStore>(folder);
  store->adopt(settings);
  return std::make_unique<app::Composition>(std::move(store), std::make_unique<game::SeededRandom>(7));
}

bool ShowsMenu(app::Composition& program) {
  return program.window().menu().isVisible() && !program.window().startScreen()->isVisible();
}

}  // namespace

class MenuScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void decorationRepaintsOnlyWhatChanges() {
    struct Case {
      int windowSize;
      bool animated;
    };
    for (const Case c : {Case{1, true}, Case{1, false}, Case{5, true}, Case{5, false}}) {
      const QString name = QStringLiteral("size %1, cards %2").arg(c.windowSize).arg(c.animated ? "on" : "off");
      // A plain widget stands for the menu so that size 5 fits any screen.
      QWidget menu;
      const presentation::ScaleModel scale = presentation::ScaleForWindowSize(c.windowSize, QSize(1920, 1150));
      menu.setFixedSize(scale.client());
      auto* decor = new app::MenuDecor(&menu);
      decor->setScale(scale, c.windowSize);
      decor->setAnimated(c.animated);
      QCOMPARE(decor->clocksShown(), c.windowSize == 5);
      menu.show();
      QVERIFY(QTest::qWaitForWindowExposed(&menu));
      QTest::qWait(50);
      PaintLog decorPaints(decor);
      PaintLog menuPaints(&menu);
      const int phase = decor->lightPhase();
      // Long enough for several light phases and two separator changes. The
      // six phases come round again after 1.2 s, so a late wake-up could find
      // the first phase back: watch for a change while waiting.
      bool lightsMoved = false;
      QElapsedTimer waited;
      waited.start();
      while (waited.elapsed() < 1100) {
        QTest::qWait(20);
        lightsMoved = lightsMoved || decor->lightPhase() != phase;
      }
      QVERIFY2(lightsMoved, qPrintable(name));
      QVERIFY2(!decorPaints.regions.empty(), qPrintable(name));
      const qint64 window = qint64(scale.clientWidth) * scale.clientHeight;
      QRegion all;
      for (const QRegion& r : decorPaints.regions) {
        // Two card boxes and six lights are well under a tenth of the window.
        QVERIFY2(Area(r) * 10 < window, qPrintable(name + QStringLiteral(": %1 of %2").arg(Area(r)).arg(window)));
        all += r;
      }
      for (const QRegion& r : menuPaints.regions) QVERIFY2(Area(r) * 10 < window, qPrintable(name));
      // The plaques' middles with their suits are never repainted at rest.
      const QPoint suit(scale.left(20, 100) + scale.scaled(50), scale.top(30, 185) + scale.scaled(120));
      QVERIFY2(!all.contains(suit), qPrintable(name));
      if (!c.animated) {
        // Lights every 200 ms and the separator every 500 ms: a handful
        // of repaints a second, not one per 20 ms tick.
        QVERIFY2(decorPaints.regions.size() <= 12,
                 qPrintable(name + QStringLiteral(": %1 paints").arg(decorPaints.regions.size())));
      }
      if (c.windowSize == 5) {
        // The clock's separator blinks: its place is repainted.
        const QPoint separator(scale.left(125, 115) + qRound(58 * scale.k), scale.top(30, 64) + qRound(34 * scale.k));
        QVERIFY2(all.contains(separator), qPrintable(name));
      }
    }
  }

  void networkGameStaysOnTheNewPlayerLine() {
    // Full screen stretches heights and sizes differently; a font or design
    // change re-styles the menu without moving its buttons.
    app::MenuScreen menu;
    presentation::ClubMenu club(&menu, menu.newPlayerButton());
    menu.show();
    for (const QSize client : {QSize(760, 500), QSize(1920, 1050), QSize(1280, 1000)}) {
      const presentation::ScaleModel scale = presentation::ScaleForWindowSize(2, client);
      menu.setScale(scale);
      club.setScale(scale);
      const QRect newPlayer = menu.newPlayerButton()->geometry();
      QCOMPARE(menu.networkButton()->y(), newPlayer.y());
      QCOMPARE(menu.networkButton()->height(), newPlayer.height());
      QVERIFY(menu.networkButton()->x() >= newPlayer.right());
      menu.setButtonFont(QStringLiteral("DejaVu Serif"), 18);
      menu.setDesign(1);
      QCOMPARE(menu.newPlayerButton()->geometry(), newPlayer);
      QCOMPARE(menu.networkButton()->y(), newPlayer.y());
      menu.setDesign(0);
    }
  }

  void startScreenEndsOnceLoaded() {
    QTemporaryDir dir;
    auto program = MakeProgram(dir.path());
    program->start();
    app::StartScreen* start = program->window().startScreen();
    QVERIFY(start);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsMenu(*program), 5000);
    // Everything was loaded before the window showed: the start screen is
    // painted and gives way on its next ticks, not after a fixed time
    // (75 ticks of 20 ms).
    QVERIFY2(start->tick() < 20, qPrintable(QString::number(start->tick())));
  }

  void slowLoadKeepsTheStartScreen() {
    QTemporaryDir dir;
    auto program = MakeProgram(dir.path());
    app::MainWindow& window = program->window();
    window.showStartScreen();
    window.show();
    // Loading still going on: the start screen stays and keeps moving.
    QTest::qWait(1800);
    app::StartScreen* start = window.startScreen();
    QVERIFY(start->isVisible());
    const int ticks = start->tick();
    QVERIFY(ticks > 10);
    window.startupLoaded();
    QTRY_VERIFY_WITH_TIMEOUT(ShowsMenu(*program), 5000);
    QVERIFY(start->tick() - ticks < 20);
  }

  void clickEndsTheStartScreen() {
    QTemporaryDir dir;
    auto program = MakeProgram(dir.path());
    program->window().showStartScreen();
    program->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&program->window()));
    QVERIFY(program->window().startScreen()->isVisible());
    QTest::mouseClick(program->window().startScreen(), Qt::LeftButton);
    QVERIFY(ShowsMenu(*program));
  }
};

QTEST_MAIN(MenuScreenTest)
#include "menu_screen_test.moc"
