/*
 * Draws a grid of heights as a translucent colour image with figures on top. set() colours the
 * image once, and paint() has it stretched over area(), so a new zoom needs no recolouring.
 */
#include "gui/height_map_layer.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace talvoren {

namespace {

constexpr int kAlpha = 110;
// The picture pixels a single row or column reaches to either side of its nodes.
constexpr double kSingleNodeReach = 10;
// Screen pixels between nodes for their figures to be written.
constexpr double kRoomForFigures = 36;

// The height of a node of the picture's grid.
double heightOf(const HeightMapPicture& map, int column, int row) {
  // The heights lie row by row: with 5 columns, row 1, column 2 is index 7.
  return map.heightsMm[static_cast<std::size_t>(row) * static_cast<std::size_t>(map.columns) +
                       static_cast<std::size_t>(column)];
}

// A single row or column may have step 0; it still gets a band of 20 pixels.
double extent(double step) {
  return step > 0 ? step : 2 * kSingleNodeReach;
}

}  // namespace

void HeightMapLayer::set(std::optional<HeightMapPicture> map) {
  // The map is stored first because colourOf() reads its range from map_.
  map_ = std::move(map);
  colours_ = QImage();
  if (!map_) return;
  colours_ = QImage(map_->columns, map_->rows, QImage::Format_ARGB32);
  for (int row = 0; row < map_->rows; ++row)
    for (int column = 0; column < map_->columns; ++column)
      colours_.setPixelColor(column, row, colourOf(heightOf(*map_, column, row)));
}

QColor HeightMapLayer::colourOf(double mm) const {
  const double span = map_ ? map_->highest - map_->lowest : 0;
  // A flat map has no span to divide by and takes the middle, 0.5, which is hue 120. With heights
  // from 0 to 2 mm, 0.5 mm gives t = 0.25 and hue 180.
  const double t = span > 0 ? std::clamp((mm - map_->lowest) / span, 0.0, 1.0) : 0.5;
  return QColor::fromHsv(static_cast<int>(std::lround(240 * (1 - t))), 200, 255, kAlpha);
}

QRectF HeightMapLayer::area(int origin, double zoom) const {
  if (!map_) return {};
  const double width = map_->columns * extent(map_->stepX);
  const double height = map_->rows * extent(map_->stepY);
  // Half a step outwards puts each node in the centre of its cell: 3 columns at step 10 from x =
  // 50 cover 45 to 75.
  return {origin + (map_->topLeft.x - extent(map_->stepX) / 2) * zoom,
          origin + (map_->topLeft.y - extent(map_->stepY) / 2) * zoom, width * zoom, height * zoom};
}

void HeightMapLayer::paint(QPainter& painter, int origin, double zoom) const {
  if (!map_) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(area(origin, zoom), colours_);
  // The closer of the two spacings decides, so figures do not run into each other in either
  // direction.
  const bool room = std::min(extent(map_->stepX), extent(map_->stepY)) * zoom >= kRoomForFigures;
  if (room) {
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int row = 0; row < map_->rows; ++row)
      for (int column = 0; column < map_->columns; ++column) {
        const double mm = heightOf(*map_, column, row);
        const QPointF at(origin + (map_->topLeft.x + column * map_->stepX) * zoom,
                         origin + (map_->topLeft.y + row * map_->stepY) * zoom);
        painter.drawText(QRectF(at.x() - 30, at.y() - 8, 60, 16), Qt::AlignCenter,
                         QString::number(std::lround(mm * 1000)));
      }
  }
  painter.restore();
}

}  // namespace talvoren
