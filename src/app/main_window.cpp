#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "app/app_settings.h"
#include "app/options_window.h"
#include "app/club_session.h"
#include "app/duo_session.h"
#include "app/match_controller.h"
#include "app/menu_decor.h"
#include "app/menu_screen.h"
#include "app/start_screen.h"
#include "game/cards.h"
#include "presentation/button/skinned_button.h"
#include "presentation/club_menu.h"
#include "presentation/cursors.h"
#include "presentation/speed_dialog.h"
#include "presentation/packs/attention_box.h"
#include "presentation/cue_player.h"
#include "presentation/table_widget.h"
#include "words/word_table.h"

namespace app {

MainWindow::MainWindow(const QString& dataFolder, const presentation::TableOptions& options,
                       std::unique_ptr<game::RandomSource> random,
                       std::unique_ptr<presentation::CuePlayer> cues, QWidget* parent)
    : QMainWindow(parent), m_dataFolder(dataFolder), m_options(options) {
  presentation::Cursors::setOwn(options.OwnCursor);
  setWindowIcon(QIcon(QStringLiteral(":/art/table/Logo.png")));
  setCursor(presentation::Cursors::get(presentation::CursorKind::Arrow));
  m_stack = new QStackedWidget(this);
  m_menu = new MenuScreen(m_stack);
  m_table = new presentation::TableWidget(m_stack);
  m_decor = new MenuDecor(m_menu);
  m_decor->lower();  // under the menu's buttons and club rows
  m_stack->addWidget(m_menu);
  m_stack->addWidget(m_table);
  setCentralWidget(m_stack);

  if (!random) random = std::make_unique<game::ClockRandom>();
  if (!cues) cues = std::make_unique<presentation::ProgramCues>();
  m_controller = std::make_unique<MatchController>(*m_table, *this, std::move(random), std::move(cues));
  m_controller->setOptions(options);
  connect(m_controller.get(), &MatchController::tableShown, this, &MainWindow::showTable);
  connect(m_controller.get(), &MatchController::tableLeft, this, &MainWindow::showMenu);
  connect(m_controller.get(), &MatchController::speedChanged, this, [this](int speed) {
    m_options.FlySpeed = speed;
    m_settings.FlySpeed = speed;
    if (m_optionsWindow) m_optionsWindow->retranslate();
  });
  m_clubMenu = new presentation::ClubMenu(m_menu, m_menu->newPlayerButton());
  m_club = new ClubSession(*this, *m_clubMenu, true);
  m_controller->setRecordsHook([this](const game::MatchState& state) {
    // A duo match started without the club's player dialog has no club entry.
    if (m_controller->driver().mode() != game::GameMode::Computer && !m_club->hasEntry()) return 0;
    return m_club->recordMatch(state);
  });
  // The back of each deal follows the chosen family: one of ten at random
  // for the random families.
  m_controller->setBackChooser([this] {
    return presentation::ChooseBackForDeal(m_settings, QDate::currentDate(), m_backRandom);
  });
  connect(m_controller.get(), &MatchController::matchAbandoned, m_club, &ClubSession::matchAbandoned);
  connect(m_controller.get(), &MatchController::dealBegan, m_club, [this] {
    // Renaming is for games against the computer.
    m_changeNameAction->setEnabled(m_controller->driver().mode() == game::GameMode::Computer);
    // The first picture is taken once the new deal is on the table.
    QTimer::singleShot(0, m_club, &ClubSession::startGifRecording);
  });
  connect(m_controller.get(), &MatchController::dealResultShown, m_club, &ClubSession::saveGifAnimation);
  connect(m_menu, &MenuScreen::newPlayer, this, &MainWindow::askNewPlayer);
  connect(m_menu, &MenuScreen::exitProgram, this, &QWidget::close);
  connect(m_menu, &MenuScreen::options, this, &MainWindow::openOptions);
  connect(m_menu, &MenuScreen::titleClicked, this, [this] {
    m_settings.CaptionColour = m_settings.CaptionColour % 7 + 1;
    m_menu->setCaptionColour(m_settings.CaptionColour);
  });
  m_duo = std::make_unique<DuoSession>(*this, *m_controller, *m_table);
  connect(m_menu, &MenuScreen::networkGame, this, [this] {
    m_club->forgetEntry();
    m_duo->openDialog(m_controller->playerName());
  });
  connect(m_table, &presentation::TableWidget::menuRequested, this, &MainWindow::showPopup);

  m_popup = new QMenu(this);
  m_scoreAction = m_popup->addAction(QString(), m_controller.get(), &MatchController::openScoreSheet);
  m_speedAction = m_popup->addAction(QString(), m_controller.get(), &MatchController::openSpeedWindow);
  m_sizeMenu = m_popup->addMenu(QString());
  for (int size = 1; size <= presentation::kWindowSizeCount; ++size) {
    QAction* a = m_sizeMenu->addAction(QString(), this, [this, size] { applyWindowSize(size); });
    a->setCheckable(true);
    a->setData(size);
  }
  connect(m_sizeMenu, &QMenu::aboutToShow, this, [this] {
    QScreen* screen = this->screen();
    const QSize available = screen ? screen->availableSize() : QSize();
    for (QAction* a : m_sizeMenu->actions()) {
      const int size = a->data().toInt();
      a->setChecked(size == m_windowSize);
      a->setEnabled(presentation::WindowSizeFits(size, available));
    }
  });
  m_keysAction = m_popup->addAction(QString(), this, &MainWindow::showKeyboardHelp);
  m_optionsAction = m_popup->addAction(QString(), this, &MainWindow::openOptions);
  m_changeNameAction = m_popup->addAction(QString(), m_club, &ClubSession::changeName);
  m_changeNameAction->setEnabled(false);
  m_popup->addSeparator();
  m_quitAction = m_popup->addAction(QString(), this, &MainWindow::askLeaveTable);
  m_scoreAction->setEnabled(false);
  m_quitAction->setEnabled(false);

  retranslate();
  applyWindowSize(options.WindowSize);
  showMenu();
}

MainWindow::~MainWindow() {
  // The duo link leaves the driver before the controller goes.
  m_duo.reset();
}

void MainWindow::retranslate() {
  setWindowTitle(words::Text(words::ProgramTitle));
  m_menu->retranslate();
  m_scoreAction->setText(words::Text(words::MenuGeneralScore));
  m_speedAction->setText(words::Text(words::MenuSpeed));
  m_keysAction->setText(words::Text(words::MenuKeyboardHelp));
  m_sizeMenu->setTitle(words::Text(words::MenuWindowSize));
  static const int sizeRows[] = {words::WindowSizeSmall, words::WindowSizeFull, words::WindowSizeMedium1,
                                 words::WindowSizeMedium2, words::WindowSizeLarge};
  for (QAction* a : m_sizeMenu->actions()) {
    const int size = a->data().toInt();
    const QSize client = presentation::ClientSizeFor(size);
    a->setText(words::Text(sizeRows[size - 1]) +
               (size == presentation::kFullScreenSize
                    ? QString()
                    : QStringLiteral("  (%1 x %2)").arg(client.width()).arg(client.height())));
  }
  m_quitAction->setText(words::Text(words::ExitToMenu));
  m_optionsAction->setText(words::Text(words::OptionsButton));
  m_changeNameAction->setText(words::Text(words::MenuChangeName));
  m_clubMenu->retranslate();
}

void MainWindow::applyLanguage(bool withOptions) {
  if (withOptions && m_optionsWindow) m_optionsWindow->retranslate();
  retranslate();
  // The table's panels take their words when they are painted.
  m_table->update();
}

void MainWindow::showStartScreen(int ms) {
  if (!m_start) {
    m_start = new StartScreen(m_stack);
    m_stack->addWidget(m_start);
    connect(m_start, &StartScreen::clicked, this, [this] {
      if (m_stack->currentWidget() == m_start) showMenu();
    });
  }
  m_start->setRunning(true);
  m_stack->setCurrentWidget(m_start);
  QTimer::singleShot(ms, this, [this] {
    if (m_stack->currentWidget() == m_start) showMenu();
  });
}

void MainWindow::useSettings(const records::ProgramSettings& settings) {
  m_settings = settings;
  m_settingsInUse = true;
  m_store.setLocator(presentation::PackLocator(m_dataFolder));
  words::SetLanguage(m_settings.Language);
  applyLanguage(true);
  m_menu->setCaptionColour(m_settings.CaptionColour);
  applyPreferences();
  applyFonts();
  m_menu->setDesign(m_settings.MenuDesign);
  applyWindowSize(m_settings.WindowSize);
}

void MainWindow::applyPreferences() {
  const int windowSize = m_options.WindowSize;
  m_options = TableOptionsFrom(m_settings);
  m_options.WindowSize = windowSize;
  presentation::Cursors::setOwn(m_options.OwnCursor);
  setCursor(presentation::Cursors::get(presentation::CursorKind::Arrow));
  m_controller->setOptions(m_options);
  m_controller->setComputerLevel(ComputerLevelFrom(m_settings));
  m_table->setFlights(m_options.FlyCardsOn, m_options.FlySpeed);
  presentation::SetNewSkinOfButtons(this, m_settings.NewButtons);
  m_decor->setAnimated(m_settings.GifAnimationOn);
  // The club side reads its own copy: which club file, and the GIF recording.
  if (m_settingsInUse) {
    ClubOptions club = m_club->options();
    if (club.NetworkClub != m_settings.NetworkClub || club.SaveGif != m_settings.SaveGif ||
        club.GifSource != m_settings.GifSource || club.GifDelay != m_settings.GifDelay) {
      club.NetworkClub = m_settings.NetworkClub;
      club.SaveGif = m_settings.SaveGif;
      club.GifSource = m_settings.GifSource;
      club.GifDelay = m_settings.GifDelay;
      m_club->setOptions(club);
    }
  }
}

void MainWindow::applyFonts() {
  m_menu->setButtonFont(QString::fromStdString(m_settings.FontLarge),
                        records::FontHeight(m_settings, 20, records::FontRole::Decor));
}

// The table's cards and backs from the store after a load (the program's own
// pictures when no pack design is chosen) and the missing packs reported.
void MainWindow::reloadPictures(const presentation::PackLoadResult& loaded) {
  for (const QString& name : loaded.missingPacks)
    presentation::ShowMissingPack(this, words::Text(words::CantFindFile), name);
  presentation::CardImages& cards = m_table->cards();
  if (m_store.loadedDesign() != 0 || m_store.loadedFamily() != 0) {
    for (int n = 1; n <= game::DeckSize; ++n)
      cards.setFace(n, QPixmap::fromImage(m_store.cardPicture(game::CardOfNumber(n))));
    const int index = m_store.backIndex();
    for (int b = 1; b <= std::min(m_store.backCount(), presentation::kMaxBacks); ++b) {
      m_store.setBackIndex(b);
      cards.setBack(b, QPixmap::fromImage(m_store.backPicture()));
    }
    m_store.setBackIndex(index);
  } else {
    cards.setScale(m_scale.k);
  }
  m_table->update();
}

// The menu and the table each show the background of their own design.
void MainWindow::loadBackground() {
  presentation::PackLoadResult loaded;
  if (m_settings.MenuDesign != m_settings.TableDesign) {
    loaded.merge(m_store.loadBackground(m_settings, m_settings.MenuDesign == 1, m_scale.client()));
    m_menu->setBackgroundImage(m_store.background(), presentation::BackgroundWindowColour(
                                                          m_settings.BackgroundColour, m_settings.MenuDesign == 1));
  }
  loaded.merge(m_store.loadBackground(m_settings, m_settings.TableDesign == 1, m_scale.client()));
  if (m_settings.MenuDesign == m_settings.TableDesign)
    m_menu->setBackgroundImage(m_store.background(), presentation::BackgroundWindowColour(
                                                          m_settings.BackgroundColour, m_settings.MenuDesign == 1));
  for (const QString& name : loaded.missingPacks)
    presentation::ShowMissingPack(this, words::Text(words::CantFindFile), name);
  m_table->setBackgroundImage(m_store.background(),
                              presentation::BackgroundWindowColour(m_settings.BackgroundColour,
                                                                   m_settings.TableDesign == 1));
}

bool MainWindow::saveSettings() {
  m_settings.FlySpeed = m_options.FlySpeed;
  m_settings.ClubTableMode = m_club->options().ClubTableMode;
  m_settings.NetworkClub = m_club->options().NetworkClub;
  m_settings.WindowSize = m_windowSize;
  const records::SettingsSaveResult result =
      records::SaveSettings(SettingsPath(m_dataFolder), m_settings, m_clubFilesDamaged);
  if (result.status == records::SettingsSave::Failed) {
    auto* box = new QMessageBox(QMessageBox::Critical, words::Text(words::ProgramTitle),
                                words::Text(words::CantSaveOptions), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  return result.status == records::SettingsSave::Saved;
}

void MainWindow::openOptions() {
  if (!m_optionsWindow) {
    m_optionsWindow = new OptionsWindow(m_settings, m_store, nullptr, this);
    connect(m_optionsWindow, &OptionsWindow::languageChanged, this, [this] { applyLanguage(false); });
    connect(m_optionsWindow, &OptionsWindow::windowSizeChanged, this, [this](int size) { applyWindowSize(size); });
    connect(m_optionsWindow, &OptionsWindow::preferencesChanged, this, &MainWindow::applyPreferences);
    connect(m_optionsWindow, &OptionsWindow::fontsChanged, this, &MainWindow::applyFonts);
    // The speed window belongs to the Options window here, so that the
    // modal Options window does not block it.
    connect(m_optionsWindow, &OptionsWindow::speedRequested, this, [this] {
      auto* speed = m_optionsWindow->findChild<presentation::SpeedDialog*>();
      if (!speed) {
        speed = new presentation::SpeedDialog(m_optionsWindow, m_settings.AuxDesignDark);
        connect(speed, &presentation::SpeedDialog::speedChanged, this, [this](int value) {
          m_settings.FlySpeed = value;
          m_options.FlySpeed = value;
          m_controller->setOptions(m_options);
          m_optionsWindow->retranslate();
        });
      }
      m_controller->playCue("WOpenFo", false, {});
      speed->showSpeed(m_options.FlySpeed);
    });
    connect(m_optionsWindow, &OptionsWindow::picturesChanged, this, [this] {
      if (m_menu->design() != m_settings.MenuDesign) m_menu->setDesign(m_settings.MenuDesign);
      reloadPictures({});
      loadBackground();
    });
  }
  m_settings.FlySpeed = m_options.FlySpeed;
  m_settings.WindowSize = m_windowSize;
  QScreen* screen = this->screen();
  if (screen) m_optionsWindow->setAvailableScreen(screen->size());
  m_optionsWindow->setPackServer(m_packServer);
  m_optionsWindow->refresh();
  m_optionsWindow->tabs()->setCurrentIndex(OptionsWindow::lastTab());
  m_optionsWindow->open();
}

void MainWindow::applyWindowSize(int size) {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize available = screen ? screen->availableSize() : QSize(1920, 1080);
  m_windowSize = presentation::FittingWindowSize(size, available);
  m_options.WindowSize = m_windowSize;
  QSize full = available;
  if (m_windowSize == presentation::kFullScreenSize) {
    // The client area of a maximised window: the screen less the frame.
    const QMargins frame = frameGeometry().size() == geometry().size()
                               ? QMargins()
                               : QMargins(geometry().left() - frameGeometry().left(),
                                          geometry().top() - frameGeometry().top(),
                                          frameGeometry().right() - geometry().right(),
                                          frameGeometry().bottom() - geometry().bottom());
    full = available.shrunkBy(frame);
  }
  m_scale = presentation::ScaleForWindowSize(m_windowSize, full);
  m_menu->setScale(m_scale);
  m_decor->setScale(m_scale, m_windowSize);
  m_clubMenu->setScale(m_scale);
  m_table->setScale(m_scale);
  m_controller->setWindowScale(m_scale.k);
  if (m_settingsInUse) {
    m_settings.WindowSize = m_windowSize;
    reloadPictures(m_store.applyScale(m_scale.k, m_settings));
    loadBackground();
    applyPreferences();  // GIF recording is only for the small window
  }
  m_stack->setFixedSize(m_scale.client());
  setFixedSize(m_scale.client());
  if (m_windowSize == presentation::kFullScreenSize) {
    showMaximized();
  } else if (screen) {
    if (isMaximized()) showNormal();
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void MainWindow::showMenu() {
  if (m_start) m_start->setRunning(false);
  m_changeNameAction->setEnabled(false);
  m_scoreAction->setEnabled(false);
  m_quitAction->setEnabled(false);
  m_stack->setCurrentWidget(m_menu);
  // Enter or Space starts a match from the keyboard.
  m_menu->newPlayerButton()->setFocus();
}

void MainWindow::showTable() {
  // The in-game items are enabled at every deal start.
  m_scoreAction->setEnabled(true);
  m_quitAction->setEnabled(true);
  m_stack->setCurrentWidget(m_table);
  m_table->setFocus();
}

void MainWindow::askNewPlayer() { m_club->newPlayer(); }

presentation::PlayerDialog* MainWindow::passwordDialog() const { return m_club->passwordDialog(); }

QMessageBox* MainWindow::ask(const QString& text) {
  if (m_question) m_question->deleteLater();
  m_question = new QMessageBox(QMessageBox::Question, words::Text(words::ProgramTitle), text,
                               QMessageBox::Yes | QMessageBox::No, this);
  m_question->setAttribute(Qt::WA_DeleteOnClose);
  m_question->button(QMessageBox::Yes)->setText(words::Text(words::Yes));
  m_question->button(QMessageBox::No)->setText(words::Text(words::No));
  m_question->setDefaultButton(QMessageBox::No);
  m_question->setWindowModality(Qt::WindowModal);
  return m_question;
}

void MainWindow::askLeaveTable() {
  if (!m_controller->matchInProgress()) return;
  QMessageBox* box = ask(words::Text(words::AskLeaveToMenu) + QLatin1Char('\n') + words::Text(words::AllDataLost));
  connect(box, &QMessageBox::finished, this, [this](int result) {
    if (result == QMessageBox::Yes) m_controller->abandonMatch();
  });
  box->open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_closeConfirmed || !m_controller->matchInProgress()) {
    if (m_settingsInUse) saveSettings();
    event->accept();
    return;
  }
  event->ignore();
  m_controller->playCue("WOpenFo", false, {});
  QMessageBox* box = ask(words::Text(words::AskLeaveGame) + QLatin1Char(' ') + words::Text(words::AllDataLost));
  connect(box, &QMessageBox::finished, this, [this](int result) {
    if (result != QMessageBox::Yes) return;
    m_controller->abandonMatch();
    m_closeConfirmed = true;
    close();
  });
  box->open();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) { showPopup(event->globalPos()); }

void MainWindow::showPopup(QPoint globalPos) { m_popup->popup(globalPos); }

void MainWindow::showKeyboardHelp() {
  auto* box = new QMessageBox(QMessageBox::Information, words::Text(words::MenuKeyboardHelp),
                              words::Text(words::KeyboardHelp), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace app
