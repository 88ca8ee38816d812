#pragma once

#include <vector>

#include "plot/design_frame.h"
#include "plot/plot_writer.h"
#include "vector/outline_contours.h"

namespace talvoren {

// A point of a tool's path in design millimetres and the height the tool works at there, in
// millimetres above the board's surface (below it: negative).
struct PathPoint3 {
  DesignPoint at;
  double z = 0;
};

// The lengths along a closed loop from its first corner to each corner, and last the whole
// length back to the first.
std::vector<double> lengthsAlong(const Contour& loop);

// The point at length s along the loop (0 <= s <= the whole length).
DesignPoint pointAlong(const Contour& loop, const std::vector<double>& lengths, double s);

// The depths of equal passes down to depthMm, none deeper than stepMm: -depth * k / n, k = 1..n.
std::vector<double> passDepths(double depthMm, double stepMm);

// The loop a round tool of radius r centred on the segment a-b runs along (a circle when a is b),
// anticlockwise (y up), from its right side at b; its arcs as chords within chordMm. A radius
// of 0 gives the segment itself, there and back.
Contour stadiumLoop(DesignPoint a, DesignPoint b, double r, double chordMm);

// The loop walked once for each pass, going down along the loop from the surface (or from the
// pass above) to the pass's depth, then once more at the last depth: a helix that needs no
// plunge of the tool into the board.
std::vector<PathPoint3> helixDown(const Contour& loop, const std::vector<double>& depths);

// Writes the points as one path of the job: "PU;", the move to the first point, its depth and
// "PD;", then for each further point its depth where that changes and the move to it, and "PU;".
// A point at the plot position of the one before, at the same depth, is left out. False when
// the buffer is full.
bool writeDepthPath(PlotWriter& writer, const DesignFrame& frame,
                    const std::vector<PathPoint3>& points);

}  // namespace talvoren
