#pragma once

#include "platform/color.h"

namespace talvoren {

// One page on the chosen printer. dot() prints picture pixel (x, y) as the filled 3 x 3 device
// unit dot at (3x, 3y), outlined in black and filled with c (see dotUnitColour). finish() sends
// the page.
class PrintJob {
 public:
  static constexpr int kUnitsPerPixel = 3;

  virtual ~PrintJob() = default;
  virtual void dot(int x, int y, Color c) = 0;
  virtual void finish() = 0;
};

// The colour of device unit (dx, dy), each from 0 to 2, of the dot of a pixel of colour fill: a
// black ring around one unit of the fill, corners included, as Picture::ellipse draws a box of
// 3 x 3.
constexpr Color dotUnitColour(Color fill, int dx, int dy) {
  return dx == 1 && dy == 1 ? fill : clBlack;
}

}  // namespace talvoren
