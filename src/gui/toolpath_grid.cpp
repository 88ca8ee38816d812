#include "gui/toolpath_grid.h"

#include <algorithm>
#include <cmath>

namespace talvoren {

namespace {

// Small enough that a view at 1:1 meets few cells beyond what it shows.
constexpr double kSmallestCell = 128;
// The cell table stays this small for a job that reaches far beyond the picture.
constexpr std::int64_t kMostCells = std::int64_t{1} << 22;

struct Extent {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  void add(const PixelPosition& p) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
};

Extent extentOf(const Toolpath& toolpath) {
  Extent e;
  for (const auto* lines : {&toolpath.cuts, &toolpath.travels})
    for (const PathLine& line : *lines) {
      e.add(line.from);
      e.add(line.to);
    }
  for (const PixelPosition& drill : toolpath.drills)
    e.add(drill);
  return e;
}

}  // namespace

ToolpathGrid::ToolpathGrid(const Toolpath& toolpath) {
  const Extent e = extentOf(toolpath);
  left_ = e.left;
  top_ = e.top;
  const auto cellsAlong = [&](double length) {
    return static_cast<std::int64_t>(std::floor(length / cellPixels_)) + 1;
  };
  while (cellsAlong(e.right - e.left) * cellsAlong(e.bottom - e.top) > kMostCells)
    cellPixels_ *= 2;
  columns_ = static_cast<int>(cellsAlong(e.right - e.left));
  rows_ = static_cast<int>(cellsAlong(e.bottom - e.top));
  const auto lineCells = [this](const PathLine& line, auto visit) { visitLineCells(line, visit); };
  travels_ = sort(toolpath.travels, lineCells);
  cuts_ = sort(toolpath.cuts, lineCells);
  drills_ = sort(toolpath.drills, [this](const PixelPosition& p, auto visit) {
    visit(row(p.y) * columns_ + column(p.x));
  });
}

int ToolpathGrid::column(double x) const {
  return std::clamp(static_cast<int>(std::floor((x - left_) / cellPixels_)), 0, columns_ - 1);
}

int ToolpathGrid::row(double y) const {
  return std::clamp(static_cast<int>(std::floor((y - top_) / cellPixels_)), 0, rows_ - 1);
}

// Every cell the line passes through, and some beside it: steps of half a cell along the line,
// and where a step goes diagonally, both cells between.
template <typename Visit>
void ToolpathGrid::visitLineCells(const PathLine& line, Visit visit) const {
  const double dx = line.to.x - line.from.x;
  const double dy = line.to.y - line.from.y;
  const int steps =
      static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) / (cellPixels_ / 2)));
  int lastColumn = column(line.from.x);
  int lastRow = row(line.from.y);
  visit(lastRow * columns_ + lastColumn);
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const int c = column(line.from.x + dx * t);
    const int r = row(line.from.y + dy * t);
    if (c == lastColumn && r == lastRow) continue;
    if (c != lastColumn && r != lastRow) {
      visit(lastRow * columns_ + c);
      visit(r * columns_ + lastColumn);
    }
    visit(r * columns_ + c);
    lastColumn = c;
    lastRow = r;
  }
}

// Counts the items of every cell, then places them: an item met twice in one cell is kept
// twice, which find() takes once.
template <typename Item, typename VisitCells>
ToolpathGrid::Cells ToolpathGrid::sort(const std::vector<Item>& items,
                                       VisitCells visitCells) const {
  Cells cells;
  const auto cellCount = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  cells.start.assign(cellCount + 1, 0);
  for (const Item& item : items)
    visitCells(item, [&](int cell) { ++cells.start[static_cast<std::size_t>(cell) + 1]; });
  for (std::size_t c = 0; c < cellCount; ++c)
    cells.start[c + 1] += cells.start[c];
  cells.items.resize(cells.start.back());
  std::vector<std::uint32_t> next(cells.start.begin(), cells.start.end() - 1);
  for (std::size_t i = 0; i < items.size(); ++i)
    visitCells(items[i], [&](int cell) {
      cells.items[next[static_cast<std::size_t>(cell)]++] = static_cast<std::uint32_t>(i);
    });
  cells.seen.assign(items.size(), 0);
  return cells;
}

ToolpathGrid::Found ToolpathGrid::find(const QRectF& area) const {
  Found found;
  if (columns_ == 0) return found;
  // Cells wholly beside the grid hold nothing; those at its edge hold what was clamped there.
  if (area.right() < left_ || area.bottom() < top_ ||
      area.left() > left_ + columns_ * cellPixels_ || area.top() > top_ + rows_ * cellPixels_)
    return found;
  const QRect span(QPoint(column(area.left()), row(area.top())),
                   QPoint(column(area.right()), row(area.bottom())));
  ++search_;
  findIn(travels_, span, found.travels);
  findIn(cuts_, span, found.cuts);
  findIn(drills_, span, found.drills);
  return found;
}

void ToolpathGrid::findIn(const Cells& cells, QRect span, std::vector<std::uint32_t>& found) const {
  for (int r = span.top(); r <= span.bottom(); ++r)
    for (int c = span.left(); c <= span.right(); ++c) {
      const auto cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                        static_cast<std::size_t>(c);
      for (std::uint32_t k = cells.start[cell]; k < cells.start[cell + 1]; ++k) {
        const std::uint32_t item = cells.items[k];
        if (cells.seen[item] == search_) continue;
        cells.seen[item] = search_;
        found.push_back(item);
      }
    }
}

}  // namespace talvoren
