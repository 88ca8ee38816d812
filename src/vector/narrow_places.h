#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture.h"
#include "vector/connected_regions.h"
#include "vector/distance_field.h"

namespace talvoren {

// A place where two copper areas come so close that the first pass cannot run between them.
struct NarrowPlace {
  // Where it is narrowest: a pixel there, and the squared distance to the copper of the pixel of
  // the middle line beside it.
  PixelPoint at;
  std::uint32_t squared = 0;
  // The tool's centre cannot follow the middle line with the clearance the passes keep: the tool
  // does not fit between the two areas.
  bool tight = false;
};

// The narrow places and their pixels, each run's region the number of its place (from 1).
struct NarrowPlaces {
  std::vector<NarrowPlace> places;
  std::vector<RegionRun> pixels;  // the pixels of the channels between the areas, in row order
  // Those of them that lie at least as far from the copper as a neighbour across the channel:
  // its middle line, along which a cut separates the two areas; where the tool fits, only those
  // that keep the clearance.
  std::vector<RegionRun> middle;
};

// The places where the pixels closer than reach to one copper area meet those closer than reach
// to another: there the first pass cannot run between the two. Fed row by row while the
// distances to the copper are measured, so that the nearest area of a pixel is read from its
// nearest run and needs no array of its own.
class NarrowPlaceSearch {
 public:
  // copper: the runs the distances are measured to, their regions numbered.
  NarrowPlaceSearch(const std::vector<RegionRun>& copper, double reach);

  void addRow(const FinishedRow& row);

  // After the last row: the places, in row order of their first pixel. A place is tight where
  // both pixels of a pair across its channel lie closer than clearance to the copper.
  NarrowPlaces places(const DistanceField& field, double clearance);

 private:
  std::vector<std::int32_t> areaOfRun_;  // the copper runs' regions, in one small table
  std::uint32_t limit_;
  std::vector<RegionRun> narrow_;  // the runs of narrow pixels, in row order
  // Per narrow pixel in that order: of the pairs it makes across the channel, the smallest
  // squared distance of a pair's farther pixel.
  std::vector<std::uint32_t> narrowest_;
  std::vector<RegionRun> middle_;  // the runs of the middle line's pixels
};

// The colour of narrow places in the picture: no other command paints it.
inline constexpr Color kNarrowPlaceColor = clFuchsia;

}  // namespace talvoren
