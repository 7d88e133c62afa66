// Screenshot tool (not a test): plays a whole match with the mouse and saves
// pictures of the screen at telling moments. Run it under a virtual X server:
//   xvfb-run -a -s "-screen 0 1600x1200x24" table_shots SIZE OUTDIR [LANGUAGE [name NAME]]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <set>

#include "auto_player.h"
#include "presentation/rules_dialog.h"
#include "presentation/cycle_result_dialog.h"
#include "words/word_table.h"

// argv[4] picks the mode: "end" shows the end-of-cycle window alone, "help" plays into deal 3 and
// grabs the help views, and anything else (including "name") plays the whole match on a timer.
// Every file name starts with SIZE, so 800 gives 800_a_menu.png, and runs at several sizes can
// share OUTDIR.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 3) {
    fprintf(stderr, "usage: table_shots SIZE OUTDIR [LANGUAGE]\n");
    return 2;
  }
  const int size = QString(argv[1]).toInt();
  const QString out = QString::fromLocal8Bit(argv[2]);
  // The mode checks below read argv[4], so a mode word only works with a LANGUAGE number given
  // before it.
  if (argc > 3) words::SetLanguage(QString(argv[3]).toInt());
  QDir().mkpath(out);

  records::ProgramSettings settings = testing_app::QuietSettings();
  settings.WindowSize = size;
  settings.FlySpeed = 5;
  // The same seed, 11, is used for the deals and for the computer player, so every run plays the
  // same match and the moments caught below come up again.
  auto parts = testing_app::MakeParts(QDir::tempPath(), settings, std::make_unique<game::SeededRandom>(11));
  app::Composition& window = *parts;
  window.controller().computer().setRandomSeed(11);
  window.window().show();
  testing_app::AutoPlayer player(window);
  // "end N": show the end-of-cycle window for place N instead of a match.
  if (argc > 5 && QString(argv[4]) == QStringLiteral("end")) {
    // The scale factor is clamped to the range 1.0 to 1.5, so a window scale of 2.0 draws the
    // dialog at 1.5.
    auto* end = new presentation::CycleResultDialog(&window.window(), false, std::clamp(window.window().scale().k, 1.0, 1.5));
    end->showResult(QString(argv[5]).toInt(), 420, presentation::EndTitle::Master);
    // The 800 ms delay lets the dialog paint before the whole screen is grabbed and the event loop
    // is left.
    QTimer::singleShot(800, [&] {
      QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/%1_end%2.png").arg(size).arg(argv[5]));
      application.exit(0);
    });
    return application.exec();
  }

  // "help": the last trick, a hint and the rules page in the middle of deal 3.
  if (argc > 4 && QString(argv[4]) == QStringLiteral("help")) {
    const game::MatchDriver& d = window.controller().driver();
    presentation::TableWidget& table = window.window().table();
    auto shot = [&](const QString& name) {
      QTest::qWait(600);
      QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/%1_help_%2.png").arg(size).arg(name));
    };
    window.controller().startMatch(QStringLiteral("Anna"));
    QElapsedTimer clock;
    clock.start();
    // Steps until deal 3 with the user to play and a taken trick to show, giving up after 60 s; a
    // step that does nothing waits 5 ms.
    while (!(d.state().dealNumber == 3 && d.userMayPlay() && table.hasLastTrick()) && clock.elapsed() < 60000)
      if (!player.step(testing_app::Input::Mouse)) QTest::qWait(5);
    shot(QStringLiteral("tab"));
    // Reseeding the hint computer keeps the suggested card the same from run to run; the wait for
    // its answer shares the same clock, with a 90 s limit.
    window.controller().hintComputer().setRandomSeed(11);
    window.controller().requestHint();
    while (window.controller().hintPending() && clock.elapsed() < 90000) QTest::qWait(20);
    // The last trick and the hint go into one picture, and the trick is hidden again before the
    // rules page is shown.
    table.showLastTrick(0);
    shot(QStringLiteral("lasttrick_hint"));
    table.hideLastTrick();
    window.window().showRules();
    shot(QStringLiteral("rules"));
    return 0;
  }

  // taken holds the names already saved, pending holds the one picture waiting to be grabbed, and
  // since times that wait; due refuses a saved name and refuses any name while another waits.
  std::set<QString> taken;
  QString pending;
  QElapsedTimer since;
  auto due = [&](const QString& name) {
    if (taken.count(name) || !pending.isEmpty()) return false;
    pending = name;
    since.start();
    return true;
  };
  QTimer tick;
  tick.setInterval(30);
  // Each 30 ms tick either saves the pending picture after a 500 ms settle, or checks the moments
  // below in order and, if none applies, lets the auto player make one move; a due picture returns
  // early, so play pauses while it waits.
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!pending.isEmpty()) {
      if (since.elapsed() < 500) return;
      QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/%1_%2.png").arg(size).arg(pending));
      taken.insert(pending);
      pending.clear();
      return;
    }
    auto& c = window.controller();
    const auto& d = c.driver();
    const int deal = d.state().dealNumber;
    if (!taken.count(QStringLiteral("a_menu"))) {
      due(QStringLiteral("a_menu"));
      return;
    }
    // Whenever the match is idle and the password dialog is hidden, a new player is started; in
    // "name" mode the given name is typed into that dialog.
    if (d.phase() == game::Phase::Idle && !window.club().passwordDialog()->isVisible()) {
      window.club().newPlayer();
      if (argc > 5 && QString(argv[4]) == QStringLiteral("name"))
        window.club().passwordDialog()->nameEdit()->setText(QString::fromLocal8Bit(argv[5]));
      return;
    }
    if (c.bidDialog()->isVisible() && deal == 1 && due(QStringLiteral("b_bid1"))) return;
    if (c.bidDialog()->isVisible() && deal == 2 && due(QStringLiteral("b_bid2"))) return;
    if (c.bidDialog()->isVisible() && deal == 9 && due(QStringLiteral("f_bid9_dark"))) return;
    if (c.sixDialog()->isVisible() && due(QStringLiteral("g_six"))) return;
    // With four cards in hand in deal 6, two Right presses move the keyboard focus to the second
    // card before the picture is taken.
    if (deal == 6 && d.phase() == game::Phase::Play && d.playerToPlay() == 2 && !d.busy() &&
        d.state().hand[2].count == 4 && due(QStringLiteral("c_play6"))) {
      // Show the keyboard focus on the second card.
      QTest::keyClick(&window.window().table(), Qt::Key_Right);
      QTest::keyClick(&window.window().table(), Qt::Key_Right);
      return;
    }
    // Clicks the first card the table refuses and then marks the picture due, so the 500 ms settle
    // shows the refusal; this happens once per run.
    if (!taken.count(QStringLiteral("c_refused")) && d.phase() == game::Phase::Play && d.playerToPlay() == 2 &&
        !d.busy() && !d.state().leadCard.isEmpty()) {
      // A refused card: its hint under the middle of the table.
      for (int slot = 1; slot <= d.state().hand[2].count; ++slot) {
        if (d.userMayPlay(slot)) continue;
        QTest::mouseClick(&window.window().table(), Qt::LeftButton, {}, player.cardPoint(slot));
        due(QStringLiteral("c_refused"));
        return;
      }
    }
    if (deal == 7 && d.phase() == game::Phase::TrickComplete && !d.busy() && due(QStringLiteral("d_trick7"))) return;
    if (deal == 8 && d.phase() == game::Phase::AwaitingNextDeal && due(QStringLiteral("e_result7"))) return;
    if (c.scoreSheet()->isVisible() && d.phase() == game::Phase::MatchOver && due(QStringLiteral("h_sheet"))) return;
    // The first tick at match over grabs i_end; the next one presses exit and leaves the event
    // loop.
    if (d.phase() == game::Phase::MatchOver && !c.scoreSheet()->isVisible()) {
      if (due(QStringLiteral("i_end"))) return;
      // Hand the match over first: the window asks before a match is lost.
      QTest::mouseClick(window.window().table().exitButton(), Qt::LeftButton);
      application.exit(0);
      return;
    }
    player.step(testing_app::Input::Mouse);
  });
  tick.start();
  return application.exec();
}
