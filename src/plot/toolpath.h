#pragma once

#include <vector>

#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// A point or a line in picture pixels; a pixel's centre is at (x + 0.5, y + 0.5).
struct PathPoint {
  double x = 0;
  double y = 0;
};
struct PathLine {
  PathPoint from;
  PathPoint to;
};

// The job as the machine moves: worked (pen-down) lines, travel (pen-up) lines between them,
// starting from machine zero, and the drill groups. Made once per change of the job so that a
// view can draw it over the picture as often as it likes.
struct Toolpath {
  std::vector<PathLine> cuts;
  std::vector<PathLine> travels;
  std::vector<PathPoint> drills;
};

// Reads the job from entry 0 to "ENDE" as the preview does; with a factor of 0 the job has no
// place in the picture and the toolpath is empty.
Toolpath buildToolpath(const PlotBuffer& buffer, const ConvertSettings& settings);

}  // namespace talvoren
