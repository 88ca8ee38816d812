/*
 * Turns the worked area, the drill holes and the settings into the points to touch, and estimates
 * how long touching them takes. planProbing lays out both axes, refuses a grid with too many
 * nodes, then moves the reference point and each node off the holes with clearOfHoles. One point
 * without room fails the whole plan, so a returned plan has a spot for every node. The spots stand
 * in travel order, and probingSeconds adds up the path in that order.
 */
#include "output/probe_plan.h"

#include <cmath>
#include <numbers>

#include "plot/german_number.h"

namespace talvoren {

namespace {

constexpr double kHoleClearanceMm = 0.5;
constexpr double kUnknownHoleMm = 1.0;
constexpr double kSearchStepMm = 0.25;
constexpr int kDirections = 16;

// A hole of 3 mm keeps the probe 3 / 2 + 0.5 = 2 mm from its centre; a point at exactly that
// distance passes.
bool clear(WorkPoint p, const std::vector<ProbeHole>& holes) {
  for (const ProbeHole& h : holes) {
    const double diameter = h.diameterMm > 0 ? h.diameterMm : kUnknownHoleMm;
    if (std::hypot(p.x - h.centre.x, p.y - h.centre.y) < diameter / 2 + kHoleClearanceMm)
      return false;
  }
  return true;
}

// The nodes along one axis of the area and their spacing.
struct Axis {
  double origin = 0;
  double step = 0;
  int nodes = 1;
};

Axis axisOver(double least, double most, double gridMm) {
  const double width = most - least;
  if (width <= 0) return {mapPrecision(least), 0, 1};
  // The width is split evenly: 25 mm at a grid of 10 gives ceil(2.5) + 1 = 4 nodes about 8.33 mm
  // apart. The 1e-9 keeps a quotient of 2.0000000001 at three nodes.
  const int nodes = static_cast<int>(std::ceil(width / gridMm - 1e-9)) + 1;
  return {mapPrecision(least), mapPrecision(width / (nodes - 1)), nodes};
}

}  // namespace

std::optional<WorkPoint> clearOfHoles(WorkPoint wanted, const std::vector<ProbeHole>& holes,
                                      double reach) {
  // At the map's precision, so that a point read back from the map's file is the same.
  if (clear(wanted, holes)) return WorkPoint{mapPrecision(wanted.x), mapPrecision(wanted.y)};
  const int rings = static_cast<int>(std::floor(reach / kSearchStepMm + 1e-9));
  // The rings grow outward, so the first clear point lies on the nearest ring that has one; a
  // reach of 5 mm gives 20 rings. Points are rounded before the test, so the one returned is the
  // one tested.
  for (int ring = 1; ring <= rings; ++ring)
    for (int i = 0; i < kDirections; ++i) {
      const double r = ring * kSearchStepMm;
      const double angle = 2 * std::numbers::pi * i / kDirections;
      const WorkPoint p{mapPrecision(wanted.x + r * std::cos(angle)),
                        mapPrecision(wanted.y + r * std::sin(angle))};
      if (clear(p, holes)) return p;
    }
  return std::nullopt;
}

ProbePlanResult planProbing(const WorkArea& job, const std::vector<ProbeHole>& holes,
                            const ProbeSettings& settings) {
  const WorkArea area = job.grownBy(settings.marginMm);
  const Axis x = axisOver(area.minX, area.maxX, settings.gridMm);
  const Axis y = axisOver(area.minY, area.maxY, settings.gridMm);
  ProbePlan plan;
  plan.grid = {{x.origin, y.origin}, x.step, y.step, x.nodes, y.nodes};
  if (plan.grid.nodeCount() > kMostMapNodes)
    return {std::nullopt, "Das Raster der Höhenkarte hätte " +
                              std::to_string(plan.grid.nodeCount()) + " Punkte, höchstens " +
                              std::to_string(kMostMapNodes) +
                              ": RASTER_MM in [HOEHENKARTE] vergrößern"};
  const double reach = settings.gridMm / 2;
  const std::optional<WorkPoint> reference = clearOfHoles({0, 0}, holes, reach);
  if (!reference)
    return {std::nullopt, "Der Nullpunkt X0 Y0 liegt auf Bohrungen, und im Umkreis von " +
                              germanDecimal(reach, 1) + " mm ist kein Platz zum Antasten"};
  plan.reference = *reference;
  for (int row = 0; row < plan.grid.rows; ++row)
    for (int i = 0; i < plan.grid.columns; ++i) {
      // Odd rows run backward: with 4 columns, row 1 goes 3, 2, 1, 0.
      const int column = row % 2 == 0 ? i : plan.grid.columns - 1 - i;
      const WorkPoint node = plan.grid.node(column, row);
      const std::optional<WorkPoint> touch = clearOfHoles(node, holes, reach);
      if (!touch)
        return {std::nullopt, "Der Rasterpunkt " + workPointText(node) +
                                  " liegt auf Bohrungen, und im Umkreis von " +
                                  germanDecimal(reach, 1) +
                                  " mm ist kein Platz zum Antasten: RASTER_MM ändern"};
      plan.spots.push_back({column, row, *touch});
    }
  return {plan, {}};
}

double probingSeconds(const ProbePlan& plan, const ProbeMotion& m, double rapidFeed) {
  const double perPoint = (m.travelHeight - m.retract) / rapidFeed + m.travelHeight / m.seekFeed +
                          m.repeats * (m.retract / rapidFeed + m.retract / m.touchFeed);
  // Feeds are in mm/min, so the sum stays in minutes until the return; the + 1 is the reference
  // point.
  double minutes = perPoint * static_cast<double>(plan.spots.size() + 1);
  WorkPoint at = plan.reference;
  for (const ProbeSpot& spot : plan.spots) {
    minutes += std::hypot(spot.touch.x - at.x, spot.touch.y - at.y) / rapidFeed;
    at = spot.touch;
  }
  return minutes * 60;
}

}  // namespace talvoren
