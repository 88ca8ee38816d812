#include "vector/connected_regions.h"

#include <cstddef>

namespace talvoren {

namespace {

std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i)
    i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

int numberRegions(std::vector<RegionRun>& runs) {
  std::vector<std::size_t> parent(runs.size());
  std::size_t above = 0;  // the first run of the row above
  std::size_t here = 0;   // the first run of this row
  std::size_t touch = 0;  // the first run above that may still touch a run of this row
  for (std::size_t id = 0; id < runs.size(); ++id) {
    const RegionRun& run = runs[id];
    if (id == 0 || run.y != runs[id - 1].y) {
      // Only runs of the row just above can touch this row's.
      above = id > 0 && run.y == runs[id - 1].y + 1 ? here : id;
      here = id;
      touch = above;
    }
    parent[id] = id;
    // Runs above touch [x0, x1) when they reach into [x0 - 1, x1 + 1).
    while (touch < here && runs[touch].x1 < run.x0)
      ++touch;
    for (std::size_t q = touch; q < here && runs[q].x0 <= run.x1; ++q)
      parent[rootOf(parent, q)] = rootOf(parent, id);
  }
  // The first run of a region in row order carries its first pixel: number the regions so.
  std::vector<std::int32_t> number(runs.size(), 0);
  int count = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::int32_t& n = number[rootOf(parent, i)];
    if (n == 0) n = ++count;
    runs[i].region = n;
  }
  return count;
}

RunsByRow::RunsByRow(const std::vector<RegionRun>& runs, int height)
    : first_(static_cast<std::size_t>(height) + 1) {
  std::size_t r = 0;
  for (int y = 0; y <= height; ++y) {
    while (r < runs.size() && runs[r].y < y)
      ++r;
    first_[static_cast<std::size_t>(y)] = r;
  }
}

}  // namespace talvoren
