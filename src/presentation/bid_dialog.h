// The bid dialog: nine buttons "0".."8" of which "0".."n" are enabled, an
// animated arrow on each side pointing up in the rising half of the match and
// down in the falling half. The only way out is a bid: Escape and the close
// box are refused. The digit keys bid as the buttons do. Two optional lines
// under the question: the opponent's bid when it came first (the dialog may
// lie over the table's own display of it), and the note of a blind bid.
#pragma once

#include <QTimer>

#include <array>

#include "presentation/aux_dialog.h"

class QAbstractButton;
class QLabel;

namespace presentation {

class BidArrow;

class BidDialog : public AnswerDialog {
  Q_OBJECT
 public:
  explicit BidDialog(QWidget* parent, bool dark = false, double scale = 1.0);

  // Prepares the dialog for a deal of `cards` cards and opens it (window
  // modal, without waiting). `otherBid` is the opponent's bid as said at the
  // table (empty when the user bids first); `blind` when the user bids
  // without seeing the cards.
  void ask(int cards, int deal, const QString& otherBid = {}, bool blind = false);
  QString otherBidShown() const;
  bool blindShown() const;
  QAbstractButton* bidButton(int k) const { return m_buttons[k]; }
  bool arrowsRising() const { return m_rising; }
  bool arrowsRunning() const { return m_animation.isActive(); }

 signals:
  void bidChosen(int bid);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void choose(int k);
  void retranslate();

  std::array<QAbstractButton*, 9> m_buttons{};
  QLabel* m_label = nullptr;
  QLabel* m_otherBid = nullptr;
  QLabel* m_blindNote = nullptr;
  BidArrow* m_arrows[2] = {nullptr, nullptr};
  QTimer m_animation;
  int m_cards = 0;
  bool m_rising = true;
  int m_selected = 0;  // the bid Enter gives: the button with the focus
};

}  // namespace presentation
