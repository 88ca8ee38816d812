#pragma once

#include <cstdint>
#include <vector>

namespace talvoren {

// Numbers the 8-connected regions of marked pixels 1, 2, ... in row order of their first pixel;
// unmarked pixels get 0. Indexes are y * width + x.
struct Regions {
  int count = 0;
  std::vector<std::int32_t> label;
};

Regions connectedRegions(const std::vector<std::uint8_t>& marked, int width, int height);

}  // namespace talvoren
