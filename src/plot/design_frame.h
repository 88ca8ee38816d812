#pragma once

#include <algorithm>

#include "platform/rounding.h"

namespace talvoren {

// Plot units per millimetre: 3939 units are 100 mm, as the scaling command and the G-code's
// MM_PRO_EINHEIT count them.
inline constexpr double kPlotUnitsPerMm = 39.39;

// The top-left corner of a board's design, in the design program's millimetres (its y grows
// upward). The files of one board share it, so that their holes and tracks meet in the plot
// buffer as on the board.
struct DesignFrame {
  double x0 = 0;  // left edge
  double y0 = 0;  // top edge
  friend bool operator==(const DesignFrame&, const DesignFrame&) = default;
};

// Plot units beyond any machine, and beyond what a move entry of the strict reading holds: a
// coordinate of a garbled file is held here, so that its entry stays a number that the G-code
// refuses.
inline constexpr double kFarthestPlotUnits = 1e15;

// A design point in millimetres as plot units: x to the right of the left edge, y downward from
// the top edge, the way pictures lie.
inline long long plotUnitsOf(double units) {
  return roundHalfEven(std::clamp(units, -kFarthestPlotUnits, kFarthestPlotUnits));
}
inline long long plotXOf(const DesignFrame& frame, double x) {
  return plotUnitsOf((x - frame.x0) * kPlotUnitsPerMm);
}
inline long long plotYOf(const DesignFrame& frame, double y) {
  return plotUnitsOf((frame.y0 - y) * kPlotUnitsPerMm);
}

}  // namespace talvoren
