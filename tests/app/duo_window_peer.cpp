// One copy of the game in a main window that plays a network match the way a
// person would: the menu's network game, the dialog, the waiting window,
// then clicks on the table until the match is over and the table is left.
// Two of these, one hosting and one joining, are two programs playing each
// other. Prints {"role": ..., "deals": n, "match_score": {"1": x, "2": y}}
// and exits 0 when the match was played to its end; 1 otherwise.
//
//   duo_window_peer host PORT [SHOT.png]
//   duo_window_peer guest PORT [SHOT.png]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>

#include "app/duo_session.h"
#include "app/menu_screen.h"
#include "auto_player.h"
#include "presentation/duo_dialog.h"
#include "presentation/peer_wait_dialog.h"
#include "words/word_table.h"

namespace {

int Fail(const char* why) {
  std::fprintf(stderr, "duo_window_peer: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return Fail("usage: duo_window_peer host|guest PORT [SHOT.png]");
  const bool host = qstrcmp(argv[1], "host") == 0;
  const QString port = QString::fromLatin1(argv[2]);
  const QString shot = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

  records::ProgramSettings settings = testing_app::QuietSettings();
  settings.FlySpeed = 6;
  auto parts = testing_app::MakeParts(QDir::tempPath(), settings, std::make_unique<game::ClockRandom>());
  app::Composition& w = *parts;
  w.controller().setTimeFactor(0.05);
  w.window().show();

  QTest::mouseClick(w.window().menu().networkButton(), Qt::LeftButton);
  presentation::DuoDialog* d = w.duo().dialog();
  if (!d) return Fail("no dialog");
  d->nameEdit()->setText(host ? QStringLiteral("Host") : QStringLiteral("Guest"));
  if (!host) QTest::mouseClick(d->fields().guestItem(), Qt::LeftButton);
  d->fields().portEdit()->setText(port);

  QElapsedTimer clock;
  clock.start();
  const game::MatchDriver& driver = w.controller().driver();
  // Connect; the guest tries again while nobody listens yet.
  for (;;) {
    if (clock.elapsed() > 20000) return Fail("no connection");
    if (!w.duo().active()) QTest::mouseClick(d->okButton(), Qt::LeftButton);
    presentation::PeerWaitDialog* wait = w.duo().waitWindow();
    if (!wait) return Fail(d->message().toLocal8Bit().constData());
    if (host && wait->okButton()->isEnabled()) {
      QTest::mouseClick(wait->okButton(), Qt::LeftButton);
      break;
    }
    if (!host && driver.phase() != game::Phase::Idle) break;
    if (!host && wait->firstLine() == words::Text(words::WaitNoGames)) {
      QTest::mouseClick(wait->cancelButton(), Qt::LeftButton);
      QTest::qWait(200);
      continue;
    }
    QTest::qWait(20);
  }

  testing_app::AutoPlayer player(w);
  clock.restart();
  bool shotTaken = false;
  while (!driver.state().matchOver || driver.phase() != game::Phase::Idle) {
    if (w.duo().errorBox()) return Fail(w.duo().errorBox()->text().toLocal8Bit().constData());
    if (clock.elapsed() > 240000) return Fail("the match stalled");
    if (!shotTaken && !shot.isEmpty() && driver.state().dealNumber == 6 && driver.phase() == game::Phase::Play) {
      w.window().grab().save(shot);
      shotTaken = true;
    }
    if (!player.step(testing_app::Input::Mouse)) QTest::qWait(2);
  }
  const game::MatchState& s = driver.state();
  int deals = 0;
  for (int deal = 1; deal <= game::kDealsPerMatch; ++deal) deals += s.sheet.played(deal) ? 1 : 0;
  std::printf("{\"role\": \"%s\", \"deals\": %d, \"match_score\": {\"1\": %d, \"2\": %d}}\n",
              host ? "host" : "guest", deals, s.score[1], s.score[2]);
  QTest::qWait(300);
  if (w.duo().errorBox()) return Fail("a box after the last deal");
  return deals == game::kDealsPerMatch ? 0 : 1;
}
