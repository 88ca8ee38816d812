/*
 * Makes loops for a round tool, spreads them over depths and writes the resulting path as job
 * entries. A loop and the list from passDepths go into helixDown, whose points writeDepthPath
 * takes in order. Separately, lengthsAlong makes the table that pointAlong searches, so both must
 * be given the same loop.
 */
#include "vector/tool_loop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace talvoren {

namespace {

// The arc around centre from angle `from`, turning by `sweep`, its last point left out.
void addArc(Contour& loop, DesignPoint centre, double r, double from, double sweep,
            double chordMm) {
  // A chord over angle t strays from the arc by r * (1 - cos(t / 2)), solved here for t. With r =
  // 1 and chordMm = 0.5 that is 120 degrees, so a half turn takes two pieces. chordMm must be
  // above 0.
  const double most = r > chordMm ? 2 * std::acos(1 - chordMm / r) : std::numbers::pi;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / most)));
  for (int k = 0; k < pieces; ++k) {
    const double a = from + sweep * k / pieces;
    loop.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
}

}  // namespace

// Holds one entry more than the loop has corners: (0,0), (3,0), (3,4) give 0, 3, 7, 12.
std::vector<double> lengthsAlong(const Contour& loop) {
  std::vector<double> lengths(loop.size() + 1, 0.0);
  for (std::size_t i = 0; i < loop.size(); ++i)
    lengths[i + 1] = lengths[i] + distance(loop[i], loop[(i + 1) % loop.size()]);
  return lengths;
}

DesignPoint pointAlong(const Contour& loop, const std::vector<double>& lengths, double s) {
  // The entry before the first length above s starts the piece. In the 3-4-5 triangle s = 5 finds
  // the piece from 3 to 7, halfway along, so (3,2). At s = 12 the search runs off the end, and the
  // limit to the last piece gives the first corner again. The loop must not be empty.
  const auto after = std::upper_bound(lengths.begin(), lengths.end(), s);
  const std::size_t i = std::min<std::size_t>(
      static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - lengths.begin() - 1, 0)),
      loop.size() - 1);
  const DesignPoint a = loop[i];
  const DesignPoint b = loop[(i + 1) % loop.size()];
  const double piece = lengths[i + 1] - lengths[i];
  const double t = piece > 0 ? std::clamp((s - lengths[i]) / piece, 0.0, 1.0) : 0.0;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

std::vector<double> passDepths(double depthMm, double stepMm) {
  // A hair over a whole number of steps is no extra pass.
  const int passes = std::max(1, static_cast<int>(std::ceil(depthMm / stepMm - 1e-9)));
  std::vector<double> depths;
  for (int k = 1; k <= passes; ++k)
    depths.push_back(-depthMm * k / passes);
  return depths;
}

Contour stadiumLoop(DesignPoint a, DesignPoint b, double r, double chordMm) {
  const double length = distance(a, b);
  // Along the slot, and the angle of its right side seen from a.
  const double heading = length > 0 ? std::atan2(b.y - a.y, b.x - a.x) : 0.0;
  const double right = heading - std::numbers::pi / 2;
  Contour loop;
  if (r <= 0) {
    loop.push_back(a);
    if (length > 0) loop.push_back(b);
    return loop;
  }
  if (length > 0) {
    // The right side from a to b, round b, the left side back, and round a.
    addArc(loop, b, r, right, std::numbers::pi, chordMm);
    addArc(loop, a, r, right + std::numbers::pi, std::numbers::pi, chordMm);
  } else {
    // The point left out at the end of the full turn would repeat the first corner.
    addArc(loop, a, r, right, 2 * std::numbers::pi, chordMm);
  }
  return loop;
}

std::vector<PathPoint3> helixDown(const Contour& loop, const std::vector<double>& depths) {
  const std::vector<double> lengths = lengthsAlong(loop);
  const double whole = lengths.back();
  std::vector<PathPoint3> points;
  double above = 0;
  for (const double depth : depths) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      // The share of the loop already walked sets the height. On a square going down to -0.4 the
      // corners lie at 0, -0.1, -0.2 and -0.3, and the next round starts at -0.4. A loop without
      // length goes straight to the depth.
      const double t = whole > 0 ? lengths[i] / whole : 1.0;
      points.push_back({loop[i], above + (depth - above) * t});
    }
    above = depth;
  }
  // Round once more at the bottom, and back to the start, so that the floor is level.
  for (const DesignPoint& p : loop)
    points.push_back({p, above});
  points.push_back({loop.front(), above});
  return points;
}

bool writeDepthPath(PlotWriter& writer, const DesignFrame& frame,
                    const std::vector<PathPoint3>& points) {
  if (points.empty()) return true;
  const JobScale& scale = writer.scale();
  const auto depthOf = [](double z) { return JobEntry::depth(Millimetres{z}); };
  const PathPoint3& first = points.front();
  PlotPoint at = plotOf(frame, scale, first.at.x, first.at.y);
  JobEntry depth = depthOf(first.z);
  if (!writer.putAll({JobEntry::penUp(), JobEntry::move(at), depth, JobEntry::penDown()}))
    return false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const PlotPoint next = plotOf(frame, scale, points[i].at.x, points[i].at.y);
    const JobEntry nextDepth = depthOf(points[i].z);
    // Compares finished entries, not the heights, so a depth is written again only when its entry
    // differs.
    const bool changes = !(nextDepth == depth);
    if (next == at && !changes) continue;
    if (changes && !writer.put(nextDepth)) return false;
    if (!writer.put(JobEntry::move(next))) return false;
    at = next;
    depth = nextDepth;
  }
  return writer.put(JobEntry::penUp());
}

}  // namespace talvoren
