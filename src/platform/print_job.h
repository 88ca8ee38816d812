#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/color.h"

namespace talvoren {

// Artwork at its true size: width x height pixels, each pixelWidthMm x pixelHeightMm, in rows of
// bytesPerRow() bytes, eight pixels a byte with the leftmost in the high bit, 1 for black (as a
// one-bit image takes them); its top left corner leftMm and topMm from the page's, with frame
// marks at its corners, outside it.
struct Artwork {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
  double pixelWidthMm = 0;
  double pixelHeightMm = 0;
  double leftMm = 0;
  double topMm = 0;
  std::size_t bytesPerRow() const { return (static_cast<std::size_t>(width) + 7) / 8; }
  double widthMm() const { return width * pixelWidthMm; }
  double heightMm() const { return height * pixelHeightMm; }
};

// How long the frame marks at the artwork's corners are, and how far from it they start.
inline constexpr double kFrameMarkMm = 5;
inline constexpr double kFrameMarkGapMm = 1;

// A page's size in millimetres.
struct PageSize {
  double widthMm = 210;
  double heightMm = 297;
};

// One page on the chosen printer. dot() prints picture pixel (x, y) as the filled 3 x 3 device
// unit dot at (3x, 3y), outlined in black and filled with c (see dotUnitColour). artwork() puts
// artwork on the page at its true size instead. finish() sends the page.
class PrintJob {
 public:
  static constexpr int kUnitsPerPixel = 3;

  virtual ~PrintJob() = default;
  virtual void dot(int x, int y, Color c) = 0;
  virtual void artwork(const Artwork& art) = 0;
  // Turns or chooses the paper so that a page of this size fits on it; false, with the paper
  // left as it was, when none does.
  virtual bool choosePageFor(double widthMm, double heightMm) = 0;
  // The paper the page is printed on.
  virtual PageSize page() const = 0;
  virtual void finish() = 0;
};

// The colour of device unit (dx, dy), each from 0 to 2, of the dot of a pixel of colour fill: a
// black ring around one unit of the fill, corners included, as Picture::ellipse draws a box of
// 3 x 3.
constexpr Color dotUnitColour(Color fill, int dx, int dy) {
  return dx == 1 && dy == 1 ? fill : clBlack;
}

}  // namespace talvoren
