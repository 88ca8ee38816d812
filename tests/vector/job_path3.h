#pragma once

#include <vector>

#include "plot/design_frame.h"
#include "plot/plot_buffer.h"

namespace talvoren::test {

// A point the tool works at, in design millimetres, and its Z (mm above the surface).
struct Point3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

// The job's paths as the machine cuts them, read entry by entry as the job's rules say: a path
// begins at "PD;" (at its depth entry, or defaultDepth), a depth with the tool down is where the
// next move ends, "PU;" ends the path. Each path its points from the plunge on.
std::vector<std::vector<Point3>> cutPaths(const PlotBuffer& buffer, const DesignFrame& frame,
                                          double defaultDepth = -0.1);

// The points of a polyline every step millimetres along it (its corners included).
std::vector<Point3> densePoints(const std::vector<Point3>& path, double step);

}  // namespace talvoren::test
