// The program's main window: the main menu and the game table in one window
// of the chosen size. It owns the match controller (and through it the match
// driver), the popup menu, and asks before a running match is left or the
// window is closed.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <memory>

#include "game/cards.h"
#include "presentation/layout.h"
#include "presentation/packs/card_image_store.h"
#include "records/settings.h"
#include "presentation/cue_player.h"
#include "presentation/table_options.h"

class QMenu;
class QAction;
class QMessageBox;
class QStackedWidget;

namespace presentation {
class ClubMenu;
class TableWidget;
class PlayerDialog;
}  // namespace presentation

namespace app {

class OptionsWindow;
class StartScreen;
class MenuDecor;
class DuoSession;
class ClubSession;
class MatchController;
class MenuScreen;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `random` and `cues` default to the clock-seeded shuffle and the program's
  // sound cues; tests pass their own.
  explicit MainWindow(const QString& dataFolder, const presentation::TableOptions& options = {},
                      std::unique_ptr<game::RandomSource> random = nullptr,
                      std::unique_ptr<presentation::CuePlayer> cues = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  const QString& dataFolder() const { return m_dataFolder; }
  MatchController& controller() { return *m_controller; }
  presentation::TableWidget& table() { return *m_table; }
  MenuScreen& menu() { return *m_menu; }
  DuoSession& duo() { return *m_duo; }
  QMenu* popupMenu() const { return m_popup; }
  QAction* scoreAction() const { return m_scoreAction; }
  QAction* quitAction() const { return m_quitAction; }
  QAction* speedAction() const { return m_speedAction; }
  // The question asked before leaving or closing during a match (null when
  // none is open).
  QMessageBox* openQuestion() const { return m_question; }

  // ApplyWindowSize: 1..5; sizes the screen cannot show fall back to the
  // largest one it can.
  void applyWindowSize(int size);
  int windowSize() const { return m_windowSize; }
  const presentation::ScaleModel& scale() const { return m_scale; }

  // The settings record: taken at start-up from the settings file (the
  // window then follows it: language, size, pictures, table preferences) and
  // written back when the program ends.
  void useSettings(const records::ProgramSettings& settings);
  records::ProgramSettings& settings() { return m_settings; }
  // Set when the club files were found damaged at start-up: the settings
  // file is then never written during this run.
  void setClubFilesDamaged(bool damaged) { m_clubFilesDamaged = damaged; }
  bool clubFilesDamaged() const { return m_clubFilesDamaged; }
  // SaveSettings into the data folder; shows "Can`t save options!" when it
  // fails. False unless written.
  bool saveSettings();
  presentation::CardImageStore& cardStore() { return m_store; }
  // ApplyLanguage: the main window's texts and, when asked, the Options
  // window's.
  void applyLanguage(bool withOptions);
  // The Options window (opened from the menu and the popup menu).
  void openOptions();
  OptionsWindow* optionsWindow() const { return m_optionsWindow; }
  // The server missing resource packs are downloaded from.
  void setPackServer(const QString& url) { m_packServer = url; }
  QAction* optionsAction() const { return m_optionsAction; }
  // The animated start screen for `ms` milliseconds (a click ends it), then
  // the main menu.
  void showStartScreen(int ms);
  StartScreen* startScreen() const { return m_start; }
  MenuDecor* menuDecor() const { return m_decor; }

  // The menu's "New Player": asks for a name, then starts the match.
  void askNewPlayer();
  // The player dialog of the club.
  presentation::PlayerDialog* passwordDialog() const;
  ClubSession& club() { return *m_club; }
  presentation::ClubMenu& clubMenu() { return *m_clubMenu; }
  QAction* changeNameAction() const { return m_changeNameAction; }
  // The popup menu's "Exit to menu" during a match (asks first).
  void askLeaveTable();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void showMenu();
  void showTable();
  void retranslate();
  void showPopup(QPoint globalPos);
  void showKeyboardHelp();
  QMessageBox* ask(const QString& text);
  void applyPreferences();
  void applyFonts();
  void reloadPictures(const presentation::PackLoadResult& loaded);
  void loadBackground();

  QString m_dataFolder;
  presentation::TableOptions m_options;
  presentation::ScaleModel m_scale;
  int m_windowSize = 1;
  QStackedWidget* m_stack = nullptr;
  MenuScreen* m_menu = nullptr;
  presentation::TableWidget* m_table = nullptr;
  std::unique_ptr<MatchController> m_controller;
  std::unique_ptr<DuoSession> m_duo;
  QMenu* m_popup = nullptr;
  QAction* m_scoreAction = nullptr;
  QAction* m_speedAction = nullptr;
  QAction* m_keysAction = nullptr;
  QMenu* m_sizeMenu = nullptr;
  QAction* m_quitAction = nullptr;
  QPointer<QMessageBox> m_question;  // clears itself when the box goes
  presentation::ClubMenu* m_clubMenu = nullptr;
  ClubSession* m_club = nullptr;
  QAction* m_changeNameAction = nullptr;
  bool m_closeConfirmed = false;
  records::ProgramSettings m_settings;
  bool m_settingsInUse = false;
  bool m_clubFilesDamaged = false;
  presentation::CardImageStore m_store;
  game::ClockRandom m_backRandom;  // the back of a deal in the random families
  OptionsWindow* m_optionsWindow = nullptr;
  QAction* m_optionsAction = nullptr;
  StartScreen* m_start = nullptr;
  MenuDecor* m_decor = nullptr;
  QString m_packServer;
};

}  // namespace app
