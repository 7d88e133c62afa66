// The window that closes a cycle of 30 matches: the cycle's score and the
// player's place among the ten best cycles, with a medal for places 1..10.
// The caller plays the window's sound (cue()) when it opens.
#pragma once

#include "presentation/aux_dialog.h"

class QAbstractButton;
class QLabel;

namespace presentation {

// The title that the best result earns, by how the player plays.
enum class EndTitle {
  None,           // a signed-in account without the rating
  VicePresident,  // an account playing for the world rating
  Master,         // no account signed in
  Bachelor,       // a network game
};

class CycleResultDialog : public AuxDialog {
  Q_OBJECT
 public:
  explicit CycleResultDialog(QWidget* parent, bool dark = false, double scale = 1.0);

  // place: 1..10 in the top ten, above 10 in the world list, 0 for none.
  void showResult(int place, int score, EndTitle title);
  // The text lines, top to bottom, for a result.
  static QStringList lines(int place, int score, EndTitle title);
  // "WFiBest", "WFiGood" or "WFiBads".
  static const char* cue(int place);
  QStringList shownLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_place = 0;
  QLabel* m_lines[4] = {};
  QAbstractButton* m_ok = nullptr;
};

}  // namespace presentation
