// The club and the history as a person meets them in the main window: a new
// player's match ends with his club row and a history line, members sign in
// with their password, an abandoned match costs the member his row, and the
// start-up check refuses a damaged club.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/club_session.h"
#include "app/deal_recorder.h"
#include "app/settings_store.h"
#include "app/menu_screen.h"
#include "auto_player.h"
#include "presentation/club_menu.h"
#include "presentation/cycle_result_dialog.h"
#include "presentation/history_window.h"
#include "presentation/player_dialog.h"
#include "presentation/score_sheet_dialog.h"
#include "presentation/top_ten_window.h"
#include "presentation/frame_animation.h"
#include "records/atomic_file.h"
#include "records/club.h"
#include "records/gif_recorder.h"
#include "game/cp1251.h"
#include "records/history.h"
#include "words/word_table.h"

using testing_app::AutoPlayer;
using testing_app::Input;

namespace {

// Each test gets its own temporary data folder with a freshly installed club, English texts, quiet
// settings with flying cards off, and a seeded random source so the same seed gives the same
// deals. qFatal stops the run if the club cannot be installed. The language is set first, so the
// texts the tests compare are English.
struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<app::Composition> window;

  explicit Fixture(std::uint64_t seed) {
    words::SetLanguage(words::English);
    const app::ClubStart start = app::PrepareClubFiles(dir.path(), false);
    if (!start.ok) qFatal("club not installed: %s", qPrintable(start.message));
    records::ProgramSettings settings = testing_app::QuietSettings();
    settings.FlyCardsOn = false;
    window = testing_app::MakeParts(dir.path(), settings, std::make_unique<game::SeededRandom>(seed));
    // A small time factor keeps the matches that the tests play well inside PlayUntil's 60-second
    // limit.
    window->controller().setTimeFactor(0.01);
    window->window().show();
  }
  // Every club path in these tests is built with false as the second argument, matching the call
  // to PrepareClubFiles.
  std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }
  std::filesystem::path club() const { return records::ClubFilePath(folder(), false); }
  // Callers use this only after a click or call has opened the dialog, since it dereferences the
  // session's passwordDialog pointer.
  presentation::PlayerDialog& dialog() { return *window->club().passwordDialog(); }
};

// Lets the AutoPlayer act with mouse input until done() holds. When the player has nothing to do,
// a 1 ms wait lets timers and events run. It returns false after 60 s, and callers wrap the call
// in QVERIFY.
bool PlayUntil(app::Composition& w, const std::function<bool()>& done) {
  AutoPlayer player(w);
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 60000) return false;
    if (!player.step(Input::Mouse)) QTest::qWait(1);
  }
  return true;
}

// Types into the open dialog and presses "Ok".
void Answer(presentation::PlayerDialog& d, const QString& name, const QString& password, const QString& repeat) {
  // Disabled edits are left untouched. When a member signs in, the name and repeat fields are
  // disabled, so callers pass {} for them.
  if (d.nameEdit()->isEnabled()) d.nameEdit()->setText(name);
  d.passwordEdit()->setText(password);
  if (d.repeatEdit()->isEnabled()) d.repeatEdit()->setText(repeat);
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
}

// Plays the whole match and presses "Exit to menu".
bool FinishMatch(app::Composition& w) {
  const game::MatchDriver& d = w.controller().driver();
  // The test waits for the score sheet to close as well as for MatchOver, because the exit button
  // is pressed right after. Success requires that the click brings the driver back to Idle with
  // the menu shown.
  if (!PlayUntil(w, [&] { return d.phase() == game::Phase::MatchOver && !w.controller().scoreSheet()->isVisible(); }))
    return false;
  QTest::mouseClick(w.window().table().exitButton(), Qt::LeftButton);
  return d.phase() == game::Phase::Idle && w.window().menu().isVisible();
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class ClubWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void dialogMessages_data();
  void dialogMessages();
  void matchUpdatesClubAndHistory();
  void abandoningRemovesTheMember();
  void playAgainContinuesWithTheSamePlayer();
  void firstStartShowsHowToBegin();
  void greyedExitSaysWhy();
  void modeSwitchesTheRows();
  void gifOfADeal_data();
  void gifOfADeal();
  void gifOfRepaintsIsTheGifOfWholePictures_data();
  void gifOfRepaintsIsTheGifOfWholePictures();
  void restingTableIsNotPictured();
  void widgetOverTheTableIsNotPictured();
  void changingTheName();
  void failedWritesAreReported();
  void closedCycleEntersTheTopTen();
  void startRefusesABrokenClub();
  void startSweepsInterruptedSaves();
  void messageRowsAreTheFileCodesTexts();
};

void ClubWindowTest::dialogMessages_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("repeat");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  // The name is only spaces, so it counts as empty; the focus column holds the objectName of the
  // field that should take the cursor.
  QTest::newRow("empty name") << "   " << "" << "" << "Incorrect name!" << "playerName";
  QTest::newRow("passwords differ") << "Anna" << "abc" << "abd" << "The passwords do not coincide!" << "password";
}

void ClubWindowTest::dialogMessages() {
  QFETCH(QString, name);
  QFETCH(QString, password);
  QFETCH(QString, repeat);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  // The dialog opens with the default name "Mr.X" and a hidden password. After a refused answer it
  // must stay open, show the message, focus the field to correct, and leave the driver Idle, so no
  // match started.
  Fixture f(1);
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  QVERIFY(f.dialog().isVisible());
  QCOMPARE(f.dialog().nameEdit()->text(), QStringLiteral("Mr.X"));
  QCOMPARE(f.dialog().passwordEdit()->echoMode(), QLineEdit::Password);
  Answer(f.dialog(), name, password, repeat);
  QVERIFY(f.dialog().isVisible());
  QCOMPARE(f.dialog().messageLine()->text(), message);
  QVERIFY(f.dialog().focusWidget());
  QCOMPARE(f.dialog().focusWidget()->objectName(), focus);
  QCOMPARE(f.window->controller().driver().phase(), game::Phase::Idle);
}

void ClubWindowTest::playAgainContinuesWithTheSamePlayer() {
  Fixture f(7);
  const game::MatchDriver& d = f.window->controller().driver();
  presentation::ScoreSheetDialog* sheet = f.window->controller().scoreSheet();
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Anna"), QStringLiteral("ab"), QStringLiteral("ab"));
  // Each pass plays a match to its end and presses Play again. The second pass checks that Anna,
  // now a member, continues without signing in again.
  for (int match = 1; match <= 2; ++match) {
    QVERIFY(PlayUntil(*f.window, [&] { return d.phase() == game::Phase::MatchOver; }));
    QTRY_VERIFY(f.window->controller().scoreSheet()->isVisible());
    sheet = f.window->controller().scoreSheet();
    QVERIFY(sheet->playAgainButton()->isVisible());
    QVERIFY(!sheet->resultShown().isEmpty());
    // The sum of this match's initial score and score[2]; the next match must start from exactly
    // this value.
    const int general = d.state().initialScore + d.state().score[2];
    QTest::mouseClick(sheet->playAgainButton(), Qt::LeftButton);
    // The match was recorded (Anna entered the club as a newcomer, then
    // played on as its member) and the next one runs for her at once,
    // without the password dialog.
    QTRY_VERIFY(d.phase() != game::Phase::Idle);
    QVERIFY(!f.dialog().isVisible());
    QCOMPARE(f.window->controller().playerName(), QStringLiteral("Anna"));
    QCOMPARE(int(d.state().matchNumber), match + 1);
    QCOMPARE(int(d.state().initialScore), general);
    // The club line's match count and the number of lines in history file 1 both grow by one per
    // pass: 1 after the first match, 2 after the second.
    QCOMPARE(f.window->club().memberIndex(), 1);
    const auto member = records::ParseMemberLine(*records::ReadMember(f.club(), 1));
    QVERIFY(member);
    QCOMPARE(member->matches, match);
    QCOMPARE(records::ReadHistoryFile(f.folder(), 1)->size(), std::size_t(match));
  }
}

void ClubWindowTest::firstStartShowsHowToBegin() {
  Fixture f(7);
  QLabel* hint = f.window->window().clubMenu().firstStartHint();
  QVERIFY(hint->isVisible());
  QVERIFY(hint->text().contains(QStringLiteral("\"New Player\"")));
  // It lies over the empty rows and lets clicks through.
  QVERIFY(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
  QVERIFY(hint->geometry().intersects(f.window->window().clubMenu().row(3)->geometry()));
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Anna"), QStringLiteral("ab"), QStringLiteral("ab"));
  QVERIFY(FinishMatch(*f.window));
  // The hint is gone once the first match has put a member into the club.
  QVERIFY(!hint->isVisible());
}

void ClubWindowTest::greyedExitSaysWhy() {
  Fixture f(7);
  const game::MatchDriver& d = f.window->controller().driver();
  QAbstractButton* exit = f.window->window().table().exitButton();
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Anna"), QStringLiteral("ab"), QStringLiteral("ab"));
  // Phase::Play is the earliest point where the exit button must be disabled, with a tooltip
  // naming the button.
  QVERIFY(PlayUntil(*f.window, [&] { return d.phase() == game::Phase::Play; }));
  QVERIFY(!exit->isEnabled());
  QVERIFY(exit->toolTip().contains(QStringLiteral("\"Exit to menu\"")));
  // At MatchOver the exit button becomes usable again and its explanation is removed.
  QVERIFY(PlayUntil(*f.window, [&] { return d.phase() == game::Phase::MatchOver; }));
  QVERIFY(exit->isEnabled());
  QCOMPARE(exit->toolTip(), QString());
}

void ClubWindowTest::matchUpdatesClubAndHistory() {
  Fixture f(7);
  // An empty row does nothing.
  QTest::mouseClick(f.window->window().clubMenu().row(1), Qt::LeftButton);
  QVERIFY(!f.dialog().isVisible());

  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Anna"), QStringLiteral("ab"), QStringLiteral("ab"));
  QVERIFY(!f.dialog().isVisible());
  QCOMPARE(f.window->controller().playerName(), QStringLiteral("Anna"));
  QVERIFY(FinishMatch(*f.window));
  // For a first match the member's general score equals score[2], which the club checks below
  // compare against.
  const int score = f.window->controller().driver().state().score[2];

  // The club: Anna in row 1 with one match and her score.
  const auto line = records::ReadMember(f.club(), 1);
  QVERIFY(line);
  const auto member = records::ParseMemberLine(*line);
  QVERIFY(member);
  QCOMPARE(QString::fromStdString(member->name), QStringLiteral("Anna"));
  QCOMPARE(member->matches, 1);
  QCOMPARE(member->generalScore, score);
  // Passwords are compared padded with spaces to five characters, so "ab" is checked as "ab   ".
  QVERIFY(records::PasswordMatches(*line, "ab   "));
  QVERIFY(f.window->window().clubMenu().row(1)->text().startsWith(QStringLiteral("Anna ")));
  // The menu row starts with the name followed by a space and ends with the general score.
  QVERIFY(f.window->window().clubMenu().row(1)->text().endsWith(QString::number(score)));

  // The history: file 1 with her line.
  const auto rows = records::ReadHistoryFile(f.folder(), 1);
  QVERIFY(rows);
  QCOMPARE(rows->size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(rows->front().player).trimmed(), QStringLiteral("Anna"));
  QCOMPARE(QString::fromStdString(rows->front().result).trimmed(), QString::number(score));
  QTest::mouseClick(f.window->window().clubMenu().historyButton(), Qt::LeftButton);
  QPointer<presentation::HistoryWindow> history = f.window->club().historyWindow();
  QVERIFY(history && history->isVisible());
  QCOMPARE(history->fileList()->count(), 1);
  // History file 1 is listed under the label "File I0001".
  QVERIFY(history->fileList()->item(0)->text().startsWith(QStringLiteral("File I0001 ")));
  QCOMPARE(history->grid()->rowCount(), 1);
  // Grid column 2 holds the player, column 3 is headed "Games", and column 6 holds the game kind,
  // "Local" here.
  QCOMPARE(history->grid()->item(0, 2)->text(), QStringLiteral("Anna"));
  QCOMPARE(history->grid()->item(0, 6)->text(), QStringLiteral("Local"));
  QCOMPARE(history->grid()->horizontalHeaderItem(3)->text(), QStringLiteral("Games"));
  QTest::mouseClick(history->okButton(), Qt::LeftButton);
  // The QPointer becomes null when the window is deleted, so QTRY_VERIFY waits for Ok to destroy
  // the window, not merely hide it.
  QTRY_VERIFY(!history);

  // Signing in again: a wrong password is refused, the right one starts her
  // second match with her record.
  QTest::mouseClick(f.window->window().clubMenu().row(1), Qt::LeftButton);
  QVERIFY(f.dialog().isVisible());
  QVERIFY(!f.dialog().nameEdit()->isEnabled());
  QVERIFY(!f.dialog().repeatEdit()->isEnabled());
  QCOMPARE(f.dialog().nameEdit()->text().trimmed(), QStringLiteral("Anna"));
  Answer(f.dialog(), {}, QStringLiteral("xx"), {});
  QCOMPARE(f.dialog().messageLine()->text(), QStringLiteral("The incorrect password!"));
  Answer(f.dialog(), {}, QStringLiteral("ab"), {});
  QVERIFY(!f.dialog().isVisible());
  // The second match is numbered 2 and starts from the general score that the first match left.
  QCOMPARE(int(f.window->controller().driver().state().matchNumber), 2);
  QCOMPARE(int(f.window->controller().driver().state().initialScore), score);
  QVERIFY(FinishMatch(*f.window));
  QCOMPARE(records::ParseMemberLine(*records::ReadMember(f.club(), 1))->matches, 2);
  QCOMPARE(records::ReadHistoryFile(f.folder(), 1)->size(), std::size_t(2));

  // The top ten window reads the same file; its animations stand still
  // while "Gif-animation" is off.
  f.window->settings().set(&records::ProgramSettings::GifAnimationOn, false);
  QTest::mouseClick(f.window->window().clubMenu().topTenButton(), Qt::LeftButton);
  QPointer<presentation::TopTenWindow> top = f.window->club().topTenWindow();
  QVERIFY(top && top->isVisible());
  QCOMPARE(top->title(), QStringLiteral("WINDOWS. LOCAL GAMES WITH PC"));
  // The top ten always lists ten names, even when most of its entries are empty.
  QCOMPARE(top->names().size(), 10);
  QVERIFY(!top->cupAnimation()->ticking());
  QVERIFY(!top->clubAnimation()->ticking());
  QTest::keyClick(top, Qt::Key_Escape);
  QTRY_VERIFY(!top);
}

void ClubWindowTest::abandoningRemovesTheMember() {
  Fixture f(3);
  // Two members; the first abandons his match and leaves the club.
  records::ClubLines lines = *records::ReadClub(f.club());
  lines[0] = records::BuildMemberLine("Boris", 2.5, 10, 40, records::EncodePassword(""));
  lines[1] = records::BuildMemberLine("Vera", 1.0, 4, -20, records::EncodePassword("q"));
  records::UpdateClubChecksum(lines);
  {
    QFile file(QString::fromStdString(f.club().string()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const std::string& l : lines) file.write(QByteArray::fromStdString(l + "\r\n"));
  }
  // The window read the club before the file was rewritten; showClubTable makes the menu show the
  // new rows.
  f.window->club().showClubTable();
  QVERIFY(f.window->window().clubMenu().row(2)->text().startsWith(QStringLiteral("Vera")));
  QTest::mouseClick(f.window->window().clubMenu().row(1), Qt::LeftButton);
  Answer(f.dialog(), {}, QString(), {});
  QVERIFY(!f.dialog().isVisible());
  QCOMPARE(f.window->club().memberIndex(), 1);
  // Waiting for deal 2 makes sure the match is under way before it is abandoned.
  QVERIFY(PlayUntil(*f.window, [&] { return f.window->controller().driver().state().dealNumber == 2; }));
  f.window->window().askLeaveTable();
  QVERIFY(f.window->window().openQuestion());
  QTest::mouseClick(f.window->window().openQuestion()->button(QMessageBox::Yes), Qt::LeftButton);
  QTRY_VERIFY(f.window->window().menu().isVisible());
  // After Boris leaves, Vera moves up to row 1 and row 2 becomes empty. No history file is written
  // for the abandoned match.
  QVERIFY(records::IsEmptyMember(*records::ReadMember(f.club(), 2)));
  QCOMPARE(QString::fromStdString(records::ParseMemberLine(*records::ReadMember(f.club(), 1))->name), QStringLiteral("Vera"));
  QVERIFY(f.window->window().clubMenu().row(1)->text().startsWith(QStringLiteral("Vera")));
  QVERIFY(records::ListHistoryFiles(f.folder()).empty());
}

void ClubWindowTest::modeSwitchesTheRows() {
  Fixture f(4);
  // A single member, Gleb, with 31 matches, a rating of 1.25 and a score of 15.
  records::ClubLines lines = *records::ReadClub(f.club());
  lines[0] = records::BuildMemberLine("Gleb", 1.25, 31, 15, records::EncodePassword(""));
  records::UpdateClubChecksum(lines);
  {
    QFile file(QString::fromStdString(f.club().string()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const std::string& l : lines) file.write(QByteArray::fromStdString(l + "\r\n"));
  }
  f.window->club().showClubTable();
  presentation::ClubMenu& menu = f.window->window().clubMenu();
  QCOMPARE(menu.header()->text(), words::Text(words::ClubHeaderScores));
  const QString name = QStringLiteral("Gleb").leftJustified(20);
  // 31 matches: the first of the second cycle.
  QCOMPARE(menu.row(1)->text(), name + QStringLiteral("      1        15"));
  QVERIFY(menu.row(2)->text().startsWith(QStringLiteral("####################    ###    ")));
  QTest::mouseClick(menu.modeButton(), Qt::LeftButton);
  QCOMPARE(menu.header()->text(), words::Text(words::ClubHeaderRatings));
  // In rating mode the row shows all 31 matches and the rating with a decimal comma, 1,25.
  QCOMPARE(menu.row(1)->text(), name + QStringLiteral("       31    1,25"));
}

void ClubWindowTest::gifOfADeal_data() {
  QTest::addColumn<bool>("runOnly");
  // In the first row the stored setting SaveGif asks for recording. In the second, SaveGif is off
  // and setRecordAllDeals asks for recording for this run only.
  QTest::newRow("stored choice") << false;
  QTest::newRow("this run only") << true;
}

void ClubWindowTest::gifOfADeal() {
  QFETCH(bool, runOnly);
  Fixture f(9);
  app::SettingsStore& settings = f.window->settings();
  settings.update([runOnly](records::ProgramSettings& s) {
    s.SaveGif = !runOnly;
    s.GifDelay = 100;
  });
  settings.setRecordAllDeals(runOnly);
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Dina"), {}, {});
  // Recording starts with the match. Deal 1's GIF is saved after deal 2 begins, in the GIFGame
  // folder, and starts with the GIF89a header.
  QTRY_VERIFY(f.window->recorder().recording());
  QVERIFY(PlayUntil(*f.window, [&] { return f.window->controller().driver().state().dealNumber == 2; }));
  QTRY_VERIFY_WITH_TIMEOUT(!f.window->recorder().savedGifs().empty(), 10000);
  const std::filesystem::path gif = f.window->recorder().savedGifs().front();
  QCOMPARE(QString::fromStdString(gif.parent_path().filename().string()), QStringLiteral("GIFGame"));
  QFile file(QString::fromStdString(gif.string()));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.read(6), QByteArray("GIF89a"));
  QVERIFY(f.window->recorder().frames() >= 1);
  // Only the small window records: a larger one turns it off for good.
  f.window->window().applyWindowSize(presentation::kFullScreenSize);
  QVERIFY(!settings.recordingOn());
  QVERIFY(!settings.values().SaveGif);
  QVERIFY(PlayUntil(*f.window, [&] { return f.window->controller().driver().state().dealNumber == 3; }));
  f.window->window().applyWindowSize(1);
  QTest::qWait(50);
  QVERIFY(!f.window->recorder().recording());
}

namespace {

// A recorder of the test's window that records in `folder`, ticked by the
// test instead of its timer.
struct TestRecorder {
  // The SettingsStore is declared before the recorder, so it is constructed first and is ready
  // when the recorder receives it. Each TestRecorder keeps its own settings in its own folder, so
  // its GIF choices never touch the window's.
  app::SettingsStore settings;
  app::DealRecorder recorder;
  TestRecorder(app::Composition& w, const QString& folder, bool whole, bool readPainted = true)
      : settings(folder), recorder(settings, w.window(), folder) {
    settings.update([](records::ProgramSettings& s) {
      s.SaveGif = true;
      s.GifDelay = 100;
    });
    // Without its own timer the recorder grabs only when the test calls tick(), so two recorders
    // can see exactly the same ticks.
    recorder.setOwnTimer(false);
    recorder.setGrabWhole(whole);
    recorder.setReadPainted(readPainted);
  }
};

// If the file cannot be opened the result is an empty array, so the comparisons that use it fail
// instead of stopping the run.
QByteArray ReadAll(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// A deal pictured only where the window was repainted, read from what the
// window painted or rendered again, gives the file that pictures of the
// whole window at the same ticks give.
void ClubWindowTest::gifOfRepaintsIsTheGifOfWholePictures_data() {
  QTest::addColumn<bool>("flights");
  QTest::addColumn<bool>("readPainted");
  // Four rows: cards jumping or flying, each with repainted parts either read from the window's
  // pixels or rendered again.
  QTest::newRow("cards jump, painted pixels") << false << true;
  QTest::newRow("cards fly, painted pixels") << true << true;
  QTest::newRow("cards jump, rendered again") << false << false;
  QTest::newRow("cards fly, rendered again") << true << false;
}

void ClubWindowTest::gifOfRepaintsIsTheGifOfWholePictures() {
  QFETCH(bool, flights);
  QFETCH(bool, readPainted);
  Fixture f(9);
  f.window->settings().update([flights](records::ProgramSettings& s) {
    s.FlyCardsOn = flights;
    s.FlySpeed = 6;
  });
  QTemporaryDir wholeDir, repaintDir;
  // Both recorders watch the same window. One pictures the whole window at each tick; the other
  // pictures only the repainted parts, read as the row says.
  TestRecorder whole(*f.window, wholeDir.path(), true), repaints(*f.window, repaintDir.path(), false, readPainted);
  app::MatchController& controller = f.window->controller();
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Dina"), {}, {});
  // Both deals start once deal 1 is running and after a 20 ms wait, so both recorders take their
  // first picture of the same table.
  QTRY_COMPARE(controller.driver().state().dealNumber, 1);
  QTest::qWait(20);
  whole.recorder.startDeal();
  repaints.recorder.startDeal();
  QVERIFY(whole.recorder.recording() && repaints.recorder.recording());
  bool over = false;
  // Both deals are finished at the same moment, when the deal's result is shown, so both files
  // cover the same ticks.
  QObject::connect(&controller, &app::MatchController::dealResultShown, &controller, [&] {
    whole.recorder.finishDeal();
    repaints.recorder.finishDeal();
    over = true;
  });
  AutoPlayer player(*f.window);
  QElapsedTimer clock;
  clock.start();
  // In each pass, one player step is followed by one tick of each recorder, so both recorders
  // picture the window in the same state.
  while (!over && clock.elapsed() < 60000) {
    if (!player.step(Input::Mouse)) QTest::qWait(5);
    whole.recorder.tick();
    repaints.recorder.tick();
  }
  QVERIFY(over);
  QTRY_VERIFY_WITH_TIMEOUT(!whole.recorder.savedGifs().empty() && !repaints.recorder.savedGifs().empty(), 10000);
  QVERIFY(repaints.recorder.frames() > 3);
  // The two recorders must have the same number of frames and byte-identical files.
  QCOMPARE(repaints.recorder.frames(), whole.recorder.frames());
  const QByteArray expected = ReadAll(whole.recorder.savedGifs().front());
  QVERIFY(expected.startsWith("GIF89a"));
  QVERIFY(ReadAll(repaints.recorder.savedGifs().front()) == expected);
  // Never more pictures than ticks; fewer only when some tick found nothing
  // repainted, which a short deal on a busy machine may not give (the
  // resting table is pinned by restingTableIsNotPictured).
  QVERIFY2(repaints.recorder.grabs() <= whole.recorder.grabs(),
           qPrintable(QStringLiteral("%1 of %2 ticks pictured").arg(repaints.recorder.grabs()).arg(whole.recorder.grabs())));
  // The offscreen window keeps its pixels in an image: the repainted parts
  // are read from it when asked to, but for the first picture (whole) and
  // the last, which lies under the other recorder's notice.
  if (readPainted)
    QVERIFY2(repaints.recorder.paintedReads() > 0 && repaints.recorder.paintedReads() >= repaints.recorder.grabs() - 2,
             qPrintable(QStringLiteral("%1 of %2 pictures read")
                            .arg(repaints.recorder.paintedReads())
                            .arg(repaints.recorder.grabs())));
  else
    QCOMPARE(repaints.recorder.paintedReads(), 0);
}

// While the table waits for the user nothing is pictured; a repaint is.
void ClubWindowTest::restingTableIsNotPictured() {
  Fixture f(4);
  QTemporaryDir dir;
  TestRecorder test(*f.window, dir.path(), false);
  app::MatchController& controller = f.window->controller();
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Dina"), {}, {});
  QTRY_COMPARE(controller.driver().state().dealNumber, 1);
  // The user's turn to bid: the table rests until he answers.
  QTRY_VERIFY(controller.bidDialog()->isVisible());
  QTest::qWait(100);
  test.recorder.startDeal();
  // startDeal takes the first picture itself, so grabs is 1 before any tick.
  QCOMPARE(test.recorder.grabs(), 1);
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(5);
    test.recorder.tick();
  }
  QCOMPARE(test.recorder.grabs(), 1);
  QCOMPARE(test.recorder.frames(), 1);
  // Repainted but unchanged: pictured, no frame.
  presentation::TableWidget& table = f.window->window().table();
  // The area is repainted without any change to the table, so the next tick takes a picture but
  // the GIF gets no new frame. The tick after that finds nothing repainted and takes no picture.
  table.update(QRect(10, 10, 40, 40));
  QTest::qWait(5);
  test.recorder.tick();
  QCOMPARE(test.recorder.grabs(), 2);
  QCOMPARE(test.recorder.frames(), 1);
  test.recorder.tick();
  QCOMPARE(test.recorder.grabs(), 2);
  test.recorder.finishDeal();
  QTRY_VERIFY_WITH_TIMEOUT(!test.recorder.savedGifs().empty(), 10000);
}

// A widget of the window over the table (the notice of a file being
// written) is not part of the table's picture: where it lies, the repainted
// part is rendered instead of read from the window's pixels.
void ClubWindowTest::widgetOverTheTableIsNotPictured() {
  Fixture f(4);
  QTemporaryDir dir;
  TestRecorder test(*f.window, dir.path(), false);
  app::MatchController& controller = f.window->controller();
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Dina"), {}, {});
  QTRY_COMPARE(controller.driver().state().dealNumber, 1);
  QTRY_VERIFY(controller.bidDialog()->isVisible());
  QTest::qWait(100);
  presentation::TableWidget& table = f.window->window().table();
  // The label is a child of the window, so the table's origin is mapped into window coordinates
  // before the label is placed.
  const QPoint tableAt = table.mapTo(&f.window->window(), QPoint());
  QLabel notice(QStringLiteral("Over the table"), &f.window->window());
  notice.setAutoFillBackground(true);
  notice.setStyleSheet(QStringLiteral("QLabel { background: magenta; }"));
  // In table coordinates the label covers x 20 to 140 and y 20 to 60.
  notice.setGeometry(QRect(tableAt + QPoint(20, 20), QSize(120, 40)));
  notice.show();
  QTest::qWait(20);
  test.recorder.startDeal();
  QCOMPARE(test.recorder.frames(), 1);
  struct Case {
    const char* what;
    QRect repainted;  // table coordinates
    int paintedReads;
  };
  // The first area lies inside the label and the second straddles its corner, so both are rendered
  // again and paintedReads stays 0. The third lies clear of the label, so it is read from the
  // window's pixels and the running count rises to 1.
  const Case cases[] = {
      {"under the widget", QRect(30, 30, 20, 20), 0},
      {"across its edge", QRect(0, 0, 40, 40), 0},
      {"away from it", QRect(200, 200, 30, 30), 1},
  };
  // The expected grab count rises by one per case, because each case repaints one area before its
  // tick.
  int grabs = test.recorder.grabs();
  for (const Case& c : cases) {
    table.update(c.repainted);
    QTest::qWait(5);
    test.recorder.tick();
    QVERIFY2(test.recorder.grabs() == ++grabs, c.what);
    QVERIFY2(test.recorder.paintedReads() == c.paintedReads, c.what);
    // The table did not change: no frame, with or without the widget.
    QVERIFY2(test.recorder.frames() == 1, c.what);
  }
  test.recorder.finishDeal();
  QTRY_VERIFY_WITH_TIMEOUT(!test.recorder.savedGifs().empty(), 10000);
}

namespace {

// Writes the lines exactly as given, each ending in CRLF; callers must refresh the checksum first.
void WriteClub(const std::filesystem::path& path, const records::ClubLines& lines) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the club");
  for (const std::string& l : lines) file.write(QByteArray::fromStdString(l + "\r\n"));
}

}  // namespace

void ClubWindowTest::changingTheName() {
  Fixture f(5);
  records::ClubLines lines = *records::ReadClub(f.club());
  // Oleg in row 1 has password "k" and Pavel in row 2 has the empty one.
  lines[0] = records::BuildMemberLine("Oleg", 2.0, 5, 30, records::EncodePassword("k"));
  lines[1] = records::BuildMemberLine("Pavel", 1.0, 9, 10, records::EncodePassword(""));
  records::UpdateClubChecksum(lines);
  WriteClub(f.club(), lines);
  f.window->club().showClubTable();
  // Renaming is disabled until a member has signed in.
  QVERIFY(!f.window->window().popupActions().changeName->isEnabled());
  QTest::mouseClick(f.window->window().clubMenu().row(2), Qt::LeftButton);
  Answer(f.dialog(), {}, QString(), {});
  QTRY_VERIFY(f.window->window().popupActions().changeName->isEnabled());
  f.window->window().popupActions().changeName->trigger();
  QVERIFY(f.dialog().isVisible());
  QCOMPARE(f.dialog().nameEdit()->text(), QStringLiteral("Pavel"));
  Answer(f.dialog(), QStringLiteral("Paul"), QStringLiteral("zz"), QStringLiteral("zz"));
  QVERIFY(!f.dialog().isVisible());
  QCOMPARE(f.window->controller().playerName(), QStringLiteral("Paul"));
  // The message ends with "New name:" followed by two spaces and the new name. The club line now
  // holds Paul with the padded password "zz   ".
  QVERIFY(f.window->club().lastMessage().endsWith(QStringLiteral("New name:  Paul")));
  const std::string line = *records::ReadMember(f.club(), 2);
  QCOMPARE(QString::fromStdString(records::ParseMemberLine(line)->name), QStringLiteral("Paul"));
  QVERIFY(records::PasswordMatches(line, "zz   "));
  // The renamed member still leaves the club when he abandons the match.
  f.window->controller().abandonMatch();
  // Abandoning removes the member by his new name: row 2 becomes empty and Oleg stays in row 1.
  QVERIFY(records::IsEmptyMember(*records::ReadMember(f.club(), 2)));
  QCOMPARE(QString::fromStdString(records::ParseMemberLine(*records::ReadMember(f.club(), 1))->name), QStringLiteral("Oleg"));
}

void ClubWindowTest::failedWritesAreReported() {
  Fixture f(8);
  const records::ClubLines before = *records::ReadClub(f.club());
  QTest::mouseClick(f.window->window().menu().newPlayerButton(), Qt::LeftButton);
  Answer(f.dialog(), QStringLiteral("Zoe"), {}, {});
  // Every write fails from here on, as on a full disk.
  records::testing::SetWriteFaultHook([](records::WriteStep) { return records::testing::FaultAction::Fail; });
  const bool finished = FinishMatch(*f.window);
  records::testing::SetWriteFaultHook({});
  QVERIFY(finished);
  QCOMPARE(f.window->club().lastMessage(), QStringLiteral("Error of disk writing!"));
  // Messages are found as message boxes named "clubMessage" among the window's children; their
  // texts are joined into the failure output.
  const QList<QMessageBox*> boxes = f.window->window().findChildren<QMessageBox*>(QStringLiteral("clubMessage"));
  QStringList texts;
  for (QMessageBox* box : boxes) texts << box->text();
  QVERIFY2(texts.contains(QStringLiteral("Cann`t save history!")), qPrintable(texts.join('|')));
  // The old club stands; no history file appeared.
  QCOMPARE(*records::ReadClub(f.club()), before);
  QVERIFY(records::ListHistoryFiles(f.folder()).empty());
}

void ClubWindowTest::closedCycleEntersTheTopTen() {
  Fixture f(6);
  records::ClubLines lines = *records::ReadClub(f.club());
  // Match 30 of a member with a large general score: whatever the match
  // gives, the cycle beats the empty top ten.
  lines[0] = records::BuildMemberLine("Rita", 0.5, 29, 900, records::EncodePassword(""));
  records::UpdateClubChecksum(lines);
  WriteClub(f.club(), lines);
  f.window->club().showClubTable();
  QTest::mouseClick(f.window->window().clubMenu().row(1), Qt::LeftButton);
  Answer(f.dialog(), {}, QString(), {});
  QVERIFY(FinishMatch(*f.window));
  const int cycle = 900 + f.window->controller().driver().state().score[2];
  const records::ClubLines after = *records::ReadClub(f.club());
  QCOMPARE(after[5], std::string("Rita                ") + QString::number(cycle).rightJustified(6).toStdString());
  QCOMPARE(records::ParseMemberLine(after[0])->generalScore, 0);
  QCOMPARE(records::ParseMemberLine(after[0])->matches, 30);
  presentation::CycleResultDialog* end = f.window->controller().endGameWindow();
  QVERIFY(end && end->isVisible());
  // The end window must show exactly the lines for first place, this cycle result, and the Master
  // title.
  QCOMPARE(end->shownLines(), presentation::CycleResultDialog::lines(1, cycle, presentation::EndTitle::Master));
  QCOMPARE(f.window->window().clubMenu().panel(1)->text().left(4), QStringLiteral("Rita"));
}

void ClubWindowTest::startRefusesABrokenClub() {
  words::SetLanguage(words::English);
  QTemporaryDir dir;
  QVERIFY(app::PrepareClubFiles(dir.path(), false).ok);
  const QString clb = dir.filePath(QStringLiteral("Rivlet2.clb"));
  {
    // One digit of a top-ten score changed.
    QFile file(clb);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // at + 5 is the last character of the six-column field, the '0'. Changing it to '7' leaves a
    // checksum that no longer matches.
    const int at = bytes.indexOf("     0\r\n");
    QVERIFY(at > 0);
    bytes[at + 5] = '7';
    file.seek(0);
    file.write(bytes);
  }
  app::ClubStart start = app::PrepareClubFiles(dir.path(), false);
  QVERIFY(!start.ok);
  // The message names the club file by its cleaned path.
  QCOMPARE(start.message, QStringLiteral("The incorrect file \"%1\"!").arg(QDir::cleanPath(clb)));
  // A lost network club beside a used one is reported, not replaced.
  QTemporaryDir other;
  QVERIFY(app::PrepareClubFiles(other.path(), false).ok);
  {
    const auto path = std::filesystem::path(other.path().toStdString());
    records::ClubLines lines = *records::ReadClub(records::ClubFilePath(path, false));
    lines[0] = records::BuildMemberLine("Ivan", 1, 1, 20, records::EncodePassword(""));
    records::UpdateClubChecksum(lines);
    QFile file(other.filePath(QStringLiteral("Rivlet2.clb")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const std::string& l : lines) file.write(QByteArray::fromStdString(l + "\r\n"));
  }
  // The second folder's club has a member written into it, and then its .net file is deleted;
  // start-up must report the missing file.
  QVERIFY(QFile::remove(other.filePath(QStringLiteral("Rivlet2.net"))));
  start = app::PrepareClubFiles(other.path(), false);
  QVERIFY(!start.ok);
  QVERIFY(start.message.startsWith(QStringLiteral("Can`t find the file \"")));
  QVERIFY(start.message.endsWith(QStringLiteral("Rivlet2.net\"!")));
}

// Saves killed before their rename leave temporary files in the data folder
// and in the folders of the history and the recorded deals; the next start
// removes every one of them and nothing else.
void ClubWindowTest::startSweepsInterruptedSaves() {
  words::SetLanguage(words::English);
  QTemporaryDir dir;
  QVERIFY(app::PrepareClubFiles(dir.path(), false).ok);
  const std::filesystem::path top(dir.path().toStdString());
  // The data folder and the history and GIF folders each get a file of their own, which must
  // survive the start-up sweep.
  const std::filesystem::path folders[] = {top, top / std::string(records::kHistoryFolderName),
                                           top / std::string(records::kGifFolderName)};
  auto count = [](const std::filesystem::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
  };
  for (const auto& folder : folders) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "kept.txt") << "not ours";
  }
  std::vector<int> before;
  for (const auto& folder : folders) before.push_back(count(folder));
  // Every atomic write crashes at its Rename step, leaving one temporary file behind: the history
  // save in the history folder, the .ini in the data folder and the GIF in the GIF folder. That
  // adds one file per folder.
  records::testing::SetWriteFaultHook([](records::WriteStep step) {
    return step == records::WriteStep::Rename ? records::testing::FaultAction::Crash
                                              : records::testing::FaultAction::Proceed;
  });
  records::HistoryEntry entry;
  entry.player = "Mr.X";
  records::SaveHistory(top, {entry}, records::LocalNow());
  records::WriteFileAtomically(top / "Rivlet2.ini", "settings");
  records::WriteFileAtomically(folders[2] / "deal.gif", "GIF89a");
  // The hook is cleared so that the PrepareClubFiles call below writes normally.
  records::testing::SetWriteFaultHook({});
  for (int i = 0; i < 3; ++i) QCOMPARE(count(folders[i]), before[i] + 1);

  QVERIFY(app::PrepareClubFiles(dir.path(), false).ok);
  // Start-up brings each folder back to its earlier count and keeps kept.txt, so it removed only
  // the temporary files.
  for (int i = 0; i < 3; ++i) QCOMPARE(count(folders[i]), before[i]);
  for (const auto& folder : folders) QVERIFY(std::filesystem::exists(folder / "kept.txt"));
}

void ClubWindowTest::messageRowsAreTheFileCodesTexts() {
  namespace text = records::text;
  // Each pair joins a words row with the records::text constant for the same message. The English
  // text of the row must match the constant byte for byte, and the Russian disk-write error must
  // match its own constant.
  const std::pair<int, std::string_view> english[] = {
      {words::ClubCantFindFile, text::kCantFindFile},
      {words::ClubIncorrectFile, text::kIncorrectFile},
      {words::ClubAttributesFile, text::kAttributesFile},
      {words::ClubAttributesIncorrect, text::kAttributesIncorrect},
      {words::ClubAttributesWarning, text::kAttributesWarning},
      {words::ClubDiskWriteError, text::kDiskWriteError},
      {words::HistoryCantSave, text::kCantSaveHistory},
  };
  for (const auto& [row, expected] : english)
    QCOMPARE(words::TextIn(row, words::English).toStdString(), std::string(expected));
  QCOMPARE(words::TextIn(words::ClubDiskWriteError, words::Russian).toStdString(), std::string(text::kDiskWriteErrorRu));
}

QTEST_MAIN(ClubWindowTest)
#include "club_window_test.moc"
