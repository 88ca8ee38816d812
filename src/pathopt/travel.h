#pragma once

#include <cstdint>

#include "plot/plot_buffer.h"

namespace talvoren {

// The travel of a job in plot units, pen down and pen up. Each sum starts at 1, so that a job
// without moves still divides.
struct Travel {
  std::int64_t penDown = 1;
  std::int64_t penUp = 1;
};

// Walks the job from the origin with the pen up. "PD" and "PU" entries set the pen; each move
// adds its distance from the previous position to the sum of the pen's state and then counts as
// pen down, so a move directly behind another move is always pen-down travel.
Travel measureTravel(const PlotBuffer& buffer);

}  // namespace talvoren
