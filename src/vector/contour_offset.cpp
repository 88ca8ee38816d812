/*
 * Grows or shrinks one closed contour: its millimetres become whole nanometres, Clipper offsets
 * them with round joins, and each resulting path is turned back into millimetres.
 */
#include "vector/contour_offset.h"

#include <clipper.hpp>
#include <cmath>

namespace talvoren {

namespace {

// The offsetting library counts in whole numbers: nanometres here.
constexpr double kUnitsPerMm = 1e6;

ClipperLib::Path toClipper(const Contour& contour) {
  ClipperLib::Path path;
  path.reserve(contour.size());
  for (const DesignPoint& p : contour)
    path.emplace_back(std::llround(p.x * kUnitsPerMm), std::llround(p.y * kUnitsPerMm));
  return path;
}

Contour fromClipper(const ClipperLib::Path& path) {
  Contour contour;
  contour.reserve(path.size());
  for (const ClipperLib::IntPoint& p : path)
    contour.push_back(
        {static_cast<double>(p.X) / kUnitsPerMm, static_cast<double>(p.Y) / kUnitsPerMm});
  return contour;
}

}  // namespace

std::vector<Contour> offsetContour(const Contour& contour, double distanceMm, double chordMm) {
  // The miter limit 2.0 has no effect on round joins; the arc tolerance must be in path units, so
  // 0.002 mm is passed as 2000.
  ClipperLib::ClipperOffset offset(2.0, chordMm * kUnitsPerMm);
  offset.AddPath(toClipper(contour), ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths solution;
  // A negative distance shrinks the contour; if nothing is left, solution is empty and so is the
  // result.
  offset.Execute(solution, distanceMm * kUnitsPerMm);
  std::vector<Contour> result;
  result.reserve(solution.size());
  for (const ClipperLib::Path& path : solution)
    result.push_back(fromClipper(path));
  return result;
}

}  // namespace talvoren
