#pragma once

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gui/toolpath_grid.h"
#include "plot/toolpath.h"

namespace talvoren {

// Pen-down moves: a blue that none of the palette's colours hides, black, white, red or green.
inline constexpr QRgb kToolpathColor = qRgb(30, 144, 255);

// The toolpath drawn over the picture at the view's zoom, kept in square tiles of the view so
// that a repaint copies what was drawn before. A big job is drawn a piece at a time: a paint
// draws until its deadline and leaves the rest of its tiles to the next ones.
class ToolpathTiles {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kTileSize = 256;  // view pixels

  // origin: where the picture's top-left corner lies in the view.
  explicit ToolpathTiles(int origin) : origin_(origin) {}

  // Either drops every tile: the next paints draw anew.
  void setToolpath(Toolpath toolpath);
  void setZoom(double zoom);

  // Draws the tiles under exposed (view coordinates) with painter, which paints the view,
  // drawing what they still lack until deadline; the part of exposed whose tiles are still
  // incomplete, empty when none is.
  QRect paint(QPainter& painter, const QRect& exposed, Clock::time_point deadline);

 private:
  // A tile and what it still has to draw: the items the grid found under it, in three runs.
  struct Tile {
    QImage image;  // null while nothing is drawn in it
    ToolpathGrid::Found items;
    bool started = false;
    bool complete = false;
    int kind = 0;  // 0 travels, 1 cuts, 2 drills
    std::size_t next = 0;
    std::uint64_t lastPaint = 0;
  };
  static std::uint64_t keyOf(int column, int row);
  QRect tileRect(int column, int row) const;
  void start(Tile& tile, const QRect& rect) const;
  void draw(Tile& tile, const QRect& rect, Clock::time_point deadline) const;
  // Draws the tile's lines of one kind from its next one on; false when the deadline came first.
  bool drawLines(QPainter& painter, Tile& tile, const std::vector<PathLine>& lines,
                 const std::vector<std::uint32_t>& found, const QPen& pen,
                 Clock::time_point deadline) const;
  bool drawDrills(QPainter& painter, Tile& tile, Clock::time_point deadline) const;
  void dropLeastRecent();

  int origin_;
  double zoom_ = 1.0;
  Toolpath toolpath_;
  ToolpathGrid grid_;
  std::unordered_map<std::uint64_t, Tile> tiles_;
  std::uint64_t paints_ = 0;
};

}  // namespace talvoren
