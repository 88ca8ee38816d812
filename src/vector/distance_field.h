#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace talvoren {

// The exact Euclidean distance from every pixel centre to the nearest marked pixel centre, and
// which pixel that is. Indexes are y * width + x.
struct DistanceField {
  // Stands for "no marked pixel at all" in squared.
  static constexpr float kFar = 3.0e38f;

  int width = 0;
  int height = 0;
  std::vector<float> squared;         // squared distance in pixels, kFar when nothing is marked
  std::vector<std::int32_t> nearest;  // index of the nearest marked pixel, -1 when none

  float at(int x, int y) const {
    return squared[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
};

// Two passes over the pixels: down the columns, then, from the bottom row up, the column
// distances of each row and the lower envelope of their parabolas along it (Felzenszwalb and
// Huttenlocher), so the time is linear in the number of pixels and nothing is allocated per
// pixel. marked holds width * height flags. Distances up to reach are exact, and so is the
// nearest pixel there; beyond reach a pixel has some larger distance (kFar where no mark lies
// within reach of its row or column at all), which saves the work of the far parts.
DistanceField distanceToMarked(const std::vector<std::uint8_t>& marked, int width, int height,
                               double reach = std::numeric_limits<double>::infinity());

}  // namespace talvoren
