#include "vector/connected_regions.h"

namespace talvoren {

Regions connectedRegions(const std::vector<std::uint8_t>& marked, int width, int height) {
  Regions regions;
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t n = w * static_cast<std::size_t>(height);
  regions.label.assign(n, 0);
  // One stack of pixel indexes for every flood fill, so nothing is allocated per pixel.
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < n; ++start) {
    if (marked[start] == 0 || regions.label[start] != 0) continue;
    const std::int32_t id = ++regions.count;
    regions.label[start] = id;
    stack.push_back(start);
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      const int x = static_cast<int>(i % w);
      const int y = static_cast<int>(i / w);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const std::size_t j = static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
          if (marked[j] == 0 || regions.label[j] != 0) continue;
          regions.label[j] = id;
          stack.push_back(j);
        }
    }
  }
  return regions;
}

}  // namespace talvoren
