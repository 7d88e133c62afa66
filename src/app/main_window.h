// The program's main window: the main menu and the game table in one window
// of the chosen size, the start screen, the popup menu, and the question
// asked before a running match is left or the window is closed.
//
// The window is a view: its size, language, pictures, fonts, cursor and look
// follow the settings store (pictures, fonts and backgrounds only when the
// store is persistent; a test's defaults leave the program's own pictures).
// Menu buttons and popup items that act on the window itself (window size,
// keyboard help, leaving the table, the title's colour, Exit) are wired
// here; those that reach a session are wired by the composition. The window
// knows the match only to ask before leaving it. The settings store and the
// picture store outlive the window.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include "presentation/layout.h"
#include "presentation/packs/card_image_store.h"
#include "presentation/rules_dialog.h"

class QMenu;
class QAction;
class QStackedWidget;

namespace presentation {
class ClubMenu;
class TableWidget;
}  // namespace presentation

namespace app {

class MatchController;
class MenuDecor;
class MenuScreen;
class SettingsStore;
class StartScreen;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(SettingsStore& settings, presentation::CardImageStore& pictures, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The match the leave and close questions are about; the table shows while
  // it is on.
  void attach(MatchController& controller);

  MenuScreen& menu() { return *m_menu; }
  presentation::TableWidget& table() { return *m_table; }
  presentation::ClubMenu& clubMenu() { return *m_clubMenu; }
  MenuDecor* menuDecor() const { return m_decor; }
  StartScreen* startScreen() const { return m_start; }

  // The items of the popup menu of the table and the window.
  struct PopupActions {
    QAction* score = nullptr;
    QAction* speed = nullptr;
    QAction* keys = nullptr;
    // At the table: the hint (H) and the last trick (L); the rules page (F1)
    // everywhere. Their keys work in the whole window.
    QAction* hint = nullptr;
    QAction* lastTrick = nullptr;
    QAction* rules = nullptr;
    QAction* options = nullptr;
    QAction* changeName = nullptr;
    QAction* quit = nullptr;
  };
  const PopupActions& popupActions() const { return m_actions; }

  // 1..5; sizes the screen cannot show fall back to the largest one it can,
  // and the store learns the size in force.
  void applyWindowSize(int size);
  int windowSize() const { return m_windowSize; }
  const presentation::ScaleModel& scale() const { return m_scale; }

  // The animated start screen, for as long as the program is loading: it
  // gives way to the main menu once startupLoaded() has been called and it
  // has been painted. A click ends it at once.
  void showStartScreen();
  void startupLoaded();
  // The popup menu's "Exit to menu" during a match (asks first).
  void askLeaveTable();
  // The question asked before leaving or closing during a match (null when
  // none is open).
  QMessageBox* openQuestion() const { return m_question; }
  // The rules window (F1), made on first use.
  void showRules();
  presentation::RulesDialog* rulesWindow() const { return m_rules; }
  // The one-time pointer to the rules at the first start (null when none is
  // open).
  QMessageBox* rulesPointer() const { return m_rulesPointer; }
  // Shows the last trick in its box for a few seconds.
  void showLastTrick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void buildPopup();
  void showMenu();
  void showTable();
  void retranslate();
  void showKeyboardHelp();
  void pointToRules();
  QMessageBox* ask(const QString& text);
  void applyCursor();
  void applyLook();
  void applyFonts();
  void applyPictures();
  void reloadPictures(const presentation::PackLoadResult& loaded);
  void loadBackground();

  SettingsStore& m_settings;
  presentation::CardImageStore& m_pictures;
  MatchController* m_controller = nullptr;
  presentation::ScaleModel m_scale;
  int m_windowSize = 1;
  bool m_applyingSize = false;
  bool m_loadingPictures = false;
  QStackedWidget* m_stack = nullptr;
  MenuScreen* m_menu = nullptr;
  presentation::TableWidget* m_table = nullptr;
  presentation::ClubMenu* m_clubMenu = nullptr;
  MenuDecor* m_decor = nullptr;
  StartScreen* m_start = nullptr;
  QMenu* m_popup = nullptr;
  QMenu* m_sizeMenu = nullptr;
  PopupActions m_actions;
  QPointer<QMessageBox> m_question;  // clears itself when the box goes
  QPointer<presentation::RulesDialog> m_rules;
  QPointer<QMessageBox> m_rulesPointer;
  bool m_closeConfirmed = false;
  bool m_saveFailureShown = false;  // the next close ends without writing
};

}  // namespace app
