#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/height_map.h"
#include "support/grbl_simulator.h"

namespace talvoren::test {

// A map whose nodes hold the surface's heights there, each touched at its node, the machine's
// contacts 5 mm below them.
HeightMap sampledMap(const HeightMapGrid& grid,
                     const std::function<double(double, double)>& surface);

// A copper blank as the simulated machine holds it, in machine coordinates (which are the job's
// work coordinates while the work zero lies at the machine's): tilted, bowed (the middle higher
// than the edges) and with pits or holes drilled through (no copper to touch: the probe finds
// nothing before its deepest point).
struct WarpedBlank {
  struct Pit {
    double x, y, radius;
    double surface;  // the machine Z of its bottom
  };
  double atOrigin = -0.3;  // the surface at X0 Y0: the operator zeroed Z a little too high
  double tiltX = 0.004;    // mm per mm
  double tiltY = -0.003;
  double bow = 0.4;
  double centreX = 50, centreY = -40, halfWidth = 60, halfHeight = 50;
  std::vector<Pit> pits;

  double operator()(double x, double y) const;
  Surface surface() const {
    return [*this](double x, double y) { return (*this)(x, y); };
  }
};

// Bilinear between the blank's own heights at the map's nodes, relative to the surface at the
// reference point: what a perfect probe would have given, less the surface there. The part of
// the depth error that is the grid's, not the probe's.
double interpolationError(const WarpedBlank& blank, const HeightMapGrid& grid, WorkPoint reference,
                          double x, double y);

// The depths a job works at below the surface: its cuts, and its plunges (or holes).
struct JobDepths {
  double cut;
  double hole;
};

// The points of the record's cuts that lie further from their depth below the blank's surface
// than the tolerance there (tolerance and the interpolation error at the point), one line each:
// every feed move whose tip ends in the copper, at its end and, moving sideways, at its middle
// and at the cut's depth; a straight plunge at either depth. cuts counts the moves looked at.
std::vector<std::string> depthFaults(const std::vector<GrblMotion>& motions,
                                     const WarpedBlank& blank, const HeightMapGrid& grid,
                                     WorkPoint reference, JobDepths depths, double tolerance,
                                     std::size_t& cuts);

// The largest distance of a cut (as depthFaults looks at them) from its depth below the blank's
// surface, in mm; cuts counts the moves looked at.
double worstDepthError(const std::vector<GrblMotion>& motions, const WarpedBlank& blank,
                       JobDepths depths, std::size_t& cuts);

}  // namespace talvoren::test
