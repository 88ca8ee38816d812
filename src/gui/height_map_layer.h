#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <optional>

#include "app/height_map_picture.h"

namespace talvoren {

// The height map under the job in the picture view: every node coloured from the lowest (blue)
// to the highest (red), the colours running smoothly between the nodes and reaching half a step
// beyond the outer ones, see-through so that the picture shows; and each node's height in µm
// where the zoom leaves room for the figure.
class HeightMapLayer {
 public:
  void set(std::optional<HeightMapPicture> map);
  bool empty() const { return !map_; }

  // Paints with painter, which paints the view: the picture's top-left corner at (origin,
  // origin), zoom screen pixels per picture pixel.
  void paint(QPainter& painter, int origin, double zoom) const;
  // Where it lies in the view at that zoom.
  QRectF area(int origin, double zoom) const;

  // The colour of a height in mm.
  QColor colourOf(double mm) const;

 private:
  std::optional<HeightMapPicture> map_;
  QImage colours_;  // one pixel per node
};

}  // namespace talvoren
