#include "app/composition.h"

#include <QAction>
#include <QDate>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>

#include "app/club_session.h"
#include "app/deal_recorder.h"
#include "app/duo_session.h"
#include "app/main_window.h"
#include "app/match_controller.h"
#include "app/menu_screen.h"
#include "app/options_window.h"
#include "app/settings_store.h"
#include "presentation/packs/pack_locator.h"
#include "presentation/cue_player.h"
#include "presentation/speed_dialog.h"
#include "presentation/table_widget.h"
#include "words/word_table.h"

namespace app {

Composition::Composition(std::unique_ptr<SettingsStore> settings, std::unique_ptr<game::RandomSource> random,
                         presentation::ThreadedCues::Factory makeCues, const QStringList& sharedPackFolders)
    : m_settings(std::move(settings)) {
  // Only the settings file's record looks for resource packs; a test's
  // defaults keep the program's own pictures.
  if (m_settings->persistent())
    m_pictures.setLocator(presentation::PackLocator(m_settings->dataFolder(), sharedPackFolders));
  m_window = std::make_unique<MainWindow>(*m_settings, m_pictures);
  if (!random) random = std::make_unique<game::ClockRandom>();
  if (!makeCues) makeCues = [] { return std::make_unique<presentation::ProgramCues>(); };
  auto cues = std::make_unique<presentation::ThreadedCues>(std::move(makeCues));
  m_controller = std::make_unique<MatchController>(*m_settings, m_window->table(), *m_window, std::move(random),
                                                   std::move(cues));
  m_window->attach(*m_controller);
  m_duo = std::make_unique<DuoSession>(*m_settings, *m_window, *m_controller, m_window->table());
  m_club = std::make_unique<ClubSession>(*m_settings, *m_controller, *m_duo, m_window->clubMenu(),
                                         m_pictures.locator(), *m_window);
  m_recorder = std::make_unique<DealRecorder>(*m_settings, *m_window, m_settings->dataFolder());
  wireMatch();
  wireMenus();
}

Composition::~Composition() {
  // The sessions leave the driver before the controller goes, and the
  // controller before the window that holds its table.
  m_recorder.reset();
  m_club.reset();
  m_duo.reset();
  m_controller.reset();
}

void Composition::wireMatch() {
  MatchController& controller = *m_controller;
  controller.setRecordsHook([this](const game::MatchState& state) {
    m_recorder->finishDeal();
    // A duo match started without the club's player dialog has no club entry.
    if (m_controller->driver().mode() != game::GameMode::Computer && !m_club->hasEntry()) return 0;
    return m_club->recordMatch(state);
  });
  // The back of each deal follows the chosen family: one of ten at random
  // for the random families.
  controller.setBackChooser([this] {
    return presentation::ChooseBackForDeal(m_settings->values(), QDate::currentDate(), m_backRandom);
  });
  QObject::connect(&controller, &MatchController::playAgainRequested, m_club.get(), [this] {
    // Once the table has gone back to the menu.
    QTimer::singleShot(0, m_club.get(), [this] { m_club->playAgain(); });
  });
  QObject::connect(&controller, &MatchController::matchAbandoned, m_club.get(), [this] {
    m_recorder->finishDeal();
    m_club->matchAbandoned();
  });
  // The first picture is taken once the new deal is on the table.
  QObject::connect(&controller, &MatchController::dealBegan, m_recorder.get(),
                   [this] { QTimer::singleShot(0, m_recorder.get(), &DealRecorder::startDeal); });
  QObject::connect(&controller, &MatchController::dealResultShown, m_recorder.get(), &DealRecorder::finishDeal);
}

void Composition::wireMenus() {
  MenuScreen& menu = m_window->menu();
  QObject::connect(&menu, &MenuScreen::newPlayer, m_club.get(), &ClubSession::newPlayer);
  QObject::connect(&menu, &MenuScreen::options, m_window.get(), [this] { openOptions(); });
  QObject::connect(&menu, &MenuScreen::networkGame, m_duo.get(), [this] {
    m_club->forgetEntry();
    m_duo->openDialog(m_controller->playerName());
  });

  const MainWindow::PopupActions& popup = m_window->popupActions();
  QObject::connect(popup.score, &QAction::triggered, m_controller.get(), &MatchController::openScoreSheet);
  QObject::connect(popup.speed, &QAction::triggered, m_controller.get(), &MatchController::openSpeedWindow);
  QObject::connect(popup.options, &QAction::triggered, m_window.get(), [this] { openOptions(); });
  QObject::connect(popup.changeName, &QAction::triggered, m_club.get(), &ClubSession::changeName);
  QObject::connect(popup.hint, &QAction::triggered, m_controller.get(), [this] {
    if (m_controller->requestHint() != MatchController::HintRequest::NotInNetworkGame) return;
    // Said where the eye is: over the user's hand.
    presentation::TableWidget& table = m_window->table();
    const QRect hand = table.elementRect(presentation::TableElement::Cards2);
    QToolTip::showText(table.mapToGlobal(hand.topLeft()), words::Text(words::HintNotInNetworkGame), &table);
  });
}

void Composition::start() {
  m_window->showStartScreen();
  m_window->show();
  m_window->startupLoaded();
}

OptionsWindow* Composition::optionsWindow() const { return m_options; }

void Composition::openOptions() {
  if (!m_options) {
    m_options = new OptionsWindow(*m_settings, m_pictures, nullptr, m_window.get());
    // The speed window belongs to the Options window here, so that the
    // modal Options window does not block it.
    QObject::connect(m_options, &OptionsWindow::speedRequested, m_options, [this] {
      auto* speed = m_options->findChild<presentation::SpeedDialog*>();
      if (!speed) {
        speed = new presentation::SpeedDialog(m_options, m_settings->values().AuxDesignDark);
        QObject::connect(speed, &presentation::SpeedDialog::speedChanged, m_settings.get(),
                         [this](int value) { m_settings->set(&records::ProgramSettings::FlySpeed, value); });
      }
      m_controller->playCue("WOpenFo", false, {});
      speed->showSpeed(m_settings->values().FlySpeed);
    });
  }
  if (QScreen* screen = m_window->screen()) m_options->setAvailableScreen(screen->size());
  m_options->setPackServer(m_packServer);
  m_options->refresh();
  m_options->tabs()->setCurrentIndex(OptionsWindow::lastTab());
  m_options->open();
}

}  // namespace app
