// The score sheet: the 16 deals with their cards, and for each player the
// bid, the tricks, the deal score and the match score after the deal; beside
// it the match's information. Values that exist only after the match (the
// current and general score, the new rating) read "?" until it is over.
// Opened from the popup menu at any time of a match and at its end.
#pragma once

#include "game/match_state.h"
#include "presentation/aux_dialog.h"

class QAbstractButton;
class QLabel;

namespace presentation {

class ScoreGrid;

class ScoreSheetDialog : public AuxDialog {
  Q_OBJECT
 public:
  explicit ScoreSheetDialog(QWidget* parent, bool dark = false, double scale = 1.0);

  // Fills the sheet from the match and opens it (window modal).
  void showMatch(const game::MatchState& state, const QString& playerName);
  void fill(const game::MatchState& state, const QString& playerName);

  // What a cell shows: empty for a deal not yet scored.
  static QString cellText(const game::MatchState& state, int deal, int column);
  // The value column beside the grid, top to bottom: match number, match in
  // the cycle, initial score, current score, general score, initial rating,
  // current rating.
  static QStringList infoValues(const game::MatchState& state);
  QString shownInfo(int line) const;

  // The result of a finished match in words: won or lost and by how much,
  // and the new rating; empty while the match runs.
  static QString resultInWords(const game::MatchState& state);
  QString resultShown() const;
  // Whether a finished match offers "Play again" (a new match at once for
  // the same player); it closes the sheet and signals playAgainChosen.
  void setPlayAgainOffered(bool offered);
  QAbstractButton* playAgainButton() const { return m_playAgain; }

 signals:
  void playAgainChosen();

 private:
  ScoreGrid* m_grid = nullptr;
  QLabel* m_heading = nullptr;
  QLabel* m_labels[7] = {};
  QLabel* m_values[7] = {};
  QAbstractButton* m_ok = nullptr;
  QLabel* m_result = nullptr;
  QAbstractButton* m_playAgain = nullptr;
  bool m_playAgainOffered = false;
};

}  // namespace presentation
