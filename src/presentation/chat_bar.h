// The chat line of a network game under the table's message box: the input
// field and its square send button. Enter in the field or a click on the
// button sends the line (an empty line is not sent). Keys typed while the
// send button has the focus, and the button gaining or losing the focus,
// are reported too: the window side feeds them to the code of the hidden
// view of player 1's cards.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace presentation {

class ChatBar : public QWidget {
  Q_OBJECT
 public:
  explicit ChatBar(QWidget* parent = nullptr);

  // Places the bar under the message box `memo` at the table's scale `k`.
  void place(const QRect& memo, double k);
  // Enables or disables both the field and the button.
  void setChatEnabled(bool on);
  bool chatEnabled() const;
  void clearField();

  QLineEdit* field() const { return m_field; }
  QPushButton* sendButton() const { return m_send; }

 signals:
  void lineSent(const QString& line);
  void keyTypedOnSend(const QString& text);
  void sendFocusChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void send();

  QLineEdit* m_field = nullptr;
  QPushButton* m_send = nullptr;
};

}  // namespace presentation
