// The local club and the history as the main window uses them: the start-up
// check of the club files, the club rows of the menu, the player dialog that
// starts a match for a member or a newcomer, the hand-off at the end of a
// match (history line, then the club entry with the top ten of a closed
// cycle), the member leaving the club when a match is abandoned, "Change
// name", and the top ten and history windows. Which club file and how its
// rows are shown follow the settings store (NetworkClub, ClubTableMode).
//
// Club and history writes are small synchronous atomic file writes on the GUI
// thread. Messages are shown with non-blocking message boxes over the window
// given at construction.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/match_state.h"
#include "presentation/player_dialog.h"
#include "records/club.h"

namespace presentation {
class ClubMenu;
class PackLocator;
class HistoryWindow;
class TopTenWindow;
}  // namespace presentation

namespace app {

class DuoSession;
class MatchController;
class SettingsStore;

// The result of the start-up examination of the club files.
struct ClubStart {
  bool ok = false;           // false: show `message` and end the program
  QString message;           // an error, or the attributes warning when ok
  bool writable = true;      // club files may be written
  bool russian = false;      // line 17 of "Rivlet2.clb" asks for Russian
};

// Installs the initial club into a new data folder, removes temporary files
// left by an interrupted save, and checks "Rivlet2.clb" and "Rivlet2.net".
// With `followLanguageMark` a club file marked Russian switches the language.
ClubStart PrepareClubFiles(const QString& folder, bool followLanguageMark = true);

class ClubSession : public QObject {
  Q_OBJECT
 public:
  // `packs` finds the pictures of the history window; `window` carries the
  // dialogs and message boxes. All of them outlive the session.
  ClubSession(SettingsStore& settings, MatchController& controller, DuoSession& duo, presentation::ClubMenu& menu,
              const presentation::PackLocator& packs, QWidget& window);

  // Cleared when the start-up check found the club files read-only.
  void setWritable(bool writable) { m_writable = writable; }
  std::filesystem::path clubPath() const;
  std::filesystem::path folder() const { return m_folder; }

  // The menu's club rows from the club file.
  void showClubTable();
  // A click on club row 1..5; "New Player"; "Mode"; "Top Ten"; "History".
  void chooseMember(int index);
  void newPlayer();
  void switchMode();
  void showTopTen();
  void showHistory();
  // The popup menu's "Change name" during a match.
  void changeName();

  presentation::PlayerDialog* passwordDialog() const { return m_dialog; }
  QPointer<presentation::TopTenWindow> topTenWindow() const { return m_topTen; }
  QPointer<presentation::HistoryWindow> historyWindow() const { return m_history; }
  // The last message shown (for tests), and its box.
  const QString& lastMessage() const { return m_lastMessage; }
  int memberIndex() const { return m_entry.memberIndex; }

  // The end of a match ("Exit to menu"): history, then club. Returns the
  // place of a closed cycle in the top ten (0 none).
  int recordMatch(const game::MatchState& state);
  // The match was abandoned: the member leaves the club.
  void matchAbandoned();
  // A computer match just recorded can be played again at once by the same
  // player: the member at his new row (the password was given for the
  // match just played), or the same newcomer when he did not enter the club.
  bool canPlayAgain() const { return m_replay.has_value(); }
  // Starts that match; false (and nothing happens) when there is none.
  bool playAgain();
  // A match chosen in the player dialog is pending or on the table (a
  // network game started elsewhere has none); forgetEntry drops it.
  bool hasEntry() const { return !m_entry.nameField.empty(); }
  void forgetEntry() { m_entry = records::MatchEntry{}; }

 private:
  void openDialog(int index, const std::string& line);
  void onChosen(const presentation::PlayerChoice& choice);
  void showMessage(const QString& text, bool error);
  QString messageText(records::Message message) const;
  std::vector<std::string> readLines() const;
  int tableMode() const;

  SettingsStore& m_settings;
  MatchController& m_controller;
  DuoSession& m_duo;
  presentation::ClubMenu& m_menu;
  const presentation::PackLocator& m_packs;
  QWidget& m_window;
  std::filesystem::path m_folder;
  bool m_writable = true;
  presentation::PlayerDialog* m_dialog = nullptr;
  std::optional<presentation::PlayerChoice> m_replay;
  bool m_changingName = false;
  QString m_typedName;
  records::MatchEntry m_entry;
  int m_historyChosen = 0;
  QPointer<presentation::TopTenWindow> m_topTen;
  QPointer<presentation::HistoryWindow> m_history;
  QString m_lastMessage;

};

}  // namespace app
