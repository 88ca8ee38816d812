#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvoren {

// A point of the machine's work coordinates in millimetres, as the G-code has it (its Y is the
// job's y turned round when Y_SPIEGELN is 1).
struct WorkPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const WorkPoint&, const WorkPoint&) = default;
};

// "X10,5 Y-20": a point as the boxes name it.
std::string workPointText(WorkPoint p);

// A rectangle of work coordinates, its edges included.
struct WorkArea {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;

  // How far p lies outside: 0 within, else the distance to the nearest edge or corner.
  double distanceOutside(WorkPoint p) const;
  // The area grown by margin on every side.
  WorkArea grownBy(double margin) const {
    return {minX - margin, minY - margin, maxX + margin, maxY + margin};
  }
  friend bool operator==(const WorkArea&, const WorkArea&) = default;
};

// A position in the machine's own coordinates (MPos, "[PRB:...]"), in millimetres.
struct MachinePoint {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const MachinePoint&, const MachinePoint&) = default;
};

// The regular grid of a height map: columns by rows nodes, the first at origin, the others
// stepX and stepY apart in positive X and Y. A single column or row has a step of 0.
struct HeightMapGrid {
  WorkPoint origin;
  double stepX = 0;
  double stepY = 0;
  int columns = 1;
  int rows = 1;

  WorkPoint node(int column, int row) const {
    return {origin.x + column * stepX, origin.y + row * stepY};
  }
  WorkArea area() const {
    return {origin.x, origin.y, node(columns - 1, rows - 1).x, node(columns - 1, rows - 1).y};
  }
  std::size_t nodeCount() const {
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  }
  // Nodes are stored row by row from the first.
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(column);
  }
  friend bool operator==(const HeightMapGrid&, const HeightMapGrid&) = default;
};

// A probed point: where the tool touched (a node moved off a drill hole is touched beside it),
// and the contact as the machine reported it.
struct ProbedPoint {
  WorkPoint touched;
  MachinePoint contact;
  friend bool operator==(const ProbedPoint&, const ProbedPoint&) = default;
};

// A height looked up in the map, in mm, and how far the point lay outside the map's area (0
// within it); outside, the value of the nearest point of the area's edge.
struct MapHeight {
  double mm = 0;
  double outsideBy = 0;
};

// The lowest and highest node and the tilt of the plane that fits the nodes best, in mm per
// 100 mm along X and Y.
struct HeightMapSummary {
  double lowest = 0;
  double highest = 0;
  double tiltX = 0;
  double tiltY = 0;
};

// The surface of the blank as probed: for every node of the grid its height in mm above the
// surface at the reference point, where the work Z zero is set (a tool change sets it there
// again). Heights are differences of machine positions, so they do not depend on where the work
// zero was while probing; the machine's contacts are kept beside them. The map is never written
// into the job: the sender adds it to the moves as they go to the machine.
class HeightMap {
 public:
  HeightMap() = default;
  // heights and probed hold one value per node, in the grid's order.
  HeightMap(HeightMapGrid grid, std::vector<double> heights, std::vector<ProbedPoint> probed,
            ProbedPoint reference);

  const HeightMapGrid& grid() const { return grid_; }
  const std::vector<double>& heights() const { return heights_; }
  const std::vector<ProbedPoint>& probed() const { return probed_; }
  const ProbedPoint& reference() const { return reference_; }
  double heightAt(int column, int row) const { return heights_[grid_.index(column, row)]; }

  // Bilinear between the four nodes around p (linear along a single row or column).
  MapHeight heightAt(WorkPoint p) const;
  HeightMapSummary summary() const;

  // When it was probed ("2027-01-05 14:03") and the probe settings then, as "KEY=value"
  // words: what the map's file keeps for the person who reads it.
  std::string probedOn;
  std::string probeSettings;

  friend bool operator==(const HeightMap&, const HeightMap&) = default;

 private:
  HeightMapGrid grid_;
  std::vector<double> heights_;
  std::vector<ProbedPoint> probed_;
  ProbedPoint reference_;
};

// The most nodes a map has: a denser grid takes hours to probe and tells no more than one of a
// tenth of its size.
inline constexpr std::size_t kMostMapNodes = 10000;

// The heights at the nodes from those measured where each node was touched: a node touched beside
// itself (off a drill hole) gets its measured height carried to the node along the slope that its
// measured neighbours in its row and column give.
std::vector<double> heightsAtNodes(const HeightMapGrid& grid, const std::vector<WorkPoint>& touched,
                                   const std::vector<double>& measured);

// A length in mm as the map keeps it: to a tenth of a micrometre, so that a map read back from
// its file is the map that was written.
double mapPrecision(double mm);

// "Höhenkarte: 11 × 9 Punkte, 10 × 10 mm Abstand; tiefster Punkt -12 µm, höchster 843 µm;
// Neigung 0,31 mm auf 100 mm in X, -0,12 in Y"
std::string heightMapSummaryText(const HeightMap& map);

}  // namespace talvoren
