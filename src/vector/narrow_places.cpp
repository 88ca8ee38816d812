#include "vector/narrow_places.h"

#include <algorithm>
#include <cmath>

namespace talvoren {

NarrowPlaceSearch::NarrowPlaceSearch(const std::vector<RegionRun>& copper, double reach)
    : limit_(squaredLimit(reach)) {
  areaOfRun_.reserve(copper.size());
  for (const RegionRun& run : copper)
    areaOfRun_.push_back(run.region);
}

// A pixel of the channel between two areas: no copper, within reach of its nearest area, and
// beside a pixel within reach of another one. The rows above and below are final, so the row's
// narrow pixels go out as runs.
void NarrowPlaceSearch::addRow(const FinishedRow& row) {
  const int w = row.field.width;
  const std::uint32_t* here = row.squared[1];
  const std::uint32_t* up = row.squared[0];
  const std::uint32_t* down = row.squared[2];
  const std::int32_t* run = row.nearestRun[1];
  auto area = [this](std::int32_t r) { return areaOfRun_[static_cast<std::size_t>(r)]; };
  // Whether a neighbour, at its distance and with its nearest run, lies within reach of
  // another area than mine.
  auto other = [&](std::uint32_t d, std::int32_t r, std::int32_t mine) {
    return d < limit_ && area(r) != mine;
  };
  RegionRun going{row.y, 0, 0, 0};  // the run of narrow pixels going on, empty for none
  for (const Stretch& stretch : row.withinReach)
    for (int x = stretch.x0; x < stretch.x1; ++x) {
      // Copper and pixels beyond reach in one test.
      if (here[x] - 1 >= limit_ - 1) continue;
      const std::int32_t mine = area(run[x]);
      const bool narrow = (x + 1 < w && other(here[x + 1], run[x + 1], mine)) ||
                          (down != nullptr && other(down[x], row.nearestRun[2][x], mine)) ||
                          (x > 0 && other(here[x - 1], run[x - 1], mine)) ||
                          (up != nullptr && other(up[x], row.nearestRun[0][x], mine));
      if (!narrow) continue;
      if (going.x1 != x) {
        if (going.x1 > going.x0) narrow_.push_back(going);
        going.x0 = x;
      }
      going.x1 = x + 1;
    }
  if (going.x1 > going.x0) narrow_.push_back(going);
}

std::vector<NarrowPlace> NarrowPlaceSearch::places() {
  // The rows came in row order, so the runs are ready to be numbered.
  const int count = numberRegions(narrow_);
  std::vector<NarrowPlace> places(static_cast<std::size_t>(count),
                                  NarrowPlace{INT32_MAX, INT32_MAX, -1, -1});
  for (const RegionRun& run : narrow_) {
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
  const std::uint32_t limit = squaredLimit(reach);
  const int margin = static_cast<int>(std::ceil(reach));
  // The field was measured on the picture as it was; a nested command may have changed its size.
  const int w = std::min(field.width, picture.width());
  const int h = std::min(field.height, picture.height());
  for (const NarrowPlace& p : places)
    for (int y = std::max(p.top - margin, 0); y <= std::min(p.bottom + margin, h - 1); ++y)
      for (int x = std::max(p.left - margin, 0); x <= std::min(p.right + margin, w - 1); ++x) {
        const std::uint32_t d = field.at(x, y);
        if (d > 0 && d < limit) picture.setPixel(x, y, kNarrowPlaceColor);
      }
}

}  // namespace talvoren
