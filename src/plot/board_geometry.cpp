/*
 * Computes where a board's zero, its mirrored back side, its picture pixels and its alignment
 * holes lie, in design millimetres with y upward. A grid is first built outward from an anchor
 * point, and the turned-over grid is then reflected from it instead of being built anew, so both
 * have the same size and their pixels match one to one. The scale is used as a divisor and must be
 * above zero.
 */
#include "plot/board_geometry.h"

#include <algorithm>
#include <cmath>

namespace talvoren {

namespace {

// Whole pixels from a centre on the grid to reach past an edge length mm away: the smallest k
// with k + 0.5 pixels at least that far.
int pixelsToCover(double mm, double pixelsPerMm) {
  // The centre pixel already covers half a pixel, and the 1e-9 stops rounding noise from adding
  // one: a reach of 2.5 pixels gives 2, not 3. An anchor beyond the edge makes the distance
  // negative, which becomes 0.
  return std::max(0, static_cast<int>(std::ceil(mm * pixelsPerMm - 0.5 - 1e-9)));
}

}  // namespace

DesignPoint zeroOf(const DesignBox& box, BoardZero rule) {
  switch (rule) {
    case BoardZero::UpperLeft:
      return {box.minX, box.maxY};
    case BoardZero::Centre:
      return box.centre();
    case BoardZero::LowerLeft:
      break;
  }
  return {box.minX, box.minY};
}

DesignPoint MirrorLine::mirrored(DesignPoint p) const {
  if (direction == Direction::Vertical) return {2 * at - p.x, p.y};
  return {p.x, 2 * at - p.y};
}

DesignBox MirrorLine::mirrored(const DesignBox& box) const {
  // Mirroring swaps one pair of edges, so they are sorted again: x from 2 to 6 about at = 10 gives
  // 18 and 14, kept as 14 to 18.
  const DesignPoint a = mirrored(DesignPoint{box.minX, box.minY});
  const DesignPoint b = mirrored(DesignPoint{box.maxX, box.maxY});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

PictureGrid gridThrough(DesignPoint anchor, const DesignBox& cover, double pixelsPerMm) {
  const int left = pixelsToCover(anchor.x - cover.minX, pixelsPerMm);
  const int right = pixelsToCover(cover.maxX - anchor.x, pixelsPerMm);
  const int above = pixelsToCover(cover.maxY - anchor.y, pixelsPerMm);
  const int below = pixelsToCover(anchor.y - cover.minY, pixelsPerMm);
  PictureGrid grid;
  grid.pixelsPerMm = pixelsPerMm;
  grid.anchor = {left, above};
  grid.width = left + 1 + right;
  grid.height = above + 1 + below;
  // The anchor is a pixel's centre, so the corner lies half a pixel further out than the whole
  // pixels counted.
  grid.corner = {anchor.x - (left + 0.5) / pixelsPerMm, anchor.y + (above + 0.5) / pixelsPerMm};
  return grid;
}

PictureGrid turnedOver(const PictureGrid& grid, const MirrorLine& line) {
  PictureGrid turned = grid;
  const double w = grid.width / grid.pixelsPerMm;
  const double h = grid.height / grid.pixelsPerMm;
  if (line.direction == MirrorLine::Direction::Vertical) {
    // The right edge becomes the left one.
    turned.corner.x = 2 * line.at - (grid.corner.x + w);
    turned.anchor.x = grid.width - 1 - grid.anchor.x;
  } else {
    // The bottom edge becomes the top one.
    turned.corner.y = 2 * line.at - (grid.corner.y - h);
    turned.anchor.y = grid.height - 1 - grid.anchor.y;
  }
  return turned;
}

std::vector<DesignPoint> alignmentHoleCentres(const DesignBox& box, const MirrorLine& line,
                                              const AlignmentHoles& holes) {
  const double radius = holes.diameterMm / 2;
  const double first = holes.clearanceMm + radius;
  const double next = holes.diameterMm + holes.clearanceMm;
  std::vector<DesignPoint> centres;
  // Each pass adds one hole at either end. With 3 mm holes and 5 mm clearance the centres lie 6.5
  // and then 14.5 mm beyond the box.
  for (int i = 0; i < holes.count / 2; ++i) {
    const double beyond = first + i * next;
    if (line.direction == MirrorLine::Direction::Vertical) {
      centres.push_back({line.at, box.maxY + beyond});
      centres.push_back({line.at, box.minY - beyond});
    } else {
      centres.push_back({box.minX - beyond, line.at});
      centres.push_back({box.maxX + beyond, line.at});
    }
  }
  return centres;
}

}  // namespace talvoren
