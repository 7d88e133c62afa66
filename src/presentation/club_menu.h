// The club part of the main menu: the header, the five member rows, "New
// Player"'s neighbours "Top Ten", "History" and "Mode", and the three panels
// with the top of the local top ten. The controls are children of the menu
// screen (so they need no window of their own) and are placed in the menu's
// 760 x 500 design frame. Rows too wide for their button are shortened with
// "..." before the score columns. Clicks are reported as signals; the menu
// knows nothing about files.
#pragma once

#include <QFont>
#include <QObject>

#include <array>
#include <string>

#include "presentation/layout.h"

class QAbstractButton;
class QLabel;
class QWidget;

namespace presentation {

// `caption` as `button` shows it: the font (set on the button) shrunk to fit
// between the end caps, or, for a two-word caption that would get too
// small, the caption on two lines (returned with a line break).
QString FitCaption(QAbstractButton* button, const QString& caption, QFont font);

class ClubMenu : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRowLimit = 361;    // pixels of the small window's row
  static constexpr int kPanelLimit = 251;  // pixels of a top-three panel
  static constexpr int kPanelPadding = 8;  // of them, kept clear of the frame

  // `menu` is the menu screen; `newPlayer` its "New Player" button, which is
  // placed under the rows.
  ClubMenu(QWidget* menu, QAbstractButton* newPlayer);

  void setScale(const ScaleModel& scale);
  void retranslate();
  // Lines 1..15 of the club file (Windows-1251) and the table mode (1 scores,
  // 2 ratings). Fewer lines leave the rest empty.
  void showClub(const std::vector<std::string>& lines, int mode);

  QAbstractButton* row(int index) const { return m_rows[index - 1]; }
  QAbstractButton* topTenButton() const { return m_topTen; }
  QAbstractButton* historyButton() const { return m_history; }
  QAbstractButton* modeButton() const { return m_mode; }
  QLabel* header() const { return m_header; }
  QLabel* panel(int index) const { return m_panels[index - 1]; }
  // Shown over the rows while the club has no member.
  QLabel* firstStartHint() const { return m_firstStartHint; }

 signals:
  void memberChosen(int index);
  void topTenClicked();
  void historyClicked();
  void modeClicked();

 private:
  QString fitted(const std::string& row, int limit) const;
  void fitCaptions();

  QWidget* m_menu;
  QAbstractButton* m_newPlayer;
  ScaleModel m_scale;
  QLabel* m_header = nullptr;
  QLabel* m_firstStartHint = nullptr;
  std::array<QAbstractButton*, 5> m_rows{};
  std::array<QLabel*, 3> m_panels{};
  QAbstractButton* m_topTen = nullptr;
  QAbstractButton* m_history = nullptr;
  QAbstractButton* m_mode = nullptr;
  QFont m_buttonFont;
  int m_tableMode = 1;
  std::vector<std::string> m_lines;
};

}  // namespace presentation
