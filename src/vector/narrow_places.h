#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture.h"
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
// to another: there the first pass cannot run between the two. field.nearest holds, for every
// pixel, the number of the copper area nearest to it (0 for none).
std::vector<NarrowPlace> findNarrowPlaces(const DistanceField& field, double reach);

// Paints, around every place, the pixels that are no copper but lie closer than reach to it in
// the colour of narrow places, so that the user sees where the isolation is incomplete.
void markNarrowPlaces(Picture& picture, const DistanceField& field,
                      const std::vector<NarrowPlace>& places, double reach);

// The colour of narrow places in the picture: no other command paints it.
inline constexpr Color kNarrowPlaceColor = clFuchsia;

}  // namespace talvoren
