// The history window: the valid history files in a list and the records of
// the chosen one in a grid (time, date, player, games, result, rating, kind),
// each row coloured by its kind of game. The chosen file number lives for the
// run of the program and is passed in and read back by the caller. Reading
// is synchronous: a file holds at most 840 short lines. Opened with open();
// it frees itself when closed.
//
// The window follows the auxiliary design it is given: light designs 1..3
// differ in their header and so in where everything below it sits; the dark
// design paints the graphics pack's window picture with two turning icons in
// the header. Without the pack's "GFormHistory" picture the window shows
// light design 2 (the settings themselves are left alone). An hourglass
// decoration under the file list runs while the window is open.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QVector>

#include <filesystem>

#include "presentation/aux_design.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QListWidget;
class QTableWidget;

namespace presentation {

class FrameAnimation;

class HistoryWindow : public QDialog {
  Q_OBJECT
 public:
  // `folder`: the data folder; `chosen`: the file chosen so far in this run
  // (0 none yet, -1 no file was there).
  HistoryWindow(QWidget* parent, std::filesystem::path folder, int chosen, const AuxLook& look = {});

  int chosen() const { return m_chosen; }
  QListWidget* fileList() const { return m_list; }
  QTableWidget* grid() const { return m_grid; }
  QAbstractButton* okButton() const { return m_ok; }
  // The design shown: 1..3, or the dark one.
  int design() const { return m_design; }
  bool dark() const { return m_dark; }
  QLabel* header() const { return m_header; }
  QFrame* rule() const { return m_rule; }
  FrameAnimation* decoration() const { return m_decoration; }
  // The dark design's header icon: its frame and whether it is turning.
  int iconFrame() const { return m_iconFrame; }
  bool iconTurning() const { return m_iconTimer.isActive(); }

  // Fills the file list and selects the chosen file; shows the records of
  // the selected file in the grid.
  void listFiles();
  void showFile();

 signals:
  void chosenChanged(int number);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void applyDesign(GraphicsPictures& pictures);

  std::filesystem::path m_folder;
  int m_chosen = 0;
  int m_design = 2;
  bool m_dark = false;
  int m_listTop = 90;
  int m_buttonTop = 450;
  AuxFont m_small;  // the caption's font role
  QLabel* m_header = nullptr;
  QFrame* m_rule = nullptr;
  QListWidget* m_list = nullptr;
  QTableWidget* m_grid = nullptr;
  QAbstractButton* m_ok = nullptr;
  FrameAnimation* m_decoration = nullptr;
  // The dark design's pictures: the window, its header text, the icon strip.
  QPixmap m_window;
  QPixmap m_title;
  QVector<QPixmap> m_icon;
  QTimer m_iconTimer;
  int m_iconFrame = 0;
};

}  // namespace presentation
