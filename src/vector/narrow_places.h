#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture.h"
#include "vector/connected_regions.h"
#include "vector/distance_field.h"

namespace talvoren {

// A place where two copper areas come so close that the tool cannot pass between them: the
// bounding box of its pixels.
struct NarrowPlace {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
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

  // After the last row: the places, in row order of their first pixel.
  std::vector<NarrowPlace> places();

 private:
  std::vector<std::int32_t> areaOfRun_;  // the copper runs' regions, in one small table
  std::uint32_t limit_;
  std::vector<RegionRun> narrow_;  // the runs of narrow pixels, in row order
};

// Paints, around every place, the pixels that are no copper but lie closer than reach to it in
// the colour of narrow places, so that the user sees where the isolation is incomplete.
void markNarrowPlaces(Picture& picture, const DistanceField& field,
                      const std::vector<NarrowPlace>& places, double reach);

// The colour of narrow places in the picture: no other command paints it.
inline constexpr Color kNarrowPlaceColor = clFuchsia;

}  // namespace talvoren
