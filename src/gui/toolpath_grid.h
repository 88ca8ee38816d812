#pragma once

#include <QRectF>
#include <cstdint>
#include <vector>

#include "plot/toolpath.h"

namespace talvoren {

// The toolpath's lines and drill points sorted into square cells of the picture, so that a
// paint finds what lies in its part of the picture without walking the whole job.
class ToolpathGrid {
 public:
  ToolpathGrid() = default;
  explicit ToolpathGrid(const Toolpath& toolpath);

  // Indexes into the toolpath's travels, cuts and drills.
  struct Found {
    std::vector<std::uint32_t> travels;
    std::vector<std::uint32_t> cuts;
    std::vector<std::uint32_t> drills;
    bool empty() const { return travels.empty() && cuts.empty() && drills.empty(); }
  };
  // Everything in the cells that area (picture pixels) touches, each once.
  Found find(const QRectF& area) const;

 private:
  // One kind of item: for each cell the indexes of the items that pass through it.
  struct Cells {
    std::vector<std::uint32_t> start;  // cell c holds items[start[c] .. start[c + 1])
    std::vector<std::uint32_t> items;
    mutable std::vector<std::uint32_t> seen;  // the search that found each item last
  };
  template <typename Item, typename VisitCells>
  Cells sort(const std::vector<Item>& items, VisitCells visitCells) const;
  template <typename Visit>
  void visitLineCells(const PathLine& line, Visit visit) const;
  void findIn(const Cells& cells, QRect span, std::vector<std::uint32_t>& found) const;
  // The cell column or row of a coordinate, clamped to the grid.
  int column(double x) const;
  int row(double y) const;

  double left_ = 0;
  double top_ = 0;
  double cellPixels_ = 128;
  int columns_ = 0;
  int rows_ = 0;
  Cells travels_;
  Cells cuts_;
  Cells drills_;
  mutable std::uint32_t search_ = 0;
};

}  // namespace talvoren
