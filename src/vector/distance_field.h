#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "vector/connected_regions.h"

namespace talvoren {

// The exact Euclidean distance from every pixel centre to the nearest marked pixel centre,
// squared, in whole pixels. Indexes are y * width + x.
struct DistanceField {
  // Stands for "no marked pixel at all" in squared.
  static constexpr std::uint32_t kFar = std::numeric_limits<std::uint32_t>::max();

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> squared;

  std::uint32_t at(int x, int y) const {
    return squared[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
};

// The smallest squared distance that is not closer than reach: a pixel lies closer than reach
// when its squared distance is below it. The square is rounded to single precision first, which
// decides where the borders of the passes lie.
std::uint32_t squaredLimit(double reach);

// A stretch of a row, [x0, x1).
struct Stretch {
  int x0 = 0;
  int x1 = 0;
};

// A row whose distances are final, and so are those of the rows above and below it. For the rows
// y - 1, y and y + 1, squared holds their distances and nearestRun the index of the run that holds
// each pixel's nearest marked pixel (-1 where the distance is kFar); both nullptr for a row
// outside the picture.
struct FinishedRow {
  const DistanceField& field;
  int y = 0;
  const std::uint32_t* squared[3] = {nullptr, nullptr, nullptr};
  const std::int32_t* nearestRun[3] = {nullptr, nullptr, nullptr};
  // Stretches [x0, x1) of row y, from the left, that hold every pixel of it within reach that is
  // not marked itself (and some marked ones): the rest of the row is marked or kFar.
  std::span<const Stretch> withinReach;
};

// Called once for every row, from the top row down.
using FinishedRowVisitor = std::function<void(const FinishedRow&)>;

// The distances to the marked pixels, given as runs in row order. First, from the bottom row up,
// the nearest run below where the marked pixels of a column end downwards; then, from the top
// row down, the column distances of each row and the lower envelope of their parabolas along it
// (Felzenszwalb and Huttenlocher), in integers, so the time is linear in the number of pixels and
// nothing is allocated per pixel. Distances up to reach are exact, and so is the nearest run
// there; every pixel beyond reach is kFar, which saves the work of the far parts. Each row is
// handed to the visitor as soon as it and its neighbours are final, so that the caller reads the
// nearest runs without an array of them the size of the picture.
DistanceField distanceToRuns(const std::vector<RegionRun>& marked, int width, int height,
                             double reach, const FinishedRowVisitor& visit);

}  // namespace talvoren
