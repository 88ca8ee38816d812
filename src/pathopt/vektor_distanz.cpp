#include "pathopt/vektor_distanz.h"

#include <cmath>
#include <cstdlib>

namespace talvoren {

namespace {

std::uint64_t foldedDifference(std::int64_t a, std::int64_t b) {
  const std::int64_t d = std::llabs(a) - std::llabs(b);
  return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

}  // namespace

std::uint64_t roundedSqrt(std::uint64_t s) {
  // The double estimate is off by at most one for s below 2^64; correct it to floor(sqrt(s)).
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(s)));
  while (r > 0 && r * r > s)
    --r;
  while ((r + 1) * (r + 1) <= s)
    ++r;
  // sqrt(s) >= r + 0.5 exactly when s - r^2 > r.
  return s - r * r > r ? r + 1 : r;
}

std::uint64_t foldedSquaredDistance(PlotPoint a, PlotPoint b) {
  const std::uint64_t dx = foldedDifference(a.x, b.x);
  const std::uint64_t dy = foldedDifference(a.y, b.y);
  return dx * dx + dy * dy;
}

std::int64_t roundedDistance(PlotPoint a, PlotPoint b) {
  return static_cast<std::int64_t>(roundedSqrt(foldedSquaredDistance(a, b)));
}

}  // namespace talvoren
