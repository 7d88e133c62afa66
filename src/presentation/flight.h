// The geometry and pacing of a flying card. A card moves one pixel per step
// along the longer axis of a straight line; the other coordinate follows by
// linear interpolation. Each of the six speeds pauses after some steps; the
// table turns the sum of those pauses into an animation of the same length
// instead of sleeping, so the window never blocks.
#pragma once

#include <QPoint>

namespace presentation {

class FlightPath {
 public:
  FlightPath() = default;
  FlightPath(QPoint from, QPoint to) : m_from(from), m_to(to) {}

  // Number of one-pixel steps; 0 when start and destination are the same.
  int steps() const;
  // Position after `step` steps (0 is the start, steps() the destination).
  QPoint at(int step) const;
  QPoint from() const { return m_from; }
  QPoint to() const { return m_to; }

 private:
  QPoint m_from;
  QPoint m_to;
};

inline constexpr int kSlowestSpeed = 1;
inline constexpr int kFastestSpeed = 6;

// Sums the pauses of flights at a speed: 2 ms after every step at speed 1,
// 1 ms after every step at 2, after every second step at 3 and every third at
// 4. Speeds 5 and 6 do not pause; their flights last as long as drawing the
// steps took, which is taken as a quarter and a tenth of a millisecond a
// step. The step counter of speeds 3 and 4 carries over from one flight to
// the next, so short flights in a row pause as one long one would.
class FlightClock {
 public:
  double durationMs(int speed, int steps);
  void reset() { m_counter = 0; }

 private:
  long long m_counter = 0;
};

}  // namespace presentation
