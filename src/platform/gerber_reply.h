#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace talvoren {

// Design coordinates in millimetres as the layer file has them: x to the right, y up.
struct DesignPoint {
  double x = 0;
  double y = 0;
};

// A straight piece of a layer's drawing from one design point to another: the middle of a drawn
// line, a chord of a drawn arc, or an edge of a filled region.
struct DesignLine {
  DesignPoint from;
  DesignPoint to;
};

// A box in the design's millimetres, y growing upward as in the design program: what a layer's
// copper covers, a hole, a board.
struct DesignBox {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;

  // The square of a circle: a hole's box.
  static DesignBox around(DesignPoint centre, double radius) {
    return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
  }
  double width() const { return maxX - minX; }
  double height() const { return maxY - minY; }
  DesignPoint centre() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
  DesignBox unitedWith(const DesignBox& other) const {
    return {std::min(minX, other.minX), std::min(minY, other.minY), std::max(maxX, other.maxX),
            std::max(maxY, other.maxY)};
  }
  DesignBox grownBy(double mm) const { return {minX - mm, minY - mm, maxX + mm, maxY + mm}; }
};

// Where a layer's picture lies: pixel (px, py) covers the design square whose top-left corner is
// (corner.x + px / pixelsPerMm, corner.y - py / pixelsPerMm).
struct LayerPlacement {
  DesignPoint corner;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t pixels() const { return width * height; }
};

// The most pixels a picture's side is counted with: far beyond any limit, and small enough that
// width * height cannot overflow. A larger layer is counted as this wide or high.
inline constexpr std::uint64_t kMostGerberPixelsAcross = 1'000'000'000;

// The picture of a layer with margin millimetres on every side. Without a corner the picture
// starts a whole number of pixels left of and below the extent, so that its pixel grid is the
// grid of the extent's lower-left corner; with one (a frame set by an earlier file) it starts there
// and reaches the extent's right and bottom edges plus the margin. Zero width or height when the
// layer lies wholly left of or above the corner.
LayerPlacement placeLayer(const DesignBox& extent, double pixelsPerMm, double marginMm,
                          std::optional<DesignPoint> corner);

// What talvoren-gerber writes on standard output, a text header and the pixels:
//   TALVOREN-GERBER 1
//   EXTENT minX minY maxX maxY          (mm)
//   CORNER x y                          (mm, the picture's top-left corner)
//   SIZE width height                   (pixels)
// then either "BITS n" and n bytes, height rows of (width + 7) / 8 bytes from the top, the
// leftmost pixel in the highest bit, 1 for copper; or "ZU-GROSS" when the picture would pass the
// limit it was given. A file it cannot read gives "TALVOREN-GERBER 1" and "FEHLER reason"; a
// drill file, as some design programs name them like layers, "TALVOREN-GERBER 1" and "BOHRDATEI".
// Asked only to measure the layer, it writes "TALVOREN-GERBER 1", the EXTENT line and
//   PATHS minX minY maxX maxY           (mm, the box of the lines' and flashes' centres)
// and nothing more: an outline's box is the box of its lines, not of the pen drawing them.
// Asked for the layer's drawing (an outline's) instead of its picture, it writes
//   TALVOREN-GERBER 1
//   EXTENT minX minY maxX maxY          (mm)
//   LINIEN n
// and n lines "L x1 y1 x2 y2", the design millimetres of each DesignLine.
struct GerberReply {
  enum class Kind { Rendered, Measured, Drawing, TooBig, DrillFile, Failed };
  Kind kind = Kind::Failed;
  DesignBox extent;
  DesignBox paths;  // Measured: the centres' box
  LayerPlacement placement;
  std::string reason;             // Failed: the helper's or the reader's German reason
  Picture picture;                // Rendered: copper black on white, 1 bit a pixel
  std::vector<DesignLine> lines;  // Drawing: the layer's lines and chords
};

// The header lines up to and including "BITS n" or "ZU-GROSS".
std::string gerberReplyHeader(const DesignBox& extent, const LayerPlacement& placement,
                              bool tooBig);
std::string gerberMeasuredReply(const DesignBox& extent, const DesignBox& paths);
std::string gerberFailureReply(const std::string& reason);
std::string gerberDrillFileReply();
std::string gerberDrawingReply(const DesignBox& extent, const std::vector<DesignLine>& lines);
std::size_t gerberRowBytes(std::uint64_t width);

// Reads a reply, trusting nothing: a reply that is not exactly of the form above, or whose
// picture has more than maxPixels pixels (or whose drawing more than maxPixels lines), comes back
// as Failed with a German reason.
GerberReply parseGerberReply(std::string_view bytes, std::uint64_t maxPixels);

}  // namespace talvoren
