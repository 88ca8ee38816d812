#include "vector/narrow_places.h"

#include <algorithm>
#include <cmath>

namespace talvoren {

namespace {

// Appends pixel x of row y to the runs, extending the last one where it ends at x; a new run
// belongs to the region.
void addPixel(std::vector<RegionRun>& runs, int y, int x, std::int32_t region = 0) {
  if (!runs.empty() && runs.back().y == y && runs.back().x1 == x)
    runs.back().x1 = x + 1;
  else
    runs.push_back({y, x, x + 1, region});
}

}  // namespace

NarrowPlaceSearch::NarrowPlaceSearch(const std::vector<RegionRun>& copper, double reach)
    : limit_(squaredLimit(reach)) {
  areaOfRun_.reserve(copper.size());
  for (const RegionRun& run : copper)
    areaOfRun_.push_back(run.region);
}

// A pixel of the channel between two areas: no copper, within reach of its nearest area, and
// beside a pixel within reach of another one. Of two such neighbours the one farther from its
// copper lies on the middle line (both when they are as far): where the line between the two
// areas' territories runs on, its next pair of pixels lies in a square of four with the last, so
// the middle line hangs together as the territories' line does, and where a pair's farther
// pixel is near the copper, the tool cannot pass there. The rows above and below are final, so
// the row's narrow pixels go out as runs.
void NarrowPlaceSearch::addRow(const FinishedRow& row) {
  const int w = row.field.width;
  const std::uint32_t* here = row.squared[1];
  const std::int32_t* run = row.nearestRun[1];
  auto area = [this](std::int32_t r) { return areaOfRun_[static_cast<std::size_t>(r)]; };
  for (const Stretch& stretch : row.withinReach)
    for (int x = stretch.x0; x < stretch.x1; ++x) {
      // Copper and pixels beyond reach in one test.
      if (here[x] - 1 >= limit_ - 1) continue;
      const std::int32_t mine = area(run[x]);
      bool middle = false;
      std::uint32_t narrowest = DistanceField::kFar;  // of the pairs, the farther pixel's
      // A neighbour within reach of another area than mine makes a pair with me.
      auto across = [&](std::uint32_t d, std::int32_t r) {
        if (d >= limit_ || area(r) == mine) return;
        middle = middle || d <= here[x];
        narrowest = std::min(narrowest, std::max(d, here[x]));
      };
      if (x + 1 < w) across(here[x + 1], run[x + 1]);
      if (row.squared[2] != nullptr) across(row.squared[2][x], row.nearestRun[2][x]);
      if (x > 0) across(here[x - 1], run[x - 1]);
      if (row.squared[0] != nullptr) across(row.squared[0][x], row.nearestRun[0][x]);
      if (narrowest == DistanceField::kFar) continue;
      addPixel(narrow_, row.y, x);
      narrowest_.push_back(narrowest);
      if (middle) addPixel(middle_, row.y, x);
    }
}

NarrowPlaces NarrowPlaceSearch::places(const DistanceField& field, double clearance) {
  NarrowPlaces found;
  // The rows came in row order, so the runs are ready to be numbered.
  const int count = numberRegions(narrow_);
  found.places.assign(static_cast<std::size_t>(count), NarrowPlace{{}, DistanceField::kFar, false});
  std::size_t pixel = 0;
  for (const RegionRun& run : narrow_) {
    NarrowPlace& place = found.places[static_cast<std::size_t>(run.region - 1)];
    for (int x = run.x0; x < run.x1; ++x, ++pixel)
      if (narrowest_[pixel] < place.squared) {
        place.squared = narrowest_[pixel];
        place.at = {x, run.y};
      }
  }
  const std::uint32_t clear = squaredLimit(clearance);
  for (NarrowPlace& place : found.places)
    place.tight = place.squared < clear;
  // Every middle run lies in a narrow run of its row and takes its place; where the tool fits,
  // only the pixels that keep the clearance are the line.
  std::size_t n = 0;
  for (RegionRun m : middle_) {
    while (narrow_[n].y < m.y || narrow_[n].x1 <= m.x0)
      ++n;
    m.region = narrow_[n].region;
    if (found.places[static_cast<std::size_t>(m.region - 1)].tight) {
      found.middle.push_back(m);
      continue;
    }
    for (int x = m.x0; x < m.x1; ++x) {
      if (field.at(x, m.y) >= clear) addPixel(found.middle, m.y, x, m.region);
    }
  }
  found.pixels = std::move(narrow_);
  return found;
}

}  // namespace talvoren
