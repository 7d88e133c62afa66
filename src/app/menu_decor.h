// The moving decoration of the main menu, laid over it: the two card
// animations at the bottom corners (running only while `GifAnimationOn`,
// else a fixed frame), the two side plaques at the top with three lights
// each that blink through six phases, and the two clocks of the large
// window sizes. Painted by the program; ignores the mouse so that the menu
// below gets every click. Driven by a 20 ms timer while shown.
#pragma once

#include <QPixmap>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "presentation/layout.h"

namespace app {

class MenuDecor : public QWidget {
  Q_OBJECT
 public:
  explicit MenuDecor(QWidget* parent = nullptr);
  void setScale(const presentation::ScaleModel& scale, int windowSize);
  void setAnimated(bool on);
  bool animated() const { return m_animated; }
  bool clocksShown() const { return m_clocks; }
  int lightPhase() const { return m_phase; }
  // One timer step (also for tests).
  void advance();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void paintAnimation(QPainter& p, const QRect& r, int card, int frame) const;
  void paintPlaque(QPainter& p, const QRect& r, bool left) const;
  void paintClock(QPainter& p, const QRect& r, bool left) const;

  presentation::ScaleModel m_scale;
  QTimer m_timer;
  bool m_animated = true;
  bool m_clocks = false;
  int m_tick = 0;
  int m_phase = 0;
  int m_frame = 0;
  int m_dateVariant = 1;  // the date panel's digit colour 1..7
  QPixmap m_faces[2];
  QPixmap m_back;
};

}  // namespace app
