#pragma once

#include <cstdint>
#include <vector>

namespace talvoren {

// A run of marked pixels in one row, [x0, x1), and the number of its region.
struct RegionRun {
  int y = 0;
  int x0 = 0;
  int x1 = 0;
  std::int32_t region = 0;
};

// The 8-connected regions of marked pixels, numbered 1, 2, ... in row order of their first
// pixel, as the runs of each row in row order. Indexes into marked are y * width + x.
struct Regions {
  int count = 0;
  std::vector<RegionRun> runs;
};

// One pass over the rows: each run joins the runs of the row above that touch it, side by side
// or at a corner (union-find over the runs, not the pixels).
Regions connectedRegions(const std::vector<std::uint8_t>& marked, int width, int height);

}  // namespace talvoren
