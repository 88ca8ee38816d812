#pragma once

#include "platform/gerber_reply.h"
#include "plot/job_scale.h"

namespace talvoren {

// The top-left corner of a board's design, in the design program's millimetres (its y grows
// upward). The files of one board share it, so that their holes and tracks meet in the plot
// buffer as on the board.
struct DesignFrame {
  double x0 = 0;  // left edge
  double y0 = 0;  // top edge
  friend bool operator==(const DesignFrame&, const DesignFrame&) = default;
};

// A design point in millimetres as plot units of the scale: x to the right of the left edge, y
// downward from the top edge, the way pictures lie.
inline PlotPoint plotOf(const DesignFrame& frame, const JobScale& scale, double x, double y) {
  return {scale.unitsOf(x - frame.x0), scale.unitsOf(frame.y0 - y)};
}

// The design point of a plot point, in the design program's millimetres: plotOf() undone,
// wherever the machine's zero lies.
inline DesignPoint designOf(const DesignFrame& frame, const JobScale& scale, PlotPoint p) {
  return {frame.x0 + scale.mmOf(p.x), frame.y0 - scale.mmOf(p.y)};
}

}  // namespace talvoren
