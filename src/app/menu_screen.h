// The main menu's screen: the title (a click cycles its colour), the buttons
// for a new player, a network game, the Options window and leaving the
// program, and the background of the menu's design. The club rows and the
// moving decoration are laid over it by their own widgets.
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
  // The chosen background, already of the client size, or null for none
  // (then `colour` fills the menu). Stands until the next setScale.
  void setBackgroundImage(const QImage& picture, const QColor& colour);
  void retranslate();
  QAbstractButton* newPlayerButton() const { return m_newPlayer; }
  QAbstractButton* exitButton() const { return m_exit; }
  QAbstractButton* optionsButton() const { return m_options; }
  // The title's colour variant 1..7 (`CaptionColour`); a click on the title
  // asks for the next one.
  void setCaptionColour(int variant);
  // The large font of the buttons: its face and its height at the small
  // window (FontHeight(20, "decor")).
  void setButtonFont(const QString& family, int height);
  // The menu design 0 or 1 (`MenuDesign`): the second paints every button
  // card-style with gold text. The background is set apart.
  void setDesign(int design);
  int design() const { return m_design; }
  int captionColour() const { return m_captionColour; }
  QRect titleRect() const;
  QAbstractButton* networkButton() const { return m_network; }
  // Puts "Network game" on the line of "New Player" (also done whenever
  // "New Player" moves).
  void followNewPlayer();

 signals:
  void newPlayer();
  void exitProgram();
  void options();
  void titleClicked();
  void networkGame();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  presentation::ScaleModel m_scale;
  QPixmap m_background;
  QAbstractButton* m_newPlayer = nullptr;
  QAbstractButton* m_exit = nullptr;
  QAbstractButton* m_options = nullptr;
  int m_captionColour = 1;
  QString m_fontFamily;
  int m_fontHeight = 20;
  int m_design = 0;
  QAbstractButton* m_network = nullptr;
  bool m_placed = false;
};

}  // namespace app
