// FrameAnimation: a small looping picture that decorates a window, one frame
// per timer tick. It paints only its frame, so the window's background shows
// through the transparent parts, and ignores the mouse. It runs only while it
// is both switched on and shown: hiding it stops the timer, showing it again
// goes on from the frame it stood at. Switched off it stands still on its
// current frame.
//
// The decorations of the history and top ten windows are painted by the
// program (no picture files): HistoryDecorFrames, TopTenFrames, ClubFrames.
// GUI thread only.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <QWidget>

namespace presentation {

class FrameAnimation : public QWidget {
  Q_OBJECT
 public:
  FrameAnimation(QVector<QPixmap> frames, QWidget* parent = nullptr, int intervalMs = 100);

  // Whether the animation may run (the `GifAnimationOn` setting, say).
  void setRunning(bool on);
  bool running() const { return m_running; }
  // Whether the timer is going (switched on and shown).
  bool ticking() const { return m_timer.isActive(); }
  int frame() const { return m_frame; }
  int frameCount() const { return int(m_frames.size()); }
  // One step to the next frame, the last one wrapping to the first.
  void advance();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void updateTimer();

  QVector<QPixmap> m_frames;
  QTimer m_timer;
  bool m_running = true;
  int m_frame = 0;
};

// The history window's 70x70 decoration: an hourglass whose sand runs down,
// turned over at the end of each round.
QVector<QPixmap> HistoryDecorFrames();
// The top ten's 240x120 "GTopTen": a cup and the words "TOP 10" with a gleam
// running over them and twinkling stars.
QVector<QPixmap> TopTenFrames();
// The 60x75 club emblem: a screen with a card turning over for the computer
// club ("GClubF"), a turning globe for the network club ("GClubG").
QVector<QPixmap> ClubFrames(bool networkClub);

}  // namespace presentation
