/*
 * Walks a straight line one pixel per step along its longer axis, and turns a step count into a
 * wait for each speed setting. FlightClock keeps a running counter so that the pauses at speeds 3
 * and 4 spread across calls.
 */
#include "presentation/flight.h"

#include <cstdlib>

#include "presentation/layout.h"

namespace presentation {

int FlightPath::steps() const {
  // Example: (0,0) to (10,4) takes 10 steps.
  return std::max(std::abs(m_to.x() - m_from.x()), std::abs(m_to.y() - m_from.y()));
}

QPoint FlightPath::at(int step) const {
  const int n = steps();
  if (n == 0 || step >= n) return m_to;
  if (step <= 0) return m_from;
  const int dx = m_to.x() - m_from.x();
  const int dy = m_to.y() - m_from.y();
  if (std::abs(dx) >= std::abs(dy)) {
    const int x = m_from.x() + (dx > 0 ? step : -step);
    // Continuing the example, step 5 gives x 5 and y = 4 × 5 / 10 = 2.
    const int y = RoundEven(double(dy) * (x - m_from.x()) / dx + m_from.y());
    return {x, y};
  }
  const int y = m_from.y() + (dy > 0 ? step : -step);
  const int x = RoundEven(double(dx) * (y - m_from.y()) / dy + m_from.x());
  return {x, y};
}

double FlightClock::durationMs(int speed, int steps) {
  if (steps <= 0) return 0.0;
  switch (speed) {
    case 1: return 2.0 * steps;
    case 2: return 1.0 * steps;
    case 3:
    case 4: {
      const int every = speed == 3 ? 2 : 3;
      // Pauses fall on the counter's multiples of `every`.
      const long long before = m_counter / every;
      m_counter += steps;
      return double(m_counter / every - before);
    }
    case 5: return 0.25 * steps;
    default: return 0.1 * steps;
  }
}

}  // namespace presentation
