// The moving decoration of the main menu, laid over it: the two card
// animations at the bottom corners (running only while `GifAnimationOn`,
// else a fixed frame), the two side plaques at the top with three lights
// each that blink through six phases, and the two clocks of the large
// window sizes. Painted by the program; ignores the mouse so that the menu
// below gets every click. Driven by a 20 ms tick while shown; while the
// cards stand still the timer wakes every fifth tick and counts five.
//
// Being transparent, every repaint of the decoration repaints the menu
// under it too, so a tick asks only for the pieces whose look changed: the
// two card boxes while they turn, the six lights at each phase change, the
// clock separator twice a second and a clock when its figures change. The
// plaques and the lights are drawn from pictures made once per scale.
#pragma once

#include <QPixmap>
#include <QRegion>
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
  // `ticks` timer steps at the given wall-clock time.
  void advanceAt(const QDateTime& now, int ticks = 1);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // What the clocks show; a change of it is what repaints them.
  struct ClockFace {
    int hour = -1;
    int minute = -1;
    bool separator = false;
    int day = -1;
    int month = -1;
    int variant = 1;  // the date panel's digit colour 1..7
    bool operator==(const ClockFace&) const = default;
  };

  QRect place(double x, double y, double w, double h) const;
  QRect cardBox(int card) const;
  int cardFrame(int card) const;
  QRect cardBounds(int card, int frame) const;
  QRect plaqueBox(bool left) const;
  QRect clockBox(bool left) const;
  QRectF bulbRect(bool left, int light) const;
  QRect separatorRect() const;
  bool leftClockShown() const;
  void rebuildPictures();
  void readClock(const QDateTime& now);
  void paintAnimation(QPainter& p, const QRect& r, int card, int frame) const;
  void paintPlaqueBody(QPainter& p, const QRect& r, bool left) const;
  void paintBulb(QPainter& p, const QRectF& bulb, bool on) const;
  void paintClock(QPainter& p, const QRect& r, bool left) const;

  presentation::ScaleModel m_scale;
  QTimer m_timer;
  bool m_animated = true;
  bool m_clocks = false;
  int m_tick = 0;
  int m_phase = 0;
  int m_frame = 0;
  ClockFace m_clock;
  QPixmap m_faces[2];
  QPixmap m_back;
  // Made by rebuildPictures() for the current scale: each plaque without its
  // lights, and each light on and off, with the place they are drawn at.
  QPixmap m_plaque[2];
  QPoint m_plaqueAt[2];
  QPixmap m_bulb[2][3][2];
  QPoint m_bulbAt[2][3];
};

}  // namespace app
