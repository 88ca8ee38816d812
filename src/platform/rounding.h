#pragma once

#include <cmath>

namespace talvoren {

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
inline long long roundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  long long result = static_cast<long long>(floor);
  if (diff > 0.5 || (diff == 0.5 && (result % 2 != 0))) ++result;
  return result;
}

// Rounds to the nearest integer, halves away from zero, as std::lround does for |value| < 2^52,
// but inline: the cut off fraction is exact.
inline long long roundHalfAway(double value) {
  auto whole = static_cast<long long>(value);
  const double fraction = value - static_cast<double>(whole);
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  return whole;
}

// numerator / denominator x 100 rounded as above, in exact integer arithmetic; denominator > 0.
inline long long percentHalfEven(long long numerator, long long denominator) {
  const long long scaled = numerator * 100;
  long long q = scaled / denominator;
  long long r = scaled % denominator;
  if (r < 0) {
    r += denominator;
    --q;
  }
  if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) ++q;
  return q;
}

}  // namespace talvoren
