#include <algorithm>
#include <cstdlib>

#include "platform/picture.h"

namespace talvoren {

void Picture::lineTo(int x, int y) {
  if (y == tools_.penPos.y) {
    drawRowSpan(x, y);
    return;
  }
  // Bresenham from the pen position; the end point is left for the next segment to set.
  int x0 = tools_.penPos.x;
  int y0 = tools_.penPos.y;
  const int dx = std::abs(x - x0);
  const int dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1;
  const int sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (x0 != x || y0 != y) {
    setPixel(x0, y0, tools_.penColor);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  tools_.penPos = {x, y};
}

void Picture::drawRowSpan(int x, int y) {
  // The pixels from the pen up to, not including, x: one colour match and one dirty mark for the
  // whole span, since scans draw long horizontal lines.
  const int from = tools_.penPos.x;
  const int first = std::max(x < from ? x + 1 : from, 0);
  const int last = std::min(x < from ? from : x - 1, width_ - 1);
  tools_.penPos = {x, y};
  if (first > last || static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) return;
  if (storesIndexes()) {
    std::fill_n(mutableIndexRow(y) + first, last + 1 - first, nearestIndex(tools_.penColor));
  } else {
    std::fill_n(mutableRow(y) + first, last + 1 - first, matched(tools_.penColor));
  }
}

void Picture::ellipse(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // Pixel (x, y) covers [x, x+1) x [y, y+1); it belongs to the ellipse when its centre lies inside
  // the ellipse inscribed in [left, right) x [top, bottom). Border pixels are those with a
  // 4-neighbour outside.
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0;
  const double ry = (bottom - top) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  auto inside = [&](int x, int y) {
    const double nx = (x + 0.5 - cx) / rx;
    const double ny = (y + 0.5 - cy) / ry;
    return nx * nx + ny * ny <= 1.0;
  };
  const int firstRow = std::max(top, 0);
  const int endRow = std::min(bottom, height_);
  const int firstColumn = std::max(left, 0);
  const int endColumn = std::min(right, width_);
  for (int y = firstRow; y < endRow; ++y) {
    for (int x = firstColumn; x < endColumn; ++x) {
      if (!inside(x, y)) continue;
      const bool border =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (border) {
        setPixel(x, y, tools_.penColor);
      } else if (tools_.brushSolid) {
        setPixel(x, y, tools_.brushColor);
      }
    }
  }
}

}  // namespace talvoren
