#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture.h"
#include "vector/distance_field.h"
#include "vector/isolation_check.h"

namespace talvoren {

// What going from one cut to the next takes on the machine, in seconds: a step cut straight
// across with the tool down, or a lift, the move at the safe height and the plunge.
struct StepCosts {
  double cutPerMm = 0;
  double travelPerMm = 0;
  double lift = 0;  // the lift and the plunge
};

// Where the tool may step from one cut to the next with the tool down: through pixels at least
// as far from the copper as the first pass (squared distance clearSquared or more in field).
struct StepRule {
  const DistanceField& field;
  std::uint32_t clearSquared = 0;
  StepCosts costs;
  double pixelsPerMm = 1;
};

// The cuts in the order they are milled, from `from`: again and again the cut that is quickest
// to reach of the few nearest, stepping across with the tool down where the rule lets it (the
// joined cuts become one path), else lifted to the nearest. Without a rule, always the nearest,
// lifted. A closed ring (its last point its first) may be entered at any of its points and is
// turned to start there; an open cut is entered at its start only, as its direction keeps the
// copper on the side the passes chose. Of equal choices the cut written first wins, then its
// first such point. width and height: of the picture the points lie in.
std::vector<CutPath> millingOrder(std::vector<CutPath> cuts, PixelPoint from, int width, int height,
                                  const std::optional<StepRule>& rule);

}  // namespace talvoren
