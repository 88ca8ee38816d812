#include "warped_blank.h"

#include <algorithm>
#include <cmath>

namespace talvoren::test {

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

std::vector<std::string> depthFaults(const std::vector<GrblMotion>& motions,
                                     const WarpedBlank& blank, const HeightMapGrid& grid,
                                     WorkPoint reference, JobDepths depths, double tolerance,
                                     std::size_t& cuts) {
  std::vector<std::string> faults;
  cuts = 0;
  auto check = [&](double x, double y, double tipZ, double interpolation, bool plunge) {
    const double below = tipZ - blank(x, y);
    const double error = plunge
                             ? std::min(std::abs(below - depths.cut), std::abs(below - depths.hole))
                             : std::abs(below - depths.cut);
    if (error <= tolerance + interpolation) return;
    faults.push_back("X" + std::to_string(x) + " Y" + std::to_string(y) + ": " +
                     std::to_string(tipZ - blank(x, y)) + " unter der Oberfläche");
  };
  for (const GrblMotion& m : motions) {
    if (m.kind != GrblMotion::Feed || m.toZ > blank(m.toX, m.toY)) continue;
    ++cuts;
    const double atEnd = interpolationError(blank, grid, reference, m.toX, m.toY);
    const bool plunge = m.fromX == m.toX && m.fromY == m.toY;
    check(m.toX, m.toY, m.toZ, atEnd, plunge);
    if (plunge) continue;
    const double mx = (m.fromX + m.toX) / 2;
    const double my = (m.fromY + m.toY) / 2;
    // Between two ends on the map the piece is straight while the surface bends a little.
    const double atStart = interpolationError(blank, grid, reference, m.fromX, m.fromY);
    check(mx, my, (m.fromZ + m.toZ) / 2,
          std::max({atStart, atEnd, interpolationError(blank, grid, reference, mx, my)}) + 0.001,
          false);
  }
  return faults;
}

}  // namespace talvoren::test
