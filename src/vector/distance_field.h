#pragma once

#include <cstdint>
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

// Two passes over the pixels: down the columns, then the lower envelope of parabolas along each
// row (Felzenszwalb and Huttenlocher), so the time is linear in the number of pixels and nothing
// is allocated per pixel. marked holds width * height flags.
DistanceField distanceToMarked(const std::vector<std::uint8_t>& marked, int width, int height);

}  // namespace talvoren
