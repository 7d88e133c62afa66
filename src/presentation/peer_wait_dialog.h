// PeerWaitDialog: the window shown while a duo game waits for its peer. Its first
// line says what is awaited; the line for the second player appears when the
// peer has greeted (the lines for a third and fourth player stay hidden in a
// two-player game). Once a second a timer asks the owner whether joining has
// failed and then shows "no games" in the first line. "Ok" (enabled once the
// second player is in) and "Cancel" are reported by signals; the window
// never talks to a socket itself. Opened with open(), never exec().
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace presentation {

class PeerWaitDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PeerWaitDialog(QWidget* parent = nullptr);

  // Prepares the window for a new wait: the first line, the other lines
  // hidden, "Ok" disabled, "Cancel" enabled, the animation running.
  void begin(const QString& firstLine, std::function<bool()> failed);
  // The peer has greeted: "The second player was connected...", "Ok" on,
  // "Cancel" off.
  void secondJoined();
  // Closes without a signal (the guest's handshake completed).
  void finish();

  QString firstLine() const;
  bool secondLineShown() const;
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  // The one-second check, for tests.
  void tick();

 signals:
  void okPressed();
  void cancelPressed();

 protected:
  void reject() override;

 private:
  void stop();

  QLabel* m_lines[4] = {};
  QProgressBar* m_animation = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QTimer m_timer;
  std::function<bool()> m_failed;
};

}  // namespace presentation
