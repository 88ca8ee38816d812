#pragma once

#include <cstddef>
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

// The runs of one row: [first, last) of runs in row order.
struct RowRuns {
  std::size_t first = 0;
  std::size_t last = 0;
};

// The runs of every row of runs in row order, found once: row y's are [first[y], first[y + 1]).
class RunsByRow {
 public:
  RunsByRow(const std::vector<RegionRun>& runs, int height);
  // The runs of row y; none for a row outside the picture.
  RowRuns of(int y) const {
    if (y < 0 || static_cast<std::size_t>(y) + 1 >= first_.size()) return {};
    return {first_[static_cast<std::size_t>(y)], first_[static_cast<std::size_t>(y) + 1]};
  }

 private:
  std::vector<std::size_t> first_;
};

}  // namespace talvoren
