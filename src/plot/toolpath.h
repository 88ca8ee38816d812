#pragma once

#include <vector>

#include "plot/plot_buffer.h"

namespace talvoren {

// A line between two points of the picture's area.
struct PathLine {
  PixelPosition from;
  PixelPosition to;
};

// The job as the machine moves: worked (pen-down) lines, travel (pen-up) lines between them,
// starting from machine zero, and the drill groups. Made once per change of the job so that a
// view can draw it over the picture as often as it likes.
struct Toolpath {
  std::vector<PathLine> cuts;
  std::vector<PathLine> travels;
  std::vector<PixelPosition> drills;
};

// Reads the job from entry 0 to "ENDE" as the preview does, at the scale's pixels; with a factor
// of 0 the job has no place in the picture and the toolpath is empty.
Toolpath buildToolpath(const PlotBuffer& buffer, const JobScale& scale);

}  // namespace talvoren
