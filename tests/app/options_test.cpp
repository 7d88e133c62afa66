// The Options window in the main window: every change in force at once,
// the settings file written on exit (and not when the club files were found
// damaged), the language switch re-texting open windows, and the pack-driven
// card design and background changes reaching the table.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDir>
#include <QTemporaryDir>

#include <set>
#include <QTest>

#include <memory>

#include "app/club_session.h"
#include "app/composition.h"
#include "app/options_window.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "app/match_controller.h"
#include "app/menu_decor.h"
#include "app/menu_screen.h"
#include "app/start_screen.h"
#include "presentation/club_menu.h"
#include "presentation/speed_dialog.h"
#include "presentation/packs/pack_locator.h"
#include "presentation/table_widget.h"
#include "words/word_table.h"

namespace {

// Builds the program over a SettingsStore for `folder`, with sound and music forced off whatever
// `settings` holds, and a SeededRandom with the fixed seed 7 for the deals. The main window is
// shown before returning, since the tests click on its widgets and check what is visible.
std::unique_ptr<app::Composition> MakeWindow(const QString& folder, records::ProgramSettings settings = {}) {
  settings.SoundOn = false;
  settings.MusicOn = false;
  // As at start-up: the record stands for the settings file's.
  auto store = std::make_unique<app::SettingsStore>(folder);
  // adopt installs the record without reading the file; as the settings store test shows, it also
  // brings a ClubTableMode outside 1 and 2 back to 1.
  store->adopt(settings);
  auto window = std::make_unique<app::Composition>(std::move(store), std::make_unique<game::SeededRandom>(7));
  window->window().show();
  return window;
}

// A window whose data folder holds the built packs; null when `pack` was not
// built.
std::unique_ptr<app::Composition> MakeWindowWithPacks(const QTemporaryDir& dir, const QString& pack) {
  // Null comes back in two cases: no bundled folder was found (empty name), or the bundle lacks
  // the named pack file. Either way the caller skips instead of failing.
  const QString bundle = presentation::BundledPacksFolder();
  if (bundle.isEmpty() || !QFile::exists(bundle + QLatin1Char('/') + pack)) return nullptr;
  // The data folder is a child of `dir`, so the parent stays free as the folder where a downloaded
  // pack lands (see the pack download test).
  const QString data = dir.filePath(QStringLiteral("Rivlet2"));
  QDir().mkpath(data);
  presentation::CopyBundledPacks(bundle, data, presentation::PackLocator(data));
  return MakeWindow(data);
}

// Opens the Options through the menu's button, as a user would. It returns null when the window
// was not made or is not visible, so callers stop at QVERIFY(form) instead of working on a hidden
// form.
app::OptionsWindow* OpenOptions(app::Composition& w) {
  QTest::mouseClick(w.window().menu().optionsButton(), Qt::LeftButton);
  app::OptionsWindow* form = w.optionsWindow();
  if (!form || !form->isVisible()) return nullptr;
  return form;
}

// Picks an item by its data, not its position, because lists filled from the packs need not hold a
// design at a fixed index. A failing QVERIFY2 here returns from this helper only; the failure is
// still recorded for the calling test.
void SelectData(QComboBox* box, int data) {
  const int index = box->findData(data);
  QVERIFY2(index >= 0, "the list does not offer the item");
  box->setCurrentIndex(index);
}

// Gives an empty array when the file can't be opened, so a missing pack reads as empty and the
// download test skips.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers every HTTP request on the loopback with `body`.
class OneFileServer : public QObject {
 public:
  // Listens on a loopback port chosen by the system (port 0). Each accepted socket collects
  // incoming bytes until the blank line that ends HTTP headers, then gets a 200 reply with
  // Content-Length and the whole body, and is disconnected. The request line is never inspected,
  // so every path gets the same bytes.
  explicit OneFileServer(QByteArray body) : m_body(std::move(body)) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // The bytes gather in one buffer for the server, not per socket; the reply goes out as
          // soon as the header terminator has arrived.
          m_request += socket->readAll();
          if (!m_request.contains("\r\n\r\n")) return;
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                        QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
          socket->disconnectFromHost();
        });
        // Each socket deletes itself once the client has gone, so the server keeps no list of
        // connections.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  // The port is only known after listen, so the address is built on demand from serverPort.
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

 private:
  QTcpServer m_server;
  QByteArray m_body;
  QByteArray m_request;
};

}  // namespace

class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // Several tests switch the global language and compare English texts, so each one starts from
  // English.
  void init() { words::SetLanguage(words::English); }

  // Each box is clicked once from its default, so the expected values are the opposite of the
  // defaults: flights on, doubling off, cards shown at the end.
  void changesTakeEffectAndSurviveARestart() {
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Options"));

    form->flyBox()->click();
    form->doubleInDarkBox()->click();
    form->showCardsBox()->click();
    // The pattern and colour are checked below against the record held in memory, not against
    // these indices, because how a list position maps to a stored value is decided by the Options
    // window.
    form->patternList()->setCurrentIndex(4);
    form->colourList()->setCurrentIndex(2);
    // The table reads its options at once, before the window is closed.
    QCOMPARE(w->window().table().flightsOn(), false);
    QCOMPARE(w->controller().driver().rules().doubleInDark, true);
    QCOMPARE(w->controller().driver().rules().showCardsAtEnd, false);

    // Escape only hides the window. The changes stay, since they were applied as each control
    // changed.
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    // The record is taken before closing, because closing the main window is what writes the file
    // that is compared with it.
    const records::ProgramSettings inMemory = w->settings().values();
    w->window().close();
    // The program is destroyed before the file is read back, so the reload sees only what closing
    // wrote.
    w.reset();

    records::ProgramSettings loaded;
    QCOMPARE(records::LoadSettings(app::SettingsPath(dir.path()), loaded).status, records::SettingsLoad::Complete);
    QCOMPARE(loaded.FlyCardsOn, false);
    QCOMPARE(loaded.DoubleInDark, true);
    QCOMPARE(loaded.ShowCardsAtEnd, false);
    QCOMPARE(loaded.BackgroundColour, inMemory.BackgroundColour);
    QCOMPARE(loaded.BackgroundPattern, inMemory.BackgroundPattern);

    // A restart with the loaded record shows the same choices.
    auto again = MakeWindow(dir.path(), loaded);
    QCOMPARE(again->controller().driver().rules().doubleInDark, true);
    app::OptionsWindow* reopened = OpenOptions(*again);
    QVERIFY(reopened);
    QCOMPARE(reopened->doubleInDarkBox()->isChecked(), true);
    QCOMPARE(reopened->showCardsBox()->isChecked(), false);
    QCOMPARE(reopened->flyBox()->isChecked(), false);
  }

  // FindLevel hands out shared Level objects, so identity is checked by comparing addresses rather
  // than names.
  void computerLevelReachesTheControllerAndTheFile() {
    const computer::Level* classic = computer::FindLevel("classic");
    const computer::Level* strong = computer::FindLevel("strong");
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    QCOMPARE(&w->controller().computerLevel(), classic);
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    QComboBox* level = form->computerLevelList();
    // The list offers exactly two levels: index 0 is classic, index 1 strong.
    QCOMPARE(level->count(), 2);
    QCOMPARE(level->currentIndex(), 0);
    QCOMPARE(level->itemText(1), QStringLiteral("Strong"));

    level->setCurrentIndex(1);
    QCOMPARE(w->settings().values().ComputerLevel, records::ComputerLevelCode::Strong);
    QCOMPARE(&w->controller().computerLevel(), strong);
    level->setCurrentIndex(0);
    QCOMPARE(w->settings().values().ComputerLevel, records::ComputerLevelCode::Classic);
    QCOMPARE(&w->controller().computerLevel(), classic);
    // Strong is left chosen so that the saved file and the restart below both see it.
    level->setCurrentIndex(1);

    // The language switch re-texts the choices and keeps the one made.
    form->languageList()->setCurrentIndex(words::Russian);
    QCOMPARE(level->itemText(1), QStringLiteral("Сильный"));
    QCOMPARE(level->currentIndex(), 1);
    form->languageList()->setCurrentIndex(words::English);
    QCOMPARE(&w->controller().computerLevel(), strong);

    QTest::keyClick(form, Qt::Key_Escape);
    w->window().close();
    w.reset();
    // SettingsPath gives a filesystem path; it goes through UTF-16 to become a QString that QFile
    // can open.
    const QString path = QString::fromStdU16String(app::SettingsPath(dir.path()).u16string());
    // The raw bytes are checked as well as the parsed record, including the CR LF line ends around
    // the stored level.
    QVERIFY(FileBytes(path).contains("\r\n<# Individual>\r\n01S###\r\n"));
    records::ProgramSettings loaded;
    QCOMPARE(records::LoadSettings(app::SettingsPath(dir.path()), loaded).status, records::SettingsLoad::Complete);
    QCOMPARE(loaded.ComputerLevel, records::ComputerLevelCode::Strong);

    // A restart plays at the stored level before the Options are opened.
    auto again = MakeWindow(dir.path(), loaded);
    QCOMPARE(&again->controller().computerLevel(), strong);
    app::OptionsWindow* reopened = OpenOptions(*again);
    QVERIFY(reopened);
    QCOMPARE(reopened->computerLevelList()->currentIndex(), 1);
  }

  // The button is found by its object name "speed"; its text carries the current FlySpeed, 4 in a
  // default record.
  void speedButtonOpensTheSpeedWindow() {
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    auto* button = form->findChild<QAbstractButton*>(QStringLiteral("speed"));
    QCOMPARE(button->text(), QStringLiteral("Speed = 4"));
    QTest::mouseClick(button, Qt::LeftButton);
    auto* speed = form->findChild<presentation::SpeedDialog*>();
    QVERIFY(speed && speed->isVisible());
    // Moving the slider applies at once: the record, the table and the button text change before
    // the dialog is accepted.
    speed->slider()->setValue(2);
    QCOMPARE(w->settings().values().FlySpeed, 2);
    QCOMPARE(w->window().table().flightSpeed(), 2);
    QCOMPARE(button->text(), QStringLiteral("Speed = 2"));
    speed->accept();
  }

  // Marking the club files damaged must stop the write that closing the window would otherwise do,
  // so no file appears at all.
  void damagedClubFilesBlockTheWrite() {
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    w->settings().setClubFilesDamaged(true);
    w->window().close();
    QVERIFY(!QFile::exists(QString::fromStdU16String(app::SettingsPath(dir.path()).u16string())));
  }

  // A settings file that cannot be written (here: read-only) is reported
  // while the window still stands; the message's OK ends the program, and
  // the file keeps its bytes.
  void aFailedSaveAtExitIsShownBeforeTheWindowCloses() {
    // The file is made read-only with the bytes "old", so the save at close fails and the bytes
    // show whether anything was written.
    QTemporaryDir dir;
    const QString path = QString::fromStdU16String(app::SettingsPath(dir.path()).u16string());
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("old");
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    auto w = MakeWindow(dir.path());
    w->window().close();
    // Closing is held back while the error is shown; the window stays visible until the message is
    // answered.
    QVERIFY(w->window().isVisible());
    QMessageBox* box = nullptr;
    for (QMessageBox* b : w->window().findChildren<QMessageBox*>())
      if (b->isVisible() && b->text() == QStringLiteral("Can`t save options!")) box = b;
    QVERIFY(box);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QVERIFY(!w->window().isVisible());
    QCOMPARE(FileBytes(path), QByteArray("old"));
    // The message box goes away later than the click, so the count is polled until it reaches
    // zero.
    QTRY_COMPARE(w->window().findChildren<QMessageBox*>().size(), 0);
  }

  // The club and the deal recorder follow the Options window at once, and
  // the club's mode button writes the same record.
  void clubAndRecordingFollowTheOptions() {
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    // The club file's extension tells the mode: .clb for the local club, .net once the network
    // club box is clicked.
    QVERIFY(w->club().clubPath().string().ends_with("Rivlet2.clb"));
    form->networkClubBox()->click();
    QVERIFY(w->club().clubPath().string().ends_with("Rivlet2.net"));
    QVERIFY(!w->settings().recordingOn());
    form->saveGifBox()->click();
    QVERIFY(w->settings().recordingOn());
    // A larger window turns the recording off, and the box shows it.
    form->windowSizeList()->setCurrentIndex(form->windowSizeList()->findData(presentation::kFullScreenSize));
    QVERIFY(!w->settings().recordingOn());
    QVERIFY(!form->saveGifBox()->isChecked());
    QVERIFY(!form->saveGifBox()->isEnabled());
    QTest::keyClick(form, Qt::Key_Escape);
    QTest::mouseClick(w->window().clubMenu().modeButton(), Qt::LeftButton);
    // The mode button starts from mode 1 and moves to 2; the same value must reach the file below.
    QCOMPARE(w->settings().values().ClubTableMode, 2);
    w->window().close();
    w.reset();
    records::ProgramSettings loaded;
    records::LoadSettings(app::SettingsPath(dir.path()), loaded);
    QCOMPARE(loaded.NetworkClub, true);
    QCOMPARE(loaded.ClubTableMode, 2);
    QCOMPARE(loaded.SaveGif, false);
  }

  // The Save Games tab tells what the recordings take and deletes them after
  // asking; "No" keeps them, and files that are not recordings stay.
  void recordingsSizeAndDeleting() {
    // Two recordings of 1,500,000 and 600,000 bytes give 2,100,000 bytes. That is shown as 2.0 MB,
    // which fits 1,048,576 bytes to the MB (about 2.003), rounded to one decimal. The text file is
    // not a recording and must survive the deletion.
    QTemporaryDir dir;
    const QString gifs = dir.filePath(QStringLiteral("GIFGame"));
    QDir().mkpath(gifs);
    auto write = [](const QString& path, int bytes) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(bytes, 'g'));
    };
    write(gifs + QStringLiteral("/2026.12.10-14.05.33.gif"), 1500000);
    write(gifs + QStringLiteral("/2026.12.10-14.09.02.gif"), 600000);
    write(gifs + QStringLiteral("/readme.txt"), 10);
    auto w = MakeWindow(dir.path());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    // The usage text is polled because it may be filled in after the window opens.
    QTRY_COMPARE(form->gifUsageLabel()->text(), QStringLiteral("Recorded games take up 2.0 MB"));
    QVERIFY(form->deleteGifsButton()->isEnabled());

    // Clicks Delete, finds the question by its object name and answers it. A failing check inside
    // this lambda ends only the lambda.
    auto answer = [&](QMessageBox::StandardButton button) {
      QTest::mouseClick(form->deleteGifsButton(), Qt::LeftButton);
      auto* box = form->findChild<QMessageBox*>(QStringLiteral("deleteGifsQuestion"));
      QVERIFY(box && box->isVisible());
      QCOMPARE(box->text(), QStringLiteral("Delete all recorded games (2.0 MB)?"));
      QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
    answer(QMessageBox::No);
    // A short wait gives a deletion, if one had been started by No, time to happen before the file
    // is checked.
    QTest::qWait(50);
    QVERIFY(QFile::exists(gifs + QStringLiteral("/2026.12.10-14.05.33.gif")));
    answer(QMessageBox::Yes);
    QTRY_COMPARE(form->gifUsageLabel()->text(), QStringLiteral("Recorded games take up 0 bytes"));
    QVERIFY(!form->deleteGifsButton()->isEnabled());
    QCOMPARE(QDir(gifs).entryList(QDir::Files), QStringList{QStringLiteral("readme.txt")});

    // In another language the texts follow.
    form->languageList()->setCurrentIndex(words::Russian);
    QVERIFY(form->gifUsageLabel()->text().startsWith(QStringLiteral("Записанные игры занимают")));
    QTest::keyClick(form, Qt::Key_Escape);
  }

  // OK and Escape both hide the same window object; the popup menu reopens it on the tab that was
  // showing.
  void okAndEscCloseAndTheTabIsRemembered() {
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    form->tabs()->setCurrentIndex(app::OptionsWindow::Game);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // The popup menu opens the same window on the tab last shown.
    w->window().popupActions().options->trigger();
    QVERIFY(form->isVisible());
    QCOMPARE(form->tabs()->currentIndex(), int(app::OptionsWindow::Game));
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
  }

  void languageSwitchRetextsOpenWindows() {
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    QCOMPARE(w->window().menu().exitButton()->text(), QStringLiteral("Exit"));
    form->languageList()->setCurrentIndex(words::Russian);
    QCOMPARE(form->windowTitle(), QStringLiteral("Опции"));
    QCOMPARE(w->window().menu().exitButton()->text(), QStringLiteral("Выход"));
    QCOMPARE(form->tabs()->tabText(app::OptionsWindow::Game), QStringLiteral("Игра"));
    QCOMPARE(form->doubleInDarkBox()->text(), QStringLiteral("Удваивать счёт \"в тёмную\""));
    QCOMPARE(w->settings().values().Language, int(words::Russian));
    form->languageList()->setCurrentIndex(words::Japanese);
    QCOMPARE(w->window().menu().newPlayerButton()->text(), QStringLiteral("新しいプレーヤー"));
    QCOMPARE(w->window().popupActions().options->text(), QStringLiteral("オプション"));
    form->languageList()->setCurrentIndex(words::English);
  }

  // The offered window sizes depend on the available screen: 1280x1024 still gives three, but
  // 1290x870 gives four, so extra height alone adds no size.
  void windowSizesFollowTheScreen() {
    QTemporaryDir dir;
    auto w = MakeWindow(dir.path());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    struct Case {
      QSize screen;
      int sizes;
    };
    for (const Case& c : {Case{{1024, 768}, 3}, Case{{1280, 1024}, 3}, Case{{1290, 870}, 4}, Case{{1920, 1080}, 5}}) {
      form->setAvailableScreen(c.screen);
      QCOMPARE(form->windowSizeList()->count(), c.sizes);
    }
  }

  // With WindowSize 5 the menu decoration shows its clocks, and only then.
  void menuDecorationFollowsTheSettings() {
    QTemporaryDir dir;
    records::ProgramSettings s;
    s.WindowSize = 5;
    auto w = MakeWindow(dir.path(), s);
    app::MenuDecor* decor = w->window().menuDecor();
    QCOMPARE(decor->clocksShown(), w->window().windowSize() == 5);
    QVERIFY(decor->animated());
    // The lights run through their six phases, 5 -> 0, every 10 ticks.
    const int phase = decor->lightPhase();
    for (int i = 0; i < 10; ++i) decor->advance();
    QCOMPARE(decor->lightPhase(), phase == 0 ? 5 : phase - 1);
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    // Clicking the box turns GifAnimationOn off, which also stops the decoration's animation.
    form->gifBox()->click();
    QCOMPARE(w->settings().values().GifAnimationOn, false);
    QVERIFY(!decor->animated());
    // Back at window size 1 the clocks are hidden again.
    w->window().applyWindowSize(1);
    QVERIFY(!decor->clocksShown());
  }

  // The pack file is read from the built bundle and served from the loopback server. The data
  // folder starts without packs, so only the program's own face design is listed, and the first
  // pack button offers the download.
  void packButtonDownloadsAMissingPack() {
    const QString bundle = presentation::BundledPacksFolder();
    const QByteArray pack = FileBytes(bundle + QStringLiteral("/ZelCards06A.dll"));
    if (pack.isEmpty()) QSKIP("the resource packs are not built");
    OneFileServer server(pack);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Rivlet2"));
    QDir().mkpath(data);
    auto w = MakeWindow(data);
    w->setPackServer(server.url());
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    QCOMPARE(form->faceDesignList()->count(), 1);  // the classic design only
    QPushButton* button = form->packButton(0);
    QCOMPARE(button->text(), QStringLiteral("ZelCards06A.dll"));
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The pack goes to the folder shared with the maker's other programs.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("ZelCards06A.dll"))), 5000);
    QTRY_VERIFY(!button->isEnabled());
    // Once the pack is present its button is disabled and its face design, data 3, joins the list.
    QVERIFY(form->faceDesignList()->findData(3) >= 0);
  }

  void titleLettersOfTheStartScreen() {
    struct Case {
      QString title;
      std::vector<int> x;
    };
    const Case cases[] = {
        {QStringLiteral("RIVLET-2"), {289, 318, 329, 355, 381, 407, 436, 449}},  // I and the hyphen
        {QStringLiteral("MOM"), {332, 366, 392}},                                // wide letters
        {QStringLiteral("ЖQ"), {346, 380}},
        {QStringLiteral("ABCDEFGHJKLMN"), {251, 277, 303, 329, 355, 381, 407, 433, 459, 485}},  // ten at most
    };
    for (const Case& c : cases) QCOMPARE(app::TitleLetterPositions(c.title), c.x);
  }

  // Each click on the centre of the title rectangle moves CaptionColour one step and wraps after 7
  // to 1: 6 gives 7, then 1, then 2. The record and the menu must agree after every click.
  void clickingTheTitleCyclesItsColour() {
    QTemporaryDir dir;
    records::ProgramSettings s;
    s.CaptionColour = 6;
    auto w = MakeWindow(dir.path(), s);
    const QPoint title = w->window().menu().titleRect().center();
    for (int expected : {7, 1, 2}) {
      QTest::mouseClick(&w->window().menu(), Qt::LeftButton, {}, title);
      QCOMPARE(w->settings().values().CaptionColour, expected);
      QCOMPARE(w->window().menu().captionColour(), expected);
    }
  }

  // The classic face is kept as an image, so each later picture can be compared with it for
  // difference or equality.
  void cardDesignAndBackgroundReachTheTable() {
    QTemporaryDir dir;
    auto w = MakeWindowWithPacks(dir, QStringLiteral("ZelCards06A.dll"));
    if (!w) QSKIP("the resource packs are not built");
    const game::CardCode queen = game::CardOfNumber(10);
    const QImage classic = w->window().table().cards().face(queen).toImage();
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    SelectData(form->faceDesignList(), 3);
    QCOMPARE(w->settings().values().FaceDesign, 3);
    QVERIFY(w->window().table().cards().face(queen).toImage() != classic);

    const QImage before = w->window().table().grab().toImage();
    // List position 0 stores BackgroundPattern 1, so the stored value is not the list index here;
    // the colour at position 5 stores 5.
    form->patternList()->setCurrentIndex(0);
    form->colourList()->setCurrentIndex(5);
    QCOMPARE(w->settings().values().BackgroundPattern, 1);
    QCOMPARE(w->settings().values().BackgroundColour, 5);
    QVERIFY(w->window().table().grab().toImage() != before);

    // The second menu design comes from the graphics pack.
    const QImage menuBefore = w->window().menu().grab().toImage();
    form->menuDesignList()->setCurrentIndex(1);
    QCOMPARE(w->settings().values().MenuDesign, 1);
    QVERIFY(w->window().menu().grab().toImage() != menuBefore);

    // Design 3 of the auxiliary windows: the header picture of the pack,
    // in the language in force.
    QVERIFY(!form->headerFromPack());
    // The stored AuxDesign does not follow the list position either: position 2 stores 3 and
    // position 0 stores 2.
    form->auxDesignList()->setCurrentIndex(2);
    QCOMPARE(w->settings().values().AuxDesign, 3);
    QVERIFY(form->headerFromPack());
    const QImage english = form->header()->pixmap().toImage();
    form->languageList()->setCurrentIndex(words::Russian);
    // The pack's header picture differs by language, so switching to Russian must replace the
    // pixmap.
    QVERIFY(form->header()->pixmap().toImage() != english);
    form->languageList()->setCurrentIndex(words::English);
    form->auxDesignList()->setCurrentIndex(0);
    QCOMPARE(w->settings().values().AuxDesign, 2);
    QVERIFY(!form->headerFromPack());

    // Back to the classic design: the program's own pictures again.
    SelectData(form->faceDesignList(), 0);
    QCOMPARE(w->window().table().cards().face(queen).toImage(), classic);
  }

  // A random back family deals with any of its ten backs, not only the
  // seven a weekday can pick.
  void randomBackFamilyUsesAllTenBacks() {
    // Back family 9 is looked up by its data and only exists when the built packs include it;
    // otherwise the test skips.
    QTemporaryDir dir;
    auto w = MakeWindowWithPacks(dir, QStringLiteral("ZelBackG03.dll"));
    if (!w) QSKIP("the resource packs are not built");
    app::OptionsWindow* form = OpenOptions(*w);
    QVERIFY(form);
    const int family = form->backFamilyList()->findData(9);
    if (family < 0) QSKIP("no random back family among the built packs");
    form->backFamilyList()->setCurrentIndex(family);
    QCOMPARE(w->settings().values().BackFamily, 9);
    std::set<int> seen;
    // Each showTable call deals a table with a back drawn from the family. Sixty deals must each
    // give a back from 1 to 10 with an image behind it.
    for (int deal = 0; deal < 60; ++deal) {
      w->controller().showTable();
      const int back = w->window().table().cards().backIndex();
      QVERIFY(back >= 1 && back <= 10);
      QVERIFY(!w->window().table().cards().back().isNull());
      seen.insert(back);
    }
    // The set is ordered, so its last element is the largest back seen; one above 7 proves a back
    // from 8 to 10 came up.
    QVERIFY2(*seen.rbegin() > 7, "sixty deals never showed backs 8 to 10");
  }
};

// QTEST_MAIN makes the application object that the widgets need and runs each private slot,
// calling init before every test.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
