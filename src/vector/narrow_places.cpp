#include "vector/narrow_places.h"

#include <algorithm>
#include <cmath>

#include "vector/connected_regions.h"

namespace talvoren {

namespace {

// A pixel of the channel between two areas: no copper, within reach of its nearest area, and
// beside a pixel within reach of another one.
bool isNarrow(const DistanceField& field, int x, int y, float limit) {
  const std::size_t w = static_cast<std::size_t>(field.width);
  const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
  if (field.squared[i] == 0 || field.squared[i] >= limit) return false;
  constexpr int kSides[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (const auto& side : kSides) {
    const int nx = x + side[0];
    const int ny = y + side[1];
    if (nx < 0 || ny < 0 || nx >= field.width || ny >= field.height) continue;
    const std::size_t j = static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
    if (field.squared[j] < limit && field.nearest[j] != field.nearest[i]) return true;
  }
  return false;
}

}  // namespace

std::vector<NarrowPlace> findNarrowPlaces(const DistanceField& field, double reach) {
  const float limit = static_cast<float>(reach * reach);
  std::vector<std::uint8_t> narrow(field.squared.size(), 0);
  for (int y = 0; y < field.height; ++y)
    for (int x = 0; x < field.width; ++x)
      if (isNarrow(field, x, y, limit))
        narrow[static_cast<std::size_t>(y) * static_cast<std::size_t>(field.width) +
               static_cast<std::size_t>(x)] = 1;
  const Regions regions = connectedRegions(narrow, field.width, field.height);
  std::vector<NarrowPlace> places(static_cast<std::size_t>(regions.count),
                                  NarrowPlace{field.width, field.height, -1, -1});
  for (const RegionRun& run : regions.runs) {
    NarrowPlace& p = places[static_cast<std::size_t>(run.region - 1)];
    p.left = std::min(p.left, run.x0);
    p.top = std::min(p.top, run.y);
    p.right = std::max(p.right, run.x1 - 1);
    p.bottom = std::max(p.bottom, run.y);
  }
  return places;
}

void markNarrowPlaces(Picture& picture, const DistanceField& field,
                      const std::vector<NarrowPlace>& places, double reach) {
  const float limit = static_cast<float>(reach * reach);
  const int margin = static_cast<int>(std::ceil(reach));
  // The field was measured on the picture as it was; a nested command may have changed its size.
  const int w = std::min(field.width, picture.width());
  const int h = std::min(field.height, picture.height());
  for (const NarrowPlace& p : places)
    for (int y = std::max(p.top - margin, 0); y <= std::min(p.bottom + margin, h - 1); ++y)
      for (int x = std::max(p.left - margin, 0); x <= std::min(p.right + margin, w - 1); ++x) {
        const float d = field.at(x, y);
        if (d > 0 && d < limit) picture.setPixel(x, y, kNarrowPlaceColor);
      }
}

}  // namespace talvoren
