// The common frame of the table's dialogs: a header band with the window's
// name in capitals, and the light or the dark design (a black window with
// gold text and card-style buttons). Dialogs are opened with open() and
// report through signals; the game never waits in a nested event loop.
#pragma once

#include <QDialog>

class QAbstractButton;

class QLabel;

namespace presentation {

class AuxDialog : public QDialog {
  Q_OBJECT
 public:
  // `scale` enlarges the whole dialog with the bigger windows.
  AuxDialog(QWidget* parent, bool dark, double scale = 1.0);

  bool dark() const { return m_dark; }
  // The name shown in the header (and as the window title).
  void setHeader(const QString& caption);
  int headerHeight() const { return m_headerHeight; }
  double scale() const { return m_scale; }
  // A design length in pixels at the dialog's scale.
  int px(double v) const;
  QColor textColour() const;
  // The button that Enter presses wherever the focus is.
  void setDefaultButton(QAbstractButton* button) { m_default = button; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool m_dark = false;
  double m_scale = 1.0;
  int m_headerHeight = 56;
  QString m_caption;
  QAbstractButton* m_default = nullptr;
};

// A question that only an answer closes: no close box, and Esc or the window's
// close are refused until it is answered.
class AnswerDialog : public AuxDialog {
  Q_OBJECT
 public:
  AnswerDialog(QWidget* parent, bool dark, double scale = 1.0);
  void reject() override;

 protected:
  // The centred bold question line at the top of the dialog.
  QLabel* makeQuestionLabel();
  // A new question is open.
  void awaitAnswer() { m_answered = false; }
  // Takes the answer and closes; false when the question was already answered.
  bool takeAnswer();
  void closeEvent(QCloseEvent* event) override;

 private:
  bool m_answered = true;
};

}  // namespace presentation
