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

// Numbers the 8-connected regions of runs given in row order (rows from the top, the runs of a
// row from the left): 1, 2, ... in row order of their first pixel, into each run's region.
// Returns the number of regions. One pass over the rows: each run joins the runs of the row
// above that touch it, side by side or at a corner (union-find over the runs, not the pixels).
int numberRegions(std::vector<RegionRun>& runs);

}  // namespace talvoren
