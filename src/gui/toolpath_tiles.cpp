#include "gui/toolpath_tiles.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace talvoren {

namespace {

constexpr int kCutWidth = 2;
constexpr int kTravelAlpha = 110;
constexpr double kDrillRadius = 4.0;  // screen pixels
// How far, in screen pixels, a pen reaches beyond the point or line it draws.
constexpr double kPenReach = kDrillRadius + kCutWidth + 1;
// Lines handed to the painter at once, between two looks at the clock.
constexpr std::size_t kBatch = 256;
// At most this many tiles (256 KB each) are kept; a view at 1:1 on a big board shows 20.
constexpr std::size_t kMostTiles = 160;

QPen cutPen() {
  // Cosmetic pens keep their width in screen pixels at any zoom.
  QPen cut(QColor(kToolpathColor), kCutWidth);
  cut.setCosmetic(true);
  return cut;
}

QPen travelPen() {
  // Travel is there to be seen when looked for, not to hide the cuts of a dense board.
  QColor color(kToolpathColor);
  color.setAlpha(kTravelAlpha);
  QPen travel(color, 1, Qt::DashLine);
  travel.setCosmetic(true);
  return travel;
}

}  // namespace

void ToolpathTiles::setToolpath(Toolpath toolpath) {
  toolpath_ = std::move(toolpath);
  grid_ = ToolpathGrid(toolpath_);
  tiles_.clear();
}

void ToolpathTiles::setZoom(double zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  tiles_.clear();
}

std::uint64_t ToolpathTiles::keyOf(int column, int row) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
         static_cast<std::uint32_t>(column);
}

QRect ToolpathTiles::tileRect(int column, int row) const {
  return QRect(column * kTileSize, row * kTileSize, kTileSize, kTileSize);
}

QRect ToolpathTiles::paint(QPainter& painter, const QRect& exposed, Clock::time_point deadline) {
  ++paints_;
  QRect incomplete;
  bool drewSome = false;
  const int firstColumn = exposed.left() / kTileSize;
  const int firstRow = exposed.top() / kTileSize;
  for (int row = firstRow; row <= exposed.bottom() / kTileSize; ++row)
    for (int column = firstColumn; column <= exposed.right() / kTileSize; ++column) {
      Tile& tile = tiles_[keyOf(column, row)];
      tile.lastPaint = paints_;
      const QRect rect = tileRect(column, row);
      if (!tile.started) start(tile, rect);
      // However late the paint is, it draws a piece, so that the drawing always gets on.
      if (!tile.complete && (!drewSome || Clock::now() < deadline)) {
        draw(tile, rect, deadline);
        drewSome = true;
      }
      if (!tile.complete) incomplete |= rect & exposed;
      if (!tile.image.isNull()) painter.drawImage(rect.topLeft(), tile.image);
    }
  if (tiles_.size() > kMostTiles) dropLeastRecent();
  return incomplete;
}

// What the tile's pens can reach: the items of the picture under it and a pen's reach around.
void ToolpathTiles::start(Tile& tile, const QRect& rect) const {
  const double reach = kPenReach / zoom_;
  const QRectF inside((rect.left() - origin_) / zoom_, (rect.top() - origin_) / zoom_,
                      rect.width() / zoom_, rect.height() / zoom_);
  tile.items = grid_.find(inside.adjusted(-reach, -reach, reach, reach));
  tile.started = true;
  tile.complete = tile.items.empty();
}

void ToolpathTiles::draw(Tile& tile, const QRect& rect, Clock::time_point deadline) const {
  if (tile.image.isNull()) {
    tile.image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    tile.image.fill(Qt::transparent);
  }
  QPainter painter(&tile.image);
  // Without a clip of its own the painter strokes every line whole, even far beyond the tile.
  painter.setClipRect(tile.image.rect());
  painter.translate(origin_ - rect.left(), origin_ - rect.top());
  painter.scale(zoom_, zoom_);
  if (tile.kind == 0 &&
      !drawLines(painter, tile, toolpath_.travels, tile.items.travels, travelPen(), deadline))
    return;
  if (tile.kind == 1 &&
      !drawLines(painter, tile, toolpath_.cuts, tile.items.cuts, cutPen(), deadline))
    return;
  if (!drawDrills(painter, tile, deadline)) return;
  tile.complete = true;
  tile.items = {};
}

bool ToolpathTiles::drawLines(QPainter& painter, Tile& tile, const std::vector<PathLine>& lines,
                              const std::vector<std::uint32_t>& found, const QPen& pen,
                              Clock::time_point deadline) const {
  painter.setPen(pen);
  std::vector<QLineF> batch;
  batch.reserve(kBatch);
  // One batch at least, then as many as the time allows.
  while (tile.next < found.size()) {
    batch.clear();
    const std::size_t end = std::min(found.size(), tile.next + kBatch);
    for (; tile.next < end; ++tile.next) {
      const PathLine& line = lines[found[tile.next]];
      batch.emplace_back(line.from.x, line.from.y, line.to.x, line.to.y);
    }
    painter.drawLines(batch.data(), static_cast<int>(batch.size()));
    if (Clock::now() >= deadline) break;
  }
  if (tile.next < found.size()) return false;
  ++tile.kind;
  tile.next = 0;
  return true;
}

bool ToolpathTiles::drawDrills(QPainter& painter, Tile& tile, Clock::time_point deadline) const {
  painter.setPen(cutPen());
  painter.setBrush(Qt::NoBrush);
  const double radius = kDrillRadius / zoom_;
  const std::vector<std::uint32_t>& drills = tile.items.drills;
  while (tile.next < drills.size()) {
    const PixelPosition& drill = toolpath_.drills[drills[tile.next++]];
    painter.drawEllipse(QPointF(drill.x, drill.y), radius, radius);
    if (tile.next % kBatch == 0 && tile.next < drills.size() && Clock::now() >= deadline)
      return false;
  }
  return true;
}

// Keeps the tiles painted most recently, three quarters of the most.
void ToolpathTiles::dropLeastRecent() {
  std::vector<std::uint64_t> ages;
  ages.reserve(tiles_.size());
  for (const auto& [key, tile] : tiles_)
    ages.push_back(tile.lastPaint);
  const auto keep = ages.begin() + static_cast<std::ptrdiff_t>(kMostTiles * 3 / 4);
  std::nth_element(ages.begin(), keep, ages.end(), std::greater<>());
  const std::uint64_t oldestKept = *keep;
  std::erase_if(tiles_, [&](const auto& entry) { return entry.second.lastPaint < oldestKept; });
}

}  // namespace talvoren
