// The table's helpers: automatic trick collection, the last trick, the hint
// and the rules page with its one-time pointer.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <functional>

#include "app/options_window.h"
#include "auto_player.h"
#include "computer/player.h"
#include "game/rules.h"
#include "presentation/rules_dialog.h"
#include "words/rules_text.h"
#include "words/word_table.h"

using testing_app::AutoPlayer;
using testing_app::Input;
using testing_app::MakeTestWindow;

namespace {

void StartMatch(app::Composition& w) {
  w.controller().startMatch(QStringLiteral("Anna"));
  QVERIFY(w.window().table().isVisible());
}

// Steps the auto player until `done` holds, never pressing the action button
// while a trick waits when `leaveTricks` is set; false on a stall.
bool PlayUntil(app::Composition& w, const std::function<bool()>& done, bool leaveTricks = false) {
  AutoPlayer player(w);
  const game::MatchDriver& d = w.controller().driver();
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 60000) return false;
    if (leaveTricks && d.phase() == game::Phase::TrickComplete) {
      QTest::qWait(2);
      continue;
    }
    if (!player.step(Input::Mouse)) QTest::qWait(1);
  }
  return true;
}

}  // namespace

class TableHelpTest : public QObject {
  Q_OBJECT
 private slots:
  void autoCollectFollowsTheOptionsWindow();
  void lastTrickIsKeptShownAndCleared();
  void hintFramesALegalCardOfTheUser();
  void rulesOpenInTheLanguageInForce();
  void firstStartPointsToTheRulesOnce();
};

void TableHelpTest::autoCollectFollowsTheOptionsWindow() {
  auto w = MakeTestWindow(8);
  const game::MatchDriver& d = w->controller().driver();
  QVERIFY(!d.autoCollect());
  w->openOptions();
  app::OptionsWindow* options = w->optionsWindow();
  QVERIFY(options);
  QVERIFY(!options->autoCollectBox()->isChecked());
  options->autoCollectBox()->click();
  QVERIFY(w->settings().values().AutoCollect);
  QVERIFY(d.autoCollect());
  options->close();

  StartMatch(*w);
  // Three deals (six tricks) without a single press of Ok.
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 4; }, true));

  // Off again: the trick waits for the button.
  w->settings().set(&records::ProgramSettings::AutoCollect, false);
  QVERIFY(PlayUntil(*w, [&] { return d.phase() == game::Phase::TrickComplete; }));
  QTest::qWait(100);
  QCOMPARE(d.phase(), game::Phase::TrickComplete);
  QVERIFY(w->window().table().actionButton()->isEnabled());
}

void TableHelpTest::lastTrickIsKeptShownAndCleared() {
  auto w = MakeTestWindow(5);
  StartMatch(*w);
  app::MatchController& c = w->controller();
  const game::MatchDriver& d = c.driver();
  presentation::TableWidget& table = w->window().table();
  QAction* key = w->window().popupActions().lastTrick;
  QCOMPARE(key->shortcut(), QKeySequence(Qt::Key_L));

  // Deal 2 (two tricks): nothing to show before its first trick is taken.
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 2 && d.phase() == game::Phase::Play; }));
  QVERIFY(!table.hasLastTrick());
  key->trigger();
  QVERIFY(!table.lastTrickShown());

  QVERIFY(PlayUntil(*w, [&] { return d.phase() == game::Phase::TrickComplete; }));
  const game::CardCode opponents = table.tableCard(1), users = table.tableCard(2);
  const int winner = game::TurnPlayer(d.state().turn);
  QVERIFY(PlayUntil(*w, [&] { return d.phase() == game::Phase::Play && !d.busy(); }));
  QVERIFY(table.hasLastTrick());
  QCOMPARE(table.lastTrickCard(1), opponents);
  QCOMPARE(table.lastTrickCard(2), users);
  QCOMPARE(table.lastTrickWinner(), winner);

  // The key shows it for a while.
  key->trigger();
  QVERIFY(table.lastTrickShown());
  QTRY_VERIFY_WITH_TIMEOUT(!table.lastTrickShown(), 5000);
  // The tab shows it while the button is held.
  const QPoint tab = table.lastTrickTabRect().center() + QPoint(table.lastTrickTabRect().width() / 2 - 6, 0);
  QTest::mousePress(&table, Qt::LeftButton, {}, tab);
  QVERIFY(table.lastTrickShown());
  QTest::mouseRelease(&table, Qt::LeftButton, {}, tab);
  QVERIFY(!table.lastTrickShown());
  // No card was played by the press.
  QCOMPARE(int(d.state().hand[2].count), 1);

  // A new deal starts without one.
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 3 && d.phase() == game::Phase::Bidding; }));
  QVERIFY(!table.hasLastTrick());
}

void TableHelpTest::hintFramesALegalCardOfTheUser() {
  auto w = MakeTestWindow(6);
  app::MatchController& c = w->controller();
  game::MatchDriver& d = c.driver();
  presentation::TableWidget& table = w->window().table();
  c.hintComputer().setRandomSeed(6);
  // Not before the user's turn.
  QCOMPARE(c.requestHint(), app::MatchController::HintRequest::NotNow);
  StartMatch(*w);
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 4 && d.userMayPlay(); }));

  QSignalSpy shown(&c, &app::MatchController::hintShown);
  w->window().popupActions().hint->trigger();
  QVERIFY(c.hintPending());
  QVERIFY(shown.wait(30000));
  const game::CardCode hint = table.hintCard();
  QVERIFY(!hint.isEmpty());
  QCOMPARE(shown.at(0).at(0).value<game::CardCode>(), hint);
  const int slot = game::FindSlot(d.state().hand[2], hint);
  QVERIFY(slot > 0);
  QVERIFY(d.userMayPlay(slot));
  // The keyboard's focus is on it: Enter plays the suggestion.
  QCOMPARE(table.focusedSlot(), slot);
  const int cardsBefore = d.state().hand[2].count;
  QTest::keyClick(&table, Qt::Key_Return);
  if (c.sixDialog()->isVisible()) AutoPlayer(*w).step(Input::Mouse);  // the six is declared first
  QCOMPARE(int(d.state().hand[2].count), cardsBefore - 1);
  QVERIFY(table.hintCard().isEmpty());

  // Asked and then overtaken by a played card: the late answer is dropped.
  QVERIFY(PlayUntil(*w, [&] { return d.userMayPlay() && d.state().hand[2].count >= 2; }));
  QCOMPARE(c.requestHint(), app::MatchController::HintRequest::Asked);
  AutoPlayer(*w).step(Input::Mouse);
  if (c.sixDialog()->isVisible()) AutoPlayer(*w).step(Input::Mouse);
  QVERIFY(!c.hintPending());
  QTest::qWait(200);
  QVERIFY(table.hintCard().isEmpty());

  // Never in a network game.
  d.setMode(game::GameMode::DuoHost);
  QCOMPARE(c.requestHint(), app::MatchController::HintRequest::NotInNetworkGame);
  d.setMode(game::GameMode::Computer);
}

void TableHelpTest::rulesOpenInTheLanguageInForce() {
  auto w = MakeTestWindow(2);
  QAction* rules = w->window().popupActions().rules;
  QCOMPARE(rules->shortcut(), QKeySequence(Qt::Key_F1));
  QVERIFY(rules->isEnabled());
  for (int language : {words::English, words::Russian, words::Japanese}) {
    w->settings().set(&records::ProgramSettings::Language, language);
    rules->trigger();
    presentation::RulesDialog* dialog = w->window().rulesWindow();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!dialog->isModal());
    const QString shown = dialog->page()->toPlainText();
    // The page opens with the deck's paragraph in that language, bold markup
    // rendered.
    const QString opening = words::RulesText(language).section(QLatin1String("**"), 1, 1);
    QVERIFY(!opening.isEmpty());
    QVERIFY2(shown.startsWith(opening), qPrintable(shown.left(40)));
    QCOMPARE(dialog->windowTitle(), words::Text(words::MenuRules));
    dialog->close();
  }
  w->settings().set(&records::ProgramSettings::Language, 0);
}

void TableHelpTest::firstStartPointsToTheRulesOnce() {
  QTemporaryDir folder;
  app::PrepareClubFiles(folder.path(), false);
  auto store = std::make_unique<app::SettingsStore>(folder.path());
  records::ProgramSettings settings = testing_app::QuietSettings();
  store->adopt(settings);
  app::SettingsStore& kept = *store;
  app::Composition w(std::move(store), std::make_unique<game::SeededRandom>(1));
  w.start();
  QTRY_VERIFY_WITH_TIMEOUT(w.window().rulesPointer() && w.window().rulesPointer()->isVisible(), 15000);
  QVERIFY(kept.values().RulesHintShown);
  QVERIFY(w.window().rulesPointer()->text().contains(QStringLiteral("F1")));
  // Its "Rules" button opens the page.
  QAbstractButton* open = nullptr;
  for (QAbstractButton* b : w.window().rulesPointer()->buttons())
    if (b->text() == words::Text(words::MenuRules)) open = b;
  QVERIFY(open);
  open->click();
  QVERIFY(w.window().rulesWindow() && w.window().rulesWindow()->isVisible());
  w.window().rulesWindow()->close();
  QTRY_VERIFY(!w.window().rulesPointer());

  // Back at the menu later: not again.
  w.controller().startMatch(QStringLiteral("Anna"));
  w.controller().abandonMatch();
  QTest::qWait(50);
  QVERIFY(!w.window().rulesPointer());
  // And a start with the mark stored does not point either.
  records::ProgramSettings again = settings;
  again.RulesHintShown = true;
  auto store2 = std::make_unique<app::SettingsStore>(folder.path());
  store2->adopt(again);
  app::Composition w2(std::move(store2), std::make_unique<game::SeededRandom>(1));
  w2.start();
  QTest::qWait(300);
  QVERIFY(!w2.window().rulesPointer());
}

QTEST_MAIN(TableHelpTest)
#include "table_help_test.moc"
