// A simple main menu: the title and the buttons to start a match as a new
// player and to leave the program. The club table comes with the records.
#pragma once

#include <QWidget>

#include "presentation/layout.h"

class QAbstractButton;

namespace app {

class MenuScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MenuScreen(QWidget* parent = nullptr);
  void setScale(const presentation::ScaleModel& scale);
  void retranslate();
  QAbstractButton* newPlayerButton() const { return m_newPlayer; }
  QAbstractButton* exitButton() const { return m_exit; }

 signals:
  void newPlayer();
  void exitProgram();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  presentation::ScaleModel m_scale;
  QPixmap m_background;
  QAbstractButton* m_newPlayer = nullptr;
  QAbstractButton* m_exit = nullptr;
};

}  // namespace app
