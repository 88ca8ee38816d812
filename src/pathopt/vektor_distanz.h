#pragma once

#include <cstdint>
#include <string_view>

#include "plot/job_scale.h"

namespace talvoren {

// sqrt(s) rounded to the nearest whole number, exactly (a square root of an integer is never a
// half, so no tie arises). For s up to 2^63, the largest folded squared distance.
std::uint64_t roundedSqrt(std::uint64_t s);

// The squared distance of the points folded into the first quadrant: dx = | |xa| - |xb| |,
// dy likewise. For points with coordinates of 0 or more this is the plain squared distance.
// 32-bit coordinates give at most 2^63, so it never overflows.
std::uint64_t foldedSquaredDistance(PlotPoint a, PlotPoint b);

// The folded distance, rounded.
std::int64_t roundedDistance(PlotPoint a, PlotPoint b);

}  // namespace talvoren
