// The six-of-clubs dialog: the player declares the six the greatest trump or
// the plain six of clubs before it goes to the table. Each button answers to
// the first letter of its caption; the arrows move between them and Enter
// presses the one with the focus. It cannot be closed without an answer.
#pragma once

#include "presentation/aux_dialog.h"

class QAbstractButton;
class QLabel;

namespace presentation {

class JokerDialog : public AnswerDialog {
  Q_OBJECT
 public:
  explicit JokerDialog(QWidget* parent, bool dark = false, double scale = 1.0);
  // Stops watching the focus before the buttons are destroyed (their going
  // moves the focus while this object is half torn down).
  ~JokerDialog() override;

  void ask();
  QAbstractButton* trumpButton() const { return m_trump; }
  QAbstractButton* sixButton() const { return m_six; }

 signals:
  // 1: the greatest trump, 0: the six of clubs.
  void sixChosen(int mode);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void choose(int mode);

  QLabel* m_label = nullptr;
  QAbstractButton* m_trump = nullptr;
  QAbstractButton* m_six = nullptr;
  QMetaObject::Connection m_focusWatch;
  int m_selected = 1;  // the mode Enter gives: the button with the focus
};

}  // namespace presentation
