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

#include "app/club_session.h"
#include "app/match_controller.h"
#include "app/menu_screen.h"
#include "game/cards.h"
#include "presentation/club_menu.h"
#include "presentation/cursors.h"
#include "presentation/sound_cues.h"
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
  m_stack->addWidget(m_menu);
  m_stack->addWidget(m_table);
  setCentralWidget(m_stack);

  if (!random) random = std::make_unique<game::ClockRandom>();
  if (!cues) cues = std::make_unique<presentation::ProgramCues>();
  m_controller = std::make_unique<MatchController>(*m_table, *this, std::move(random), std::move(cues));
  m_controller->setOptions(options);
  connect(m_controller.get(), &MatchController::tableShown, this, &MainWindow::showTable);
  connect(m_controller.get(), &MatchController::tableLeft, this, &MainWindow::showMenu);
  connect(m_controller.get(), &MatchController::speedChanged, this, [this](int speed) { m_options.FlySpeed = speed; });
  m_clubMenu = new presentation::ClubMenu(m_menu, m_menu->newPlayerButton());
  m_club = new ClubSession(*this, *m_clubMenu, true);
  m_controller->setRecordsHook([this](const game::MatchState& state) { return m_club->recordMatch(state); });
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
  connect(m_table, &presentation::TableWidget::menuRequested, this, &MainWindow::showPopup);

  m_popup = new QMenu(this);
  m_scoreAction = m_popup->addAction(QString(), m_controller.get(), &MatchController::openScoreSheet);
  m_speedAction = m_popup->addAction(QString(), m_controller.get(), &MatchController::openSpeedWindow);
  m_sizeMenu = m_popup->addMenu(QString());
  for (int size = 1; size <= presentation::WindowSizeCount; ++size) {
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

MainWindow::~MainWindow() = default;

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
               (size == presentation::FullScreenSize
                    ? QString()
                    : QStringLiteral("  (%1 x %2)").arg(client.width()).arg(client.height())));
  }
  m_quitAction->setText(words::Text(words::ExitToMenu));
  m_changeNameAction->setText(words::Text(words::MenuChangeName));
  m_clubMenu->retranslate();
}

void MainWindow::applyWindowSize(int size) {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize available = screen ? screen->availableSize() : QSize(1920, 1080);
  m_windowSize = presentation::FittingWindowSize(size, available);
  m_options.WindowSize = m_windowSize;
  QSize full = available;
  if (m_windowSize == presentation::FullScreenSize) {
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
  m_clubMenu->setScale(m_scale);
  m_table->setScale(m_scale);
  m_controller->setWindowScale(m_scale.k);
  m_stack->setFixedSize(m_scale.client());
  setFixedSize(m_scale.client());
  if (m_windowSize == presentation::FullScreenSize) {
    showMaximized();
  } else if (screen) {
    if (isMaximized()) showNormal();
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void MainWindow::showMenu() {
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

presentation::TFormPassword* MainWindow::passwordDialog() const { return m_club->passwordDialog(); }

QMessageBox* MainWindow::ask(const QString& text) {
  if (m_question) m_question->deleteLater();
  m_question = new QMessageBox(QMessageBox::Question, words::Text(words::ProgramTitle), text,
                               QMessageBox::Yes | QMessageBox::No, this);
  m_question->setAttribute(Qt::WA_DeleteOnClose);
  m_question->button(QMessageBox::Yes)->setText(words::Text(words::Yes));
  m_question->button(QMessageBox::No)->setText(words::Text(words::No));
  m_question->setDefaultButton(QMessageBox::No);
  m_question->setWindowModality(Qt::WindowModal);
  connect(m_question, &QObject::destroyed, this, [this] { m_question = nullptr; });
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
