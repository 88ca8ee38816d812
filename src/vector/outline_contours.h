#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/gerber_reply.h"

namespace talvoren {

// A closed contour in design millimetres (y up): its corners in order, the last joined to the
// first.
using Contour = std::vector<DesignPoint>;

inline double distance(DesignPoint a, DesignPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Ends of lines closer than this are one point of the outline.
inline constexpr double kOutlineJoinMm = 0.005;

// The closed contours that an outline's lines make, or, when they make none, why: the German
// text names the place of the gap (or of a branch), in the file's millimetres.
struct OutlineContours {
  std::vector<Contour> contours;
  std::string fault;
};

// Joins the lines (in any order and direction, each line at most once) end to end into closed
// contours. A line drawn twice counts once; lines of no length are left out.
OutlineContours closedContours(const std::vector<DesignLine>& lines);

// Twice the contour's signed area (positive when its corners run anticlockwise, y up).
double doubleSignedArea(const Contour& contour);

// True when p lies inside the contour (even-odd).
bool contains(const Contour& contour, DesignPoint p);

// "X 12,5 / Y -3,25": a point as the design program shows it.
std::string designPointText(DesignPoint p);

}  // namespace talvoren
