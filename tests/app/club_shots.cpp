// Screenshot tool (not a test): the main menu with a club, the player dialog,
// the top ten and the history window. Run it under a virtual X server:
//   xvfb-run -a -s "-screen 0 1600x1200x24" club_shots OUTDIR [LANGUAGE [SIZE]]
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/club_session.h"
#include "app/main_window.h"
#include "auto_player.h"
#include "app/menu_screen.h"
#include "presentation/club_menu.h"
#include "presentation/player_dialog.h"
#include "presentation/history_window.h"
#include "presentation/top_ten_window.h"
#include "records/club.h"
#include "game/cp1251.h"
#include "records/history.h"
#include "words/word_table.h"

namespace {

// Reads the club file that main has just installed with PrepareClubFiles, then overwrites the
// first four member lines and the five top-ten lines that follow the members. It refreshes the
// checksum and writes every line back with CRLF endings. Dereferencing ReadClub's result relies on
// that file being present and readable.
void WriteClub(const std::filesystem::path& path) {
  records::ClubLines lines = *records::ReadClub(path);
  // Parallel arrays indexed by i, one entry per member: positive, zero and negative ratings and
  // scores, and one name that fills all twenty columns of the name field.
  const char* names[] = {"Anna", "Maximilian-Alexander", "Boris", "Vera"};
  const double ratings[] = {3.75, 1.5, 0.25, -0.5};
  const int matches[] = {47, 12, 30, 3};
  const int scores[] = {120, -35, 0, -60};
  // Names are converted with ToCp1251 before BuildMemberLine, so the member lines hold CP1251
  // bytes. Every member gets the encoding of the empty password.
  for (int i = 0; i < 4; ++i)
    lines[i] = records::BuildMemberLine(game::ToCp1251(names[i]), ratings[i], matches[i], scores[i],
                                        records::EncodePassword(""));
  // Each top-ten line is the name padded with spaces to 20 characters, then the score
  // right-aligned in six columns. For example, "Gleb" gets 16 spaces and 415 gets three leading
  // spaces, giving a 26-character line; "Maximilian-Alexander" is already 20 characters long and
  // is left as it is.
  const char* top[] = {"Anna", "Gleb", "Maximilian-Alexander", "Dina", "Boris"};
  const int topScores[] = {640, 415, 230, 95, 20};
  for (int i = 0; i < 5; ++i) {
    std::string name = top[i];
    name.resize(20, ' ');
    const std::string score = std::to_string(topScores[i]);
    lines[records::kMemberCount + i] = name + std::string(6 - score.size(), ' ') + score;
  }
  // The checksum is recomputed after the last change to the lines; startRefusesABrokenClub shows
  // that a club whose checksum disagrees is refused at start-up.
  records::UpdateClubChecksum(lines);
  QFile file(QString::fromStdString(path.string()));
  file.open(QIODevice::WriteOnly);
  for (const std::string& l : lines) file.write(QByteArray::fromStdString(l + "\r\n"));
}

// Saves six histories of one entry each, one SaveHistory call per entry, each with its own time.
// The day rises every third entry and the minute by seven per entry, so entry 4 falls one day
// after entry 0, at 14:33. The rating is result / 20, so 85 gives 4.25.
void WriteHistory(const std::filesystem::path& folder) {
  const char* names[] = {"Anna", "Boris", "Anna/Peer", "Vera", "Maximilian-Alexander", "Anna"};
  const int results[] = {25, -120, 40, 0, 85, -15};
  const std::uint8_t kinds[] = {0, 0, 3, 1, 2, 0};
  for (int i = 0; i < 6; ++i) {
    records::HistoryEntry e;
    e.player = names[i];
    e.result = results[i];
    e.rating = results[i] / 20.0;
    e.gameKind = kinds[i];
    records::DateTime t{2026, 12, 10 + i / 3, 14, 5 + i * 7, 0};
    records::SaveHistory(folder, {e}, t);
  }
}

}  // namespace

// Installs a club in a temporary folder, fills it, and shows the window. A 700 ms timer then runs
// the steps one at a time, taking screenshots in between, and finally plays and records one deal
// as a GIF before exiting.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2) {
    fprintf(stderr, "usage: club_shots OUTDIR [LANGUAGE [SIZE]]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  // LANGUAGE and SIZE are read with toInt, so text that is not a number gives 0.
  if (argc > 2) words::SetLanguage(QString(argv[2]).toInt());
  QDir().mkpath(out);
  // The temporary folder, with its club, history and GIF folder, is removed when main returns;
  // that is why the GIF is copied into OUTDIR before the exit.
  QTemporaryDir dir;
  app::PrepareClubFiles(dir.path(), false);
  const std::filesystem::path folder(dir.path().toStdString());
  WriteClub(records::ClubFilePath(folder, false));
  WriteHistory(folder);

  records::ProgramSettings settings = testing_app::QuietSettings();
  // SIZE is written into the settings before MakeParts builds the window, so the window starts at
  // that size.
  if (argc > 3) settings.WindowSize = QString(argv[3]).toInt();
  auto parts = testing_app::MakeParts(dir.path(), settings, nullptr);
  app::Composition& window = *parts;
  window.window().show();

  // Tries the `import` tool on the root window first. If it cannot start or exits non-zero, the
  // screen is grabbed through Qt instead. The letter prefixes of the names keep the files sorted
  // in step order.
  auto shot = [&](const QString& name) {
    const QString file = out + QStringLiteral("/club_%1.png").arg(name);
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}) != 0)
      QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  };
  // Only the last step sets this flag; the play timer checks it, so the AutoPlayer stays idle
  // while the screenshots are taken.
  bool playing = false;
  // One step runs per tick, and each depends on the window state left by the one before it. A shot
  // step follows each action, so the window has 700 ms to settle before the picture.
  const std::vector<std::function<void()>> steps = {
      [&] { shot(QStringLiteral("a_menu")); },
      [&] { QTest::mouseClick(window.window().clubMenu().row(2), Qt::LeftButton); },
      [&] {
        // The stored password is the empty one, so "abc" is refused; the dialog stays open with
        // its message for the next shot.
        window.club().passwordDialog()->passwordEdit()->setText(QStringLiteral("abc"));
        QTest::mouseClick(window.club().passwordDialog()->okButton(), Qt::LeftButton);
      },
      [&] { shot(QStringLiteral("b_dialog_member")); },
      [&] {
        // The member dialog is dismissed first, so that newPlayer opens the dialog for a new
        // player.
        window.club().passwordDialog()->reject();
        window.club().newPlayer();
      },
      [&] {
        // A name longer than the club keeps, pasted in.
        window.club().passwordDialog()->nameEdit()->selectAll();
        // selectAll makes the typed name replace the default one instead of being appended to it.
        QTest::keyClicks(window.club().passwordDialog()->nameEdit(), QStringLiteral("Maximilian Wolfgang-Amadeus Ott"));
        // The two passwords differ, and Ok is not pressed, so the shot shows the fields exactly as
        // they were filled.
        window.club().passwordDialog()->passwordEdit()->setText(QStringLiteral("abcd"));
        window.club().passwordDialog()->repeatEdit()->setText(QStringLiteral("abc"));
      },
      [&] { shot(QStringLiteral("c_dialog_new")); },
      [&] {
        window.club().passwordDialog()->reject();
        // The mode button switches the club rows from scores to ratings, as modeSwitchesTheRows
        // checks.
        QTest::mouseClick(window.window().clubMenu().modeButton(), Qt::LeftButton);
      },
      [&] { shot(QStringLiteral("d_menu_ratings")); },
      [&] { QTest::mouseClick(window.window().clubMenu().topTenButton(), Qt::LeftButton); },
      [&] { shot(QStringLiteral("e_top_ten")); },
      [&] {
        // Each window is closed in the same step that opens the next, so no shot shows two of
        // them.
        window.club().topTenWindow()->close();
        QTest::mouseClick(window.window().clubMenu().historyButton(), Qt::LeftButton);
      },
      [&] { shot(QStringLiteral("f_history")); },
      [&] {
        window.club().historyWindow()->close();
        // One deal recorded as a GIF.
        window.settings().update([](records::ProgramSettings& s) {
          s.SaveGif = true;
          s.GifDelay = 100;
        });
        // The new-player dialog is accepted with the values it opens with, which starts a match
        // that the GIF settings above now record.
        window.club().newPlayer();
        QTest::mouseClick(window.club().passwordDialog()->okButton(), Qt::LeftButton);
        playing = true;
      },
  };
  // Index of the next step to run; once every step has run, each tick only checks whether a GIF
  // has been saved.
  std::size_t next = 0;
  QTimer tick;
  tick.setInterval(700);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (next < steps.size()) {
      steps[next++]();
      return;
    }
    // savedGifs stays empty until a finished deal has been written, so the tool exits only once
    // there is a file to copy.
    if (!window.recorder().savedGifs().empty()) {
      const std::filesystem::path gif = window.recorder().savedGifs().front();
      QFile::copy(QString::fromStdString(gif.string()), out + QStringLiteral("/club_g_deal1.gif"));
      // quit() would ask the window, which asks before leaving a match.
      QCoreApplication::exit(0);
    }
  });
  tick.start();
  // The AutoPlayer answers with mouse input every 20 ms.
  testing_app::AutoPlayer player(window);
  QTimer play;
  play.setInterval(20);
  QObject::connect(&play, &QTimer::timeout, [&] {
    // The player stops stepping once deal 2 begins, so the match does not run on while the
    // recorder finishes deal 1's GIF.
    if (playing && window.controller().driver().state().dealNumber < 2) player.step(testing_app::Input::Mouse);
  });
  play.start();
  // exec returns the code passed to QCoreApplication::exit, which is 0 once the GIF is copied.
  return application.exec();
}
