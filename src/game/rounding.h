// Rounding to the nearest whole number with ties to the even one, the rule
// behind every scaled length, colour step, rating and font size of the
// program. Header only, so that libraries without the game's code (the
// file formats, the button colours shared with the art generator) use the
// same rule.
//
// RoundHalfEven does not read the floating-point rounding mode, which a
// library could have changed; under the default mode it gives exactly what
// std::nearbyint gives, the sign of a zero included. RoundRatio rounds a
// quotient in integers, so that a tie such as 7 * 5 / 10 is never lost to a
// product that floating point cannot hold exactly.
#pragma once

#include <cmath>

namespace game {

inline double RoundHalfEven(double x) {
  const double floor = std::floor(x);
  const double diff = x - floor;
  double r;
  if (diff > 0.5)
    r = floor + 1.0;
  else if (diff < 0.5)
    r = floor;
  else
    r = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
  // -0.4 rounds to -0, as std::nearbyint has it.
  return std::copysign(r, x);
}

// RoundHalfEven as an int, for lengths, sizes and colour channels.
inline int RoundEven(double x) { return static_cast<int>(RoundHalfEven(x)); }

// num / den rounded, ties to even; den must not be 0.
inline int RoundRatio(long long num, long long den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  long long q = num / den;
  long long r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  const long long twice = 2 * r;
  if (twice > den || (twice == den && (q % 2 != 0))) ++q;
  return static_cast<int>(q);
}

}  // namespace game
