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

Regions connectedRegions(const std::vector<std::uint8_t>& marked, int width, int height) {
  Regions regions;
  std::vector<std::size_t> parent;
  std::size_t above = 0;  // the first run of the row above
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row =
        marked.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::size_t here = regions.runs.size();
    std::size_t touch = above;  // the first run above that may still touch a run of this row
    for (int x = 0; x < width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < width && row[x] != 0)
        ++x;
      const std::size_t id = regions.runs.size();
      regions.runs.push_back({y, x0, x, 0});
      parent.push_back(id);
      // Runs above touch [x0, x1) when they reach into [x0 - 1, x1 + 1).
      while (touch < here && regions.runs[touch].x1 < x0)
        ++touch;
      for (std::size_t q = touch; q < here && regions.runs[q].x0 <= x; ++q)
        parent[rootOf(parent, q)] = rootOf(parent, id);
    }
    above = here;
  }
  // The first run of a region in row order carries its first pixel: number the regions so.
  std::vector<std::int32_t> number(regions.runs.size(), 0);
  for (std::size_t i = 0; i < regions.runs.size(); ++i) {
    std::int32_t& n = number[rootOf(parent, i)];
    if (n == 0) n = ++regions.count;
    regions.runs[i].region = n;
  }
  return regions;
}

}  // namespace talvoren
