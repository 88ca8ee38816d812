/*
 * Models a warped copper surface and measures how far recorded milling moves stray from their
 * depth below it. The blank's height at a point is the yardstick for everything else: the grid's
 * own interpolation error is worked out from it, and so is each cut's depth. Both depth checks
 * walk the motions through the same visitor, so they judge the same points; one lists those beyond
 * a tolerance, the other returns the largest error.
 */
#include "warped_blank.h"

#include <algorithm>
#include <cmath>

namespace talvoren::test {

// Heights go in row by row, columns fastest. A contact less the reference's -5 gives the height
// again: 0.2 is touched at -4.8.
HeightMap sampledMap(const HeightMapGrid& grid,
                     const std::function<double(double, double)>& surface) {
  std::vector<double> heights;
  std::vector<ProbedPoint> probed;
  for (int row = 0; row < grid.rows; ++row)
    for (int column = 0; column < grid.columns; ++column) {
      const WorkPoint p = grid.node(column, row);
      heights.push_back(surface(p.x, p.y));
      probed.push_back({p, {p.x, p.y, surface(p.x, p.y) - 5}});
    }
  return HeightMap(grid, heights, probed, {{0, 0}, {0, 0, -5}});
}

// The first pit that holds the point wins, its edge included, and replaces tilt and bow. The bow's
// value at X0 Y0 is subtracted, so the surface there is exactly atOrigin. With the defaults the
// centre X50 Y-40 lies at -0.3 + 0.2 + 0.12 + 0.4 + 0.134 = 0.554.
double WarpedBlank::operator()(double x, double y) const {
  for (const Pit& p : pits)
    if (std::hypot(x - p.x, y - p.y) <= p.radius) return p.surface;
  const double u = (x - centreX) / halfWidth;
  const double v = (y - centreY) / halfHeight;
  return atOrigin + tiltX * x + tiltY * y + bow * (1 - u * u - v * v) -
         bow * (1 - (centreX / halfWidth) * (centreX / halfWidth) -
                (centreY / halfHeight) * (centreY / halfHeight));
}

double interpolationError(const WarpedBlank& blank, const HeightMapGrid& g, WorkPoint reference,
                          double x, double y) {
  const double base = blank(reference.x, reference.y);
  auto height = [&](int column, int row) {
    return blank(g.origin.x + column * g.stepX, g.origin.y + row * g.stepY) - base;
  };
  // A single node has no step to divide by and stays at 0. Otherwise the place is clamped to the
  // grid, and the far edge belongs to the last cell: along 10 of 11 nodes gives node 9 and t = 1.
  auto place = [](double value, double origin, double step, int nodes, int& node, double& t) {
    node = 0;
    t = 0;
    if (nodes < 2) return;
    const double along = std::clamp((value - origin) / step, 0.0, nodes - 1.0);
    node = std::min(static_cast<int>(along), nodes - 2);
    t = along - node;
  };
  int i = 0, j = 0;
  double t = 0, s = 0;
  place(x, g.origin.x, g.stepX, g.columns, i, t);
  place(y, g.origin.y, g.stepY, g.rows, j, s);
  const int i1 = std::min(i + 1, g.columns - 1);
  const int j1 = std::min(j + 1, g.rows - 1);
  const double bilinear = (1 - s) * ((1 - t) * height(i, j) + t * height(i1, j)) +
                          s * ((1 - t) * height(i, j1) + t * height(i1, j1));
  return std::abs(bilinear - (blank(x, y) - base));
}

namespace {

// The point of a cut looked at: where, how far below the surface, whether on a straight plunge,
// and the move's two ends (the middle lies between them).
struct CutPoint {
  // Signed like the job's depths: negative beneath the surface.
  double x, y, below;
  bool plunge;
  bool middle;
  const GrblMotion& move;
};

// Every feed move whose tip ends in the copper: its end, and the middle of one that moves
// sideways.
template <typename Visit>
std::size_t visitCuts(const std::vector<GrblMotion>& motions, const WarpedBlank& blank,
                      Visit visit) {
  std::size_t cuts = 0;
  for (const GrblMotion& m : motions) {
    // A feed move that ends above the surface is skipped, even if it began in the copper.
    if (m.kind != GrblMotion::Feed || m.toZ > blank(m.toX, m.toY)) continue;
    ++cuts;
    const bool plunge = m.fromX == m.toX && m.fromY == m.toY;
    visit(CutPoint{m.toX, m.toY, m.toZ - blank(m.toX, m.toY), plunge, false, m});
    // A plunge passes through every depth on its way, so its middle says nothing.
    if (plunge) continue;
    const double mx = (m.fromX + m.toX) / 2;
    const double my = (m.fromY + m.toY) / 2;
    visit(CutPoint{mx, my, (m.fromZ + m.toZ) / 2 - blank(mx, my), false, true, m});
  }
  return cuts;
}

// With depths -0.1 and -1.8 a plunge to -1.75 is off by 0.05, a sideways move there by 1.65.
double errorOf(const CutPoint& p, JobDepths depths) {
  const double cut = std::abs(p.below - depths.cut);
  return p.plunge ? std::min(cut, std::abs(p.below - depths.hole)) : cut;
}

}  // namespace

std::vector<std::string> depthFaults(const std::vector<GrblMotion>& motions,
                                     const WarpedBlank& blank, const HeightMapGrid& grid,
                                     WorkPoint reference, JobDepths depths, double tolerance,
                                     std::size_t& cuts) {
  std::vector<std::string> faults;
  auto interpolation = [&](double x, double y) {
    return interpolationError(blank, grid, reference, x, y);
  };
  cuts = visitCuts(motions, blank, [&](const CutPoint& p) {
    const GrblMotion& m = p.move;
    // Between two ends on the map a piece is straight while the surface bends a little.
    const double allowed = p.middle
                               ? std::max({interpolation(m.fromX, m.fromY),
                                           interpolation(m.toX, m.toY), interpolation(p.x, p.y)}) +
                                     0.001
                               : interpolation(p.x, p.y);
    if (errorOf(p, depths) <= tolerance + allowed) return;
    faults.push_back("X" + std::to_string(p.x) + " Y" + std::to_string(p.y) + ": " +
                     std::to_string(p.below) + " unter der Oberfläche");
  });
  return faults;
}

// Without cuts this returns 0, so check the count too. The grid's interpolation error is not
// deducted here.
double worstDepthError(const std::vector<GrblMotion>& motions, const WarpedBlank& blank,
                       JobDepths depths, std::size_t& cuts) {
  double worst = 0;
  cuts = visitCuts(motions, blank,
                   [&](const CutPoint& p) { worst = std::max(worst, errorOf(p, depths)); });
  return worst;
}

}  // namespace talvoren::test
