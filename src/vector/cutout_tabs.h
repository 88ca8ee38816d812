#pragma once

#include <vector>

#include "vector/tool_loop.h"

namespace talvoren {

// A tab along the tool's path: where the tool stays up (the tab's width and the tool's, since
// the tool's edge reaches half its diameter to either side), the ramps before and after it, and
// how far its ramps keep from a corner.
struct TabShape {
  double raisedMm = 3.0;
  double rampMm = 1.0;
  double cornerClearanceMm = 1.0;
  double footprint() const { return raisedMm + 2 * rampMm; }
};

// Where the tabs of a closed tool path go: their middles as lengths along it, in order.
struct TabPlaces {
  std::vector<double> middles;
  // False when the path has no straight stretch long enough and the tabs stand on its curve.
  bool onStraightStretches = true;
};

// Up to count tabs spread evenly along the path: on its straight stretches (runs of corners
// that keep within 0.01 mm of a straight line), each tab with its ramps a corner clearance away
// from the stretch's ends; a path without any such stretch (a round board) gets them on its
// curve, away from its sharp corners. Fewer where fewer fit, never two that touch.
TabPlaces placeTabs(const Contour& path, int count, const TabShape& shape);

// The tool's path walked once for each pass from `start` (a length along it), at the pass's
// depth, stepping straight down at the start between passes; in passes deeper than tabTop it
// ramps up to tabTop before each tab, stays there across it and ramps down after it.
std::vector<PathPoint3> passesOverTabs(const Contour& path, double start,
                                       const std::vector<double>& tabMiddles, const TabShape& shape,
                                       const std::vector<double>& depths, double tabTop);

// A length along the path in the middle of the longest stretch between two tabs (0 without
// tabs), where the passes start and step down.
double startBetweenTabs(const Contour& path, const std::vector<double>& tabMiddles);

}  // namespace talvoren
