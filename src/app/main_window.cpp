/*
 * Builds the program's single window around a stack that switches between the start screen, the
 * main menu and the game table. It keeps every visible part in step with the settings store by
 * applying size, words, cursor, look, fonts and pictures again whenever the store signals a
 * change. The popup menu's actions are made once in buildPopup; afterwards they are only enabled
 * or disabled as the window moves between menu and table. A match controller joins later through
 * attach, and from then on its tableShown and tableLeft signals drive the switch between table and
 * menu. Leaving or closing during a match goes through a window-modal yes/no question.
 */
#include "app/main_window.h"

#include <algorithm>

#include <QAction>
#include <QKeySequence>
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

#include "app/match_controller.h"
#include "app/menu_decor.h"
#include "app/menu_screen.h"
#include "app/settings_store.h"
#include "app/start_screen.h"
#include "game/cards.h"
#include "presentation/button/skinned_button.h"
#include "presentation/club_menu.h"
#include "presentation/cursors.h"
#include "presentation/packs/attention_box.h"
#include "presentation/rules_dialog.h"
#include "presentation/table_widget.h"
#include "words/word_table.h"

namespace app {

MainWindow::MainWindow(SettingsStore& settings, presentation::CardImageStore& pictures, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_pictures(pictures) {
  setWindowIcon(QIcon(QStringLiteral(":/art/table/Logo.png")));
  applyCursor();
  m_stack = new QStackedWidget(this);
  m_menu = new MenuScreen(m_stack);
  m_table = new presentation::TableWidget(m_stack);
  // The decor is a child of the menu screen, not of the stack, so it shows only while the menu
  // does.
  m_decor = new MenuDecor(m_menu);
  m_decor->lower();  // under the menu's buttons and club rows
  m_stack->addWidget(m_menu);
  m_stack->addWidget(m_table);
  setCentralWidget(m_stack);
  m_clubMenu = new presentation::ClubMenu(m_menu, m_menu->newPlayerButton());
  connect(m_menu, &MenuScreen::exitProgram, this, &QWidget::close);
  connect(m_menu, &MenuScreen::titleClicked, this, [this] {
    // Each click on the title steps the caption colour through 1 to 7 and wraps: 3 becomes 4, and
    // 7 becomes 7 % 7 + 1 = 1. Only the store is changed here, not the menu itself.
    m_settings.set(&records::ProgramSettings::CaptionColour, m_settings.values().CaptionColour % 7 + 1);
  });
  // buildPopup must run before retranslate and applyWindowSize, which write texts into the actions
  // it creates and rely on them existing.
  buildPopup();

  retranslate();
  applyLook();
  // Fonts and the saved menu design are applied only with a persistent store; otherwise the menu
  // keeps its built-in design and fonts.
  if (m_settings.persistent()) {
    applyFonts();
    m_menu->setDesign(m_settings.values().MenuDesign);
  }
  // Sizing comes before showMenu. With a persistent store it is also where the card pictures and
  // backgrounds are first loaded at the window's scale.
  applyWindowSize(m_settings.values().WindowSize);
  showMenu();

  connect(&m_settings, &SettingsStore::languageChanged, this, [this] {
    retranslate();
    // The table's panels take their words when they are painted.
    m_table->update();
  });
  connect(&m_settings, &SettingsStore::windowSizeChanged, this, [this](int size) {
    // applyWindowSize writes the size back to the store itself; m_applyingSize stops that write
    // from coming back here and sizing the window a second time.
    if (!m_applyingSize) applyWindowSize(size);
  });
  connect(&m_settings, &SettingsStore::cursorChanged, this, &MainWindow::applyCursor);
  connect(&m_settings, &SettingsStore::lookChanged, this, &MainWindow::applyLook);
  connect(&m_settings, &SettingsStore::fontsChanged, this, [this] {
    if (m_settings.persistent()) applyFonts();
  });
  connect(&m_settings, &SettingsStore::picturesChanged, this, &MainWindow::applyPictures);
}

MainWindow::~MainWindow() = default;

void MainWindow::attach(MatchController& controller) {
  m_controller = &controller;
  // The controller gets the current scale at once; later changes reach it from applyWindowSize.
  m_controller->setWindowScale(m_scale.k);
  connect(m_controller, &MatchController::tableShown, this, &MainWindow::showTable);
  connect(m_controller, &MatchController::tableLeft, this, &MainWindow::showMenu);
  connect(m_controller, &MatchController::dealBegan, this, [this] {
    // Renaming is for games against the computer.
    m_actions.changeName->setEnabled(m_controller->driver().mode() == game::GameMode::Computer);
  });
}

void MainWindow::buildPopup() {
  m_popup = new QMenu(this);
  m_actions.score = m_popup->addAction(QString());
  m_actions.speed = m_popup->addAction(QString());
  m_sizeMenu = m_popup->addMenu(QString());
  for (int size = 1; size <= presentation::kWindowSizeCount; ++size) {
    // Each size item carries its number, 1 to kWindowSizeCount, in data(); the check pass below
    // and retranslate read it back from there.
    QAction* a = m_sizeMenu->addAction(QString(), this, [this, size] { applyWindowSize(size); });
    a->setCheckable(true);
    a->setData(size);
  }
  // Refreshed on every opening, since the window may have moved to another screen: the size in
  // force is checked, and sizes that do not fit the available area are greyed.
  connect(m_sizeMenu, &QMenu::aboutToShow, this, [this] {
    QScreen* screen = this->screen();
    const QSize available = screen ? screen->availableSize() : QSize();
    for (QAction* a : m_sizeMenu->actions()) {
      const int size = a->data().toInt();
      a->setChecked(size == m_windowSize);
      a->setEnabled(presentation::WindowSizeFits(size, available));
    }
  });
  m_actions.keys = m_popup->addAction(QString(), this, &MainWindow::showKeyboardHelp);
  m_actions.rules = m_popup->addAction(QString(), this, &MainWindow::showRules);
  m_actions.rules->setShortcut(QKeySequence(Qt::Key_F1));
  m_actions.hint = m_popup->addAction(QString());
  m_actions.hint->setShortcut(QKeySequence(Qt::Key_H));
  m_actions.lastTrick = m_popup->addAction(QString(), this, &MainWindow::showLastTrick);
  m_actions.lastTrick->setShortcut(QKeySequence(Qt::Key_L));
  for (QAction* a : {m_actions.rules, m_actions.hint, m_actions.lastTrick}) {
    // The keys work without opening the menu.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  // Hint, last trick, score, name and quit start disabled. showTable and the dealBegan handler in
  // attach enable them, and showMenu disables them again.
  m_actions.hint->setEnabled(false);
  m_actions.lastTrick->setEnabled(false);
  m_actions.options = m_popup->addAction(QString());
  m_actions.changeName = m_popup->addAction(QString());
  m_actions.changeName->setEnabled(false);
  m_popup->addSeparator();
  m_actions.quit = m_popup->addAction(QString(), this, &MainWindow::askLeaveTable);
  m_actions.score->setEnabled(false);
  m_actions.quit->setEnabled(false);
  // The point the table sends is passed straight to popup(), so it is taken as a global position.
  connect(m_table, &presentation::TableWidget::menuRequested, m_popup, [this](QPoint at) { m_popup->popup(at); });
}

void MainWindow::retranslate() {
  setWindowTitle(words::Text(words::ProgramTitle));
  m_menu->retranslate();
  m_actions.score->setText(words::Text(words::MenuGeneralScore));
  m_actions.speed->setText(words::Text(words::MenuSpeed));
  m_actions.keys->setText(words::Text(words::MenuKeyboardHelp));
  m_actions.rules->setText(words::Text(words::MenuRules));
  m_actions.hint->setText(words::Text(words::MenuHint));
  m_actions.lastTrick->setText(words::Text(words::LastTrick));
  m_sizeMenu->setTitle(words::Text(words::MenuWindowSize));
  // Indexed by size minus one, so the rows must stay in the order of the size numbers.
  static const int sizeRows[] = {words::WindowSizeSmall, words::WindowSizeFull, words::WindowSizeMedium1,
                                 words::WindowSizeMedium2, words::WindowSizeLarge};
  for (QAction* a : m_sizeMenu->actions()) {
    const int size = a->data().toInt();
    const QSize client = presentation::ClientSizeFor(size);
    // Every size except full screen gets its client size appended; a client of 1024 by 768 would
    // read as the size's name followed by "  (1024 x 768)".
    a->setText(words::Text(sizeRows[size - 1]) +
               (size == presentation::kFullScreenSize
                    ? QString()
                    : QStringLiteral("  (%1 x %2)").arg(client.width()).arg(client.height())));
  }
  m_actions.quit->setText(words::Text(words::ExitToMenu));
  m_actions.options->setText(words::Text(words::OptionsButton));
  m_actions.changeName->setText(words::Text(words::MenuChangeName));
  m_clubMenu->retranslate();
}

void MainWindow::showStartScreen() {
  // Made on first use and kept in the stack; later calls only restart it.
  if (!m_start) {
    m_start = new StartScreen(m_stack);
    m_stack->addWidget(m_start);
    auto end = [this] {
      // Both signals can fire for one start screen. The check lets only the first one switch to
      // the menu; once the menu is current, a late finished or click does nothing.
      if (m_stack->currentWidget() == m_start) showMenu();
    };
    connect(m_start, &StartScreen::clicked, this, end);
    connect(m_start, &StartScreen::finished, this, end);
  }
  m_start->setRunning(true);
  m_stack->setCurrentWidget(m_start);
}

void MainWindow::startupLoaded() {
  if (m_start) m_start->setLoaded();
}

void MainWindow::applyCursor() {
  presentation::Cursors::setOwn(m_settings.values().OwnCursor);
  setCursor(presentation::Cursors::get(presentation::CursorKind::Arrow));
}

void MainWindow::applyLook() {
  const records::ProgramSettings& s = m_settings.values();
  presentation::SetNewSkinOfButtons(this, s.NewButtons);
  m_decor->setAnimated(s.GifAnimationOn);
  m_menu->setCaptionColour(s.CaptionColour);
}

void MainWindow::applyFonts() {
  const records::ProgramSettings& s = m_settings.values();
  m_menu->setButtonFont(QString::fromStdString(s.FontLarge), records::FontHeight(s, 20, records::FontRole::Decor));
}

void MainWindow::applyPictures() {
  // Skipped while applyWindowSize or loadBackground is already loading. A load that falls back to
  // defaults may change the settings and bring the store's signal back here.
  if (!m_settings.persistent() || m_loadingPictures) return;
  if (m_menu->design() != m_settings.values().MenuDesign) m_menu->setDesign(m_settings.values().MenuDesign);
  // An empty result, so nothing is reported missing from this path; loadBackground reports its own
  // missing packs.
  reloadPictures({});
  loadBackground();
}

// The table's cards and backs from the store after a load (the program's own
// pictures when no pack design is chosen) and the missing packs reported.
void MainWindow::reloadPictures(const presentation::PackLoadResult& loaded) {
  for (const QString& name : loaded.missingPacks)
    presentation::ShowMissingPack(this, words::Text(words::CantFindFile), name);
  presentation::CardImages& cards = m_table->cards();
  // A design and family of zero mean the store holds no pack. The table then keeps its own
  // pictures and only rescales them to the window.
  if (m_pictures.loadedDesign() != 0 || m_pictures.loadedFamily() != 0) {
    for (int n = 1; n <= game::kDeckSize; ++n)
      cards.setFace(n, QPixmap::fromImage(m_pictures.cardPicture(game::CardOfNumber(n))));
    const int index = m_pictures.backIndex();
    // The store serves one back at a time, so its back index is stepped from 1 to the smaller of
    // its count and kMaxBacks. Backs beyond kMaxBacks are left out, and the index in force before
    // is restored afterwards.
    for (int b = 1; b <= std::min(m_pictures.backCount(), presentation::kMaxBacks); ++b) {
      m_pictures.setBackIndex(b);
      cards.setBack(b, QPixmap::fromImage(m_pictures.backPicture()));
    }
    m_pictures.setBackIndex(index);
  } else {
    cards.setScale(m_scale.k);
  }
  m_table->update();
}

// The menu and the table each show the background of their own design.
void MainWindow::loadBackground() {
  // A load may fall back to defaults; the store hears of it, but the
  // pictures are already being loaded here.
  const bool was = m_loadingPictures;
  // The flag is restored rather than cleared, so a call made inside another load leaves the outer
  // flag true.
  m_loadingPictures = true;
  presentation::PackLoadResult loaded;
  // Each load runs inside a store update because it may rewrite settings. The missing packs of
  // both loads are merged and shown once, after the flag is back.
  auto loadFor = [&](bool secondDesign) {
    m_settings.update([&](records::ProgramSettings& s) {
      loaded.merge(m_pictures.loadBackground(s, secondDesign, m_scale.client()));
    });
  };
  const records::ProgramSettings& s = m_settings.values();
  // Two designs need two loads. The menu's background is loaded first and handed to the menu at
  // once, because the table's load replaces what background() returns. With menu design 1 and
  // table design 2 both loads run; with 2 and 2 only the table's load runs, and the menu shares
  // its picture.
  if (s.MenuDesign != s.TableDesign) {
    loadFor(s.MenuDesign == 1);
    m_menu->setBackgroundImage(m_pictures.background(),
                               presentation::BackgroundWindowColour(s.BackgroundColour, s.MenuDesign == 1));
  }
  loadFor(s.TableDesign == 1);
  if (s.MenuDesign == s.TableDesign)
    m_menu->setBackgroundImage(m_pictures.background(),
                               presentation::BackgroundWindowColour(s.BackgroundColour, s.MenuDesign == 1));
  m_loadingPictures = was;
  for (const QString& name : loaded.missingPacks)
    presentation::ShowMissingPack(this, words::Text(words::CantFindFile), name);
  m_table->setBackgroundImage(m_pictures.background(),
                              presentation::BackgroundWindowColour(s.BackgroundColour, s.TableDesign == 1));
}

void MainWindow::applyWindowSize(int size) {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Without any screen, a 1920 by 1080 area is used.
  const QSize available = screen ? screen->availableSize() : QSize(1920, 1080);
  // The size asked for may be lowered to one the screen can show; m_windowSize keeps the size in
  // force, not the one requested.
  m_windowSize = presentation::FittingWindowSize(size, available);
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
  // Every scaled part below takes this same model, so the menu, decor, club rows, table and the
  // controller's dialogs stay in proportion.
  m_scale = presentation::ScaleForWindowSize(m_windowSize, full);
  m_menu->setScale(m_scale);
  m_decor->setScale(m_scale, m_windowSize);
  m_clubMenu->setScale(m_scale);
  m_menu->followNewPlayer();
  m_table->setScale(m_scale);
  if (m_controller) m_controller->setWindowScale(m_scale.k);
  m_applyingSize = true;
  // The store is told the size actually applied, which may differ from the argument.
  m_settings.setWindowSize(m_windowSize);
  m_applyingSize = false;
  // The pictures are reloaded at the new scale. applyScale runs in a store update and may change
  // settings, so the flag holds applyPictures off until reloadPictures and loadBackground do the
  // work here.
  if (m_settings.persistent()) {
    m_loadingPictures = true;
    presentation::PackLoadResult loaded;
    m_settings.update([&](records::ProgramSettings& s) { loaded = m_pictures.applyScale(m_scale.k, s); });
    m_loadingPictures = false;
    reloadPictures(loaded);
    loadBackground();
  }
  m_stack->setFixedSize(m_scale.client());
  // With fixed sizes the window cannot be resized by hand, only through this method.
  setFixedSize(m_scale.client());
  if (m_windowSize == presentation::kFullScreenSize) {
    showMaximized();
  } else if (screen) {
    if (isMaximized()) showNormal();
    const QRect area = screen->availableGeometry();
    // Centred on the available area: for a 1920 by 1040 area at the origin, whose center() is
    // (959, 519), an 800 by 600 window moves to (559, 219).
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void MainWindow::showMenu() {
  if (m_start) m_start->setRunning(false);
  // All in-game popup items go off while the menu is shown.
  m_actions.changeName->setEnabled(false);
  m_actions.score->setEnabled(false);
  m_actions.quit->setEnabled(false);
  m_actions.hint->setEnabled(false);
  m_actions.lastTrick->setEnabled(false);
  m_stack->setCurrentWidget(m_menu);
  // Enter or Space starts a match from the keyboard.
  m_menu->newPlayerButton()->setFocus();
  // Deferred to the event loop so the menu is current first. isVisible keeps the pointer from
  // opening during construction, before the window is shown.
  if (isVisible() && m_settings.persistent() && !m_settings.values().RulesHintShown)
    QTimer::singleShot(0, this, &MainWindow::pointToRules);
}

void MainWindow::showTable() {
  // The in-game items are enabled at every deal start.
  m_actions.score->setEnabled(true);
  m_actions.quit->setEnabled(true);
  m_actions.hint->setEnabled(true);
  m_actions.lastTrick->setEnabled(true);
  m_stack->setCurrentWidget(m_table);
  m_table->setFocus();
}

QMessageBox* MainWindow::ask(const QString& text) {
  // Only one question exists at a time: an older box is scheduled for deletion before the new one
  // is made.
  if (m_question) m_question->deleteLater();
  m_question = new QMessageBox(QMessageBox::Question, words::Text(words::ProgramTitle), text,
                               QMessageBox::Yes | QMessageBox::No, this);
  // The box is deleted on close, and m_question, a QPointer, goes null with it, so openQuestion()
  // then reports no box.
  m_question->setAttribute(Qt::WA_DeleteOnClose);
  m_question->button(QMessageBox::Yes)->setText(words::Text(words::Yes));
  m_question->button(QMessageBox::No)->setText(words::Text(words::No));
  // No is the default so that Enter does not throw a match away.
  m_question->setDefaultButton(QMessageBox::No);
  // Window-modal and opened with open(), so nothing blocks; callers get the answer from the
  // finished signal.
  m_question->setWindowModality(Qt::WindowModal);
  return m_question;
}

void MainWindow::askLeaveTable() {
  // There is nothing to ask when no controller is attached or no match is running.
  if (!m_controller || !m_controller->matchInProgress()) return;
  QMessageBox* box = ask(words::Text(words::AskLeaveToMenu) + QLatin1Char('\n') + words::Text(words::AllDataLost));
  connect(box, &QMessageBox::finished, this, [this](int result) {
    if (result == QMessageBox::Yes) m_controller->abandonMatch();
  });
  box->open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Nothing to confirm here: either no match is on, or the user has already agreed to leave it.
  if (m_closeConfirmed || !m_controller || !m_controller->matchInProgress()) {
    // The settings are written while the window still stands: a failure keeps
    // it open behind the message, and the message's OK ends the program. The
    // user has seen the failure then, so that second close does not write again.
    if (m_saveFailureShown) {
      m_saveFailureShown = false;
    } else if (m_settings.write() == records::SettingsSave::Failed) {
      event->ignore();
      m_saveFailureShown = true;
      QMessageBox* box = m_settings.openSaveFailure(this);
      connect(box, &QMessageBox::finished, this, &QWidget::close);
      return;
    }
    event->accept();
    return;
  }
  // During a match the close is refused for now. Only a Yes answer closes again, this time with
  // m_closeConfirmed set, so the settings-writing path runs.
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

// A right-click anywhere in the window opens the same popup that the table asks for.
void MainWindow::contextMenuEvent(QContextMenuEvent* event) { m_popup->popup(event->globalPos()); }

void MainWindow::showKeyboardHelp() {
  auto* box = new QMessageBox(QMessageBox::Information, words::Text(words::MenuKeyboardHelp),
                              words::Text(words::KeyboardHelp) + QStringLiteral("\n\n") +
                                  words::Text(words::KeyboardHelpMore),
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void MainWindow::showRules() {
  // Made again when the design or the size changed while it was closed.
  const bool dark = m_settings.values().AuxDesignDark;
  // The same clamp the controller uses for its dialogs: a scale of 2.0 gives 1.5, and 0.8 gives
  // 1.0.
  const double scale = std::clamp(m_scale.k, 1.0, 1.5);
  // A visible dialog is kept as it is. Deleting a hidden one nulls m_rules, so the next line makes
  // a new one with the current design and scale.
  if (m_rules && !m_rules->isVisible() && (m_rules->dark() != dark || m_rules->scale() != scale)) delete m_rules;
  if (!m_rules) m_rules = new presentation::RulesDialog(this, dark, scale);
  m_rules->showRules();
}

void MainWindow::showLastTrick() {
  // Long enough to read both cards; the tab's press shows it while held.
  constexpr int kLastTrickShowMs = 3000;
  // Ignored while the menu or start screen is showing.
  if (m_stack->currentWidget() == m_table) m_table->showLastTrick(kLastTrickShowMs);
}

void MainWindow::pointToRules() {
  // Returns if a pointer is already open or the hint was shown in an earlier run.
  if (m_rulesPointer || m_settings.values().RulesHintShown) return;
  // Once per installation: the store keeps that it was shown.
  m_settings.set(&records::ProgramSettings::RulesHintShown, true);
  m_rulesPointer = new QMessageBox(QMessageBox::Information, words::Text(words::ProgramTitle),
                                   words::Text(words::RulesPointer), QMessageBox::NoButton, this);
  m_rulesPointer->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* rules = m_rulesPointer->addButton(words::Text(words::MenuRules), QMessageBox::ActionRole);
  m_rulesPointer->addButton(words::Text(words::ButtonOk), QMessageBox::AcceptRole);
  connect(rules, &QPushButton::clicked, this, &MainWindow::showRules);
  m_rulesPointer->open();
}

}  // namespace app
