/*
 * Turns loose line segments into closed rings of corners, or into a German text that says where
 * they fail to close. Line ends are first merged into numbered points and the lines become pairs
 * of those numbers. The pairs meeting at each point are then counted, and rings are walked only
 * once every point has exactly two, because the walk relies on that count. The area and inside
 * tests take a contour as a ring too, pairing its last corner with its first.
 */
#include "vector/outline_contours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "plot/german_number.h"

namespace talvoren {

namespace {

// The ends of the lines as points of the outline: ends within kOutlineJoinMm of each other are
// one point, found through a grid of cells that size.
class OutlinePoints {
 public:
  std::size_t pointOf(DesignPoint p) {
    const long long cx = cell(p.x);
    const long long cy = cell(p.y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        // A cell is as wide as the join distance, so a point within reach lies at most one cell
        // away on each axis. Ends at x = 0.0049 and 0.0051 fall into cells 0 and 1 and still meet,
        // which a look into the own cell alone would miss.
        const auto found = cells_.find(key(cx + dx, cy + dy));
        if (found == cells_.end()) continue;
        for (std::size_t index : found->second)
          if (distance(points_[index], p) <= kOutlineJoinMm) return index;
      }
    // The first end stays the point's position and later ones are measured against it. Of ends at
    // 0, 0.004 and 0.008 the second joins the first, but the third becomes a point of its own.
    points_.push_back(p);
    cells_[key(cx, cy)].push_back(points_.size() - 1);
    return points_.size() - 1;
  }
  const std::vector<DesignPoint>& points() const { return points_; }

 private:
  static long long cell(double v) { return static_cast<long long>(std::floor(v / kOutlineJoinMm)); }
  // The mask keeps the sign bits of a negative cy out of the half that holds cx. Should two cells
  // share a key they merely share a list, since pointOf still measures each distance.
  static std::uint64_t key(long long cx, long long cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy & 0xFFFFFFFF);
  }

  std::vector<DesignPoint> points_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
};

// The two open ends closest to each other: the likeliest gap.
std::string gapText(const std::vector<DesignPoint>& ends) {
  std::pair<std::size_t, std::size_t> best{0, 0};
  double nearest = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (std::size_t j = i + 1; j < ends.size(); ++j)
      if (distance(ends[i], ends[j]) < nearest) {
        nearest = distance(ends[i], ends[j]);
        best = {i, j};
      }
  std::string text = "Der Umriss ist nicht geschlossen: ";
  if (ends.size() < 2) return text + "offenes Ende bei " + designPointText(ends.front()) + " mm";
  return text + "Lücke von " + designPointText(ends[best.first]) + " bis " +
         designPointText(ends[best.second]) + " mm (" + germanDecimal(nearest, 3) + " mm breit)";
}

}  // namespace

std::string designPointText(DesignPoint p) {
  return "X " + germanDecimal(p.x, 3) + " / Y " + germanDecimal(p.y, 3);
}

OutlineContours closedContours(const std::vector<DesignLine>& lines) {
  // Phase one: the lines as edges between points, each pair of points joined once.
  OutlinePoints points;
  std::vector<std::pair<std::size_t, std::size_t>> edges;
  for (const DesignLine& line : lines) {
    std::size_t a = points.pointOf(line.from);
    std::size_t b = points.pointOf(line.to);
    // A line shorter than the join distance can end up here too; as an edge it would count twice
    // at its single point.
    if (a == b) continue;
    // With the smaller number first, a line drawn back from 3 to 1 equals the one from 1 to 3, and
    // sorting puts the two side by side for unique.
    if (a > b) std::swap(a, b);
    edges.emplace_back(a, b);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // Phase two: every point of a closed outline has exactly two edges.
  const std::vector<DesignPoint>& at = points.points();
  std::vector<std::vector<std::size_t>> edgesAt(at.size());
  for (std::size_t e = 0; e < edges.size(); ++e) {
    edgesAt[edges[e].first].push_back(e);
    edgesAt[edges[e].second].push_back(e);
  }
  std::vector<DesignPoint> openEnds;
  for (std::size_t p = 0; p < at.size(); ++p) {
    if (edgesAt[p].size() == 1) openEnds.push_back(at[p]);
    if (edgesAt[p].size() > 2)
      return {{}, "Der Umriss verzweigt sich bei " + designPointText(at[p]) + " mm"};
  }
  if (!openEnds.empty()) return {{}, gapText(openEnds)};
  if (edges.empty()) return {{}, "Die Datei zeichnet keinen Umriss"};

  // Phase three: walk each ring of edges once.
  OutlineContours result;
  std::vector<bool> walked(edges.size(), false);
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (walked[first]) continue;
    Contour contour;
    std::size_t edge = first;
    std::size_t point = edges[first].first;
    // Leaving each point by its other edge leads back to the first one. A triangle's edges (0,1),
    // (0,2), (1,2) are walked as first, third, second and give the corners 0, 1, 2.
    while (!walked[edge]) {
      walked[edge] = true;
      contour.push_back(at[point]);
      point = edges[edge].first == point ? edges[edge].second : edges[edge].first;
      const std::vector<std::size_t>& two = edgesAt[point];
      edge = two[0] == edge ? two[1] : two[0];
    }
    result.contours.push_back(std::move(contour));
  }
  return result;
}

// Sums the cross products of neighbouring corners: the unit square from (0,0) anticlockwise gives
// 0 + 1 + 1 + 0 = 2.
double doubleSignedArea(const Contour& contour) {
  double sum = 0;
  for (std::size_t i = 0, n = contour.size(); i < n; ++i) {
    const DesignPoint& a = contour[i];
    const DesignPoint& b = contour[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

bool contains(const Contour& contour, DesignPoint p) {
  bool inside = false;
  for (std::size_t i = 0, n = contour.size(), j = n - 1; i < n; j = i++) {
    const DesignPoint& a = contour[i];
    const DesignPoint& b = contour[j];
    // Counts the edges crossed by a ray from p towards larger x. The height test comes first: it
    // drops level edges, which would divide by zero, and counts a corner at p's own height as
    // below.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

}  // namespace talvoren
