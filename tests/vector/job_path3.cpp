/*
 * Replays a plot buffer as tool paths in design millimetres, and resamples such a path at close
 * spacing. cutPaths holds a depth entry back until the next plunge or working move takes it up;
 * densePoints fills in the points between corners, Z included.
 */
#include "job_path3.h"

#include <cmath>

namespace talvoren::test {

std::vector<std::vector<Point3>> cutPaths(const PlotBuffer& buffer, const DesignFrame& frame,
                                          double defaultDepth) {
  const JobScale& scale = buffer.scale();
  std::vector<std::vector<Point3>> paths;
  bool pending = false;
  double pendingZ = 0;
  bool down = false;
  double z = 0;
  Point3 at;
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const JobEntry& e = buffer.at(i);
    switch (e.kind()) {
      case EntryKind::Depth:
        pending = true;
        pendingZ = e.depth().value;
        break;
      case EntryKind::PenDown:
        z = pending ? pendingZ : defaultDepth;
        pending = false;
        down = true;
        paths.push_back({{at.x, at.y, z}});
        break;
      case EntryKind::PenUp:
        down = false;
        // A depth not yet used is dropped, so the next plunge takes defaultDepth unless a new
        // depth entry comes first.
        pending = false;
        break;
      case EntryKind::Move: {
        const MmPoint mm = scale.mmOf(e.point());
        // Y is mirrored about the frame: y0 = 10 and mm.y = 3 give 7.
        at = {frame.x0 + mm.x, frame.y0 - mm.y, 0};
        if (down) {
          if (pending) z = pendingZ;
          pending = false;
          paths.back().push_back({at.x, at.y, z});
        }
        break;
      }
      default:
        break;
    }
  }
  return paths;
}

std::vector<Point3> densePoints(const std::vector<Point3>& path, double step) {
  std::vector<Point3> points;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const Point3& a = path[i];
    const Point3& b = path[i + 1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Rounding up keeps pieces within step in X and Y: 1 mm at step 0.3 gives 4 pieces of 0.25 mm.
    // The minimum of one keeps the start of a purely vertical segment.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int k = 0; k < pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
    }
  }
  // Segments leave out their end point, so the last corner is added here.
  if (!path.empty()) points.push_back(path.back());
  return points;
}

}  // namespace talvoren::test
