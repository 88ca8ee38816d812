#include "output/height_map.h"

#include <algorithm>
#include <cmath>

#include "plot/german_number.h"

namespace talvoren {

namespace {

// Where value lies between the nodes of one axis: the node before it and the fraction of the
// way to the next; a single node is its own.
struct AxisPlace {
  int node = 0;
  double fraction = 0;
};

AxisPlace placeOn(double value, double origin, double step, int nodes) {
  if (nodes < 2 || step <= 0) return {};
  const double along = (value - origin) / step;
  const int node = std::clamp(static_cast<int>(std::floor(along)), 0, nodes - 2);
  return {node, std::clamp(along - node, 0.0, 1.0)};
}

// The slope of the heights along one axis of the grid, by least squares over every node: the
// grid is regular, so the two axes are fitted apart.
double slopeAlong(const HeightMap& map, bool alongX) {
  const HeightMapGrid& g = map.grid();
  const int count = alongX ? g.columns : g.rows;
  const double step = alongX ? g.stepX : g.stepY;
  if (count < 2 || step <= 0) return 0;
  const double centre = (count - 1) / 2.0;
  double sum = 0;
  double squares = 0;
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column) {
      const double offset = ((alongX ? column : row) - centre) * step;
      sum += offset * map.heightAt(column, row);
      squares += offset * offset;
    }
  return sum / squares;
}

// The slope between the first and the last of the measured points along one line of nodes
// through a node (its neighbours before and after it, where they are); 0 when they do not differ
// in place.
double slopeThrough(const std::vector<WorkPoint>& touched, const std::vector<double>& measured,
                    std::size_t first, std::size_t last, bool alongX) {
  const double run =
      alongX ? touched[last].x - touched[first].x : touched[last].y - touched[first].y;
  return std::abs(run) < 1e-9 ? 0 : (measured[last] - measured[first]) / run;
}

// "0,31": hundredths, and no "-0,00" for a tilt that rounds to nothing.
std::string hundredths(double value) {
  return germanDecimal(std::round(value * 100) / 100 + 0.0, 2);
}

std::string micrometres(double mm) {
  return std::to_string(std::llround(mm * 1000)) + " µm";
}

}  // namespace

std::string workPointText(WorkPoint p) {
  return "X" + germanShortDecimal(p.x, 2) + " Y" + germanShortDecimal(p.y, 2);
}

double WorkArea::distanceOutside(WorkPoint p) const {
  const double dx = std::max({minX - p.x, 0.0, p.x - maxX});
  const double dy = std::max({minY - p.y, 0.0, p.y - maxY});
  return std::hypot(dx, dy);
}

std::vector<double> heightsAtNodes(const HeightMapGrid& grid, const std::vector<WorkPoint>& touched,
                                   const std::vector<double>& measured) {
  std::vector<double> heights = measured;
  for (int row = 0; row < grid.rows; ++row)
    for (int column = 0; column < grid.columns; ++column) {
      const std::size_t i = grid.index(column, row);
      const WorkPoint node = grid.node(column, row);
      if (std::hypot(touched[i].x - node.x, touched[i].y - node.y) < 1e-6) continue;
      const double slopeX =
          slopeThrough(touched, measured, grid.index(std::max(column - 1, 0), row),
                       grid.index(std::min(column + 1, grid.columns - 1), row), true);
      const double slopeY =
          slopeThrough(touched, measured, grid.index(column, std::max(row - 1, 0)),
                       grid.index(column, std::min(row + 1, grid.rows - 1)), false);
      heights[i] = mapPrecision(measured[i] + slopeX * (node.x - touched[i].x) +
                                slopeY * (node.y - touched[i].y));
    }
  return heights;
}

HeightMap::HeightMap(HeightMapGrid grid, std::vector<double> heights,
                     std::vector<ProbedPoint> probed, ProbedPoint reference)
    : grid_(grid),
      heights_(std::move(heights)),
      probed_(std::move(probed)),
      reference_(reference) {}

MapHeight HeightMap::heightAt(WorkPoint p) const {
  const WorkArea area = grid_.area();
  const WorkPoint at{std::clamp(p.x, area.minX, area.maxX), std::clamp(p.y, area.minY, area.maxY)};
  const AxisPlace x = placeOn(at.x, grid_.origin.x, grid_.stepX, grid_.columns);
  const AxisPlace y = placeOn(at.y, grid_.origin.y, grid_.stepY, grid_.rows);
  const int nextColumn = std::min(x.node + 1, grid_.columns - 1);
  const int nextRow = std::min(y.node + 1, grid_.rows - 1);
  const double below =
      (1 - x.fraction) * heightAt(x.node, y.node) + x.fraction * heightAt(nextColumn, y.node);
  const double above =
      (1 - x.fraction) * heightAt(x.node, nextRow) + x.fraction * heightAt(nextColumn, nextRow);
  return {(1 - y.fraction) * below + y.fraction * above, area.distanceOutside(p)};
}

HeightMapSummary HeightMap::summary() const {
  HeightMapSummary s;
  const auto [lowest, highest] = std::minmax_element(heights_.begin(), heights_.end());
  if (lowest != heights_.end()) {
    s.lowest = *lowest;
    s.highest = *highest;
  }
  s.tiltX = slopeAlong(*this, true) * 100;
  s.tiltY = slopeAlong(*this, false) * 100;
  return s;
}

double mapPrecision(double mm) {
  return static_cast<double>(std::llround(mm * 10000)) / 10000;
}

std::string heightMapSummaryText(const HeightMap& map) {
  const HeightMapGrid& g = map.grid();
  const HeightMapSummary s = map.summary();
  return "Höhenkarte: " + std::to_string(g.columns) + " × " + std::to_string(g.rows) +
         " Punkte, Abstand " + germanShortDecimal(g.stepX, 2) + " × " +
         germanShortDecimal(g.stepY, 2) + " mm; tiefster Punkt " + micrometres(s.lowest) +
         ", höchster " + micrometres(s.highest) + "; Neigung " + hundredths(s.tiltX) +
         " mm auf 100 mm in X, " + hundredths(s.tiltY) + " in Y";
}

}  // namespace talvoren
