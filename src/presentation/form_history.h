// The history window: the valid history files in a list and the records of
// the chosen one in a grid (time, date, player, games, result, rating, kind),
// each row coloured by its kind of game. The chosen file number lives for the
// run of the program and is passed in and read back by the caller. Reading
// is synchronous: a file holds at most 840 short lines. Opened with open();
// it frees itself when closed.
#pragma once

#include <QDialog>

#include <filesystem>

class QAbstractButton;
class QListWidget;
class QTableWidget;

namespace presentation {

class TFHistory : public QDialog {
  Q_OBJECT
 public:
  // `folder`: the data folder; `chosen`: the file chosen so far in this run
  // (0 none yet, -1 no file was there).
  TFHistory(QWidget* parent, std::filesystem::path folder, int chosen);

  int chosen() const { return m_chosen; }
  QListWidget* fileList() const { return m_list; }
  QTableWidget* grid() const { return m_grid; }
  QAbstractButton* okButton() const { return m_ok; }

  // ListHistoryFiles and ShowHistoryFile.
  void listFiles();
  void showFile();

 signals:
  void chosenChanged(int number);

 private:
  std::filesystem::path m_folder;
  int m_chosen = 0;
  QListWidget* m_list = nullptr;
  QTableWidget* m_grid = nullptr;
  QAbstractButton* m_ok = nullptr;
};

}  // namespace presentation
