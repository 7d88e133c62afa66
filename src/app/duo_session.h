// The network game in the main window: the player dialog with the network
// fields, the waiting window, the connection and its MatchLink to the match
// driver, the chat line and message box on the table, the hidden view of
// player 1's cards, and the end of a match whose peer went away or broke the
// protocol (the error box, back to the main menu, nothing kept).
//
// A socket message reaches the driver through MatchLink, which calls the same
// operation a click calls; the local user's moves go out through it. One
// connection per match: leaving the table, the end of the match or a lost
// peer closes it, and the next network game opens a new one. The peer's
// address and port the dialogs offer are the settings' PeerAddress and
// PeerPort; what the user typed is stored there when a session begins. GUI
// thread only; nothing here waits.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "duo/connection.h"
#include "duo/hidden_view.h"
#include "duo/match_link.h"
#include "presentation/duo_dialog.h"
#include "presentation/peer_wait_dialog.h"

class QLabel;

namespace presentation {
class ChatBar;
class TableWidget;
}  // namespace presentation

namespace app {

class MatchController;
class SettingsStore;

class DuoSession : public QObject {
  Q_OBJECT
 public:
  DuoSession(SettingsStore& settings, QWidget& window, MatchController& controller,
             presentation::TableWidget& table, QObject* parent = nullptr);
  ~DuoSession() override;

  // The last address and port typed, as the settings keep them (the dialogs
  // offer them).
  QString storedAddress() const;
  QString storedPort() const;

  // The menu's network game: opens the player dialog.
  void openDialog(const QString& name = {});
  // The dialog's OK once its checks passed; also the entry point for a
  // dialog of the club that carries the network fields. False when the host
  // cannot listen (the reason is in the dialog's message line).
  // `record` is the club member's record the match starts from.
  bool begin(duo::Role role, const QString& name, const QString& address, const QString& port,
             const game::PlayerRecord& record = {});

  // How long a peer that is to move may stay silent (tests shorten it).
  void setSilenceLimit(int ms) { m_silenceLimitMs = ms; }

  // Why the last begin() failed (the port cannot be used), for a dialog's
  // message line.
  const QString& lastError() const { return m_error; }
  // A duo match is on the table or being prepared.
  bool active() const { return m_connection != nullptr; }
  duo::Connection* connection() const { return m_connection; }
  duo::MatchLink* link() const { return m_link.get(); }
  bool peerHandOpen() const { return m_hidden.on(); }

  presentation::DuoDialog* dialog() const { return m_dialog; }
  presentation::PeerWaitDialog* waitWindow() const { return m_wait; }
  presentation::ChatBar* chatBar() const { return m_chat; }
  QLabel* waitLabel() const { return m_waitLabel; }
  // The box of an interrupted match (null when none is open).
  QMessageBox* errorBox() const { return m_errorBox; }

 signals:
  // The interrupted-match box was shown (for tests and logs).
  void interrupted(const QString& text, const QString& detail);

 private:
  void startMatch();
  void endSession();
  void onTableShown();
  void onTableLeft();
  void onInterrupted(duo::MatchLink::Ending why, const QString& detail);
  void onChatSent(const QString& line);
  void onChatReceived(const QString& line);
  void onLost();
  void placeChat();
  int memoKind() const;

  SettingsStore& m_settings;
  QWidget& m_window;
  MatchController& m_controller;
  presentation::TableWidget& m_table;
  QString m_name;
  game::PlayerRecord m_record;  // the club member's, or a newcomer's empty one
  QString m_error;
  duo::Role m_role = duo::Role::Host;
  int m_silenceLimitMs = duo::MatchLink::kDefaultSilenceLimitMs;
  QPointer<duo::Connection> m_connection;
  std::unique_ptr<duo::MatchLink> m_link;
  duo::HiddenViewCode m_hidden;
  QPointer<presentation::DuoDialog> m_dialog;
  QPointer<presentation::PeerWaitDialog> m_wait;
  presentation::ChatBar* m_chat = nullptr;
  QLabel* m_waitLabel = nullptr;
  QPointer<QMessageBox> m_errorBox;
};

}  // namespace app
