#pragma once

#include <vector>

#include "platform/gerber_reply.h"
#include "plot/design_frame.h"
#include "plot/job_scale.h"

namespace talvoren {

// Where the machine's zero lies on the board's box ("NULLPUNKT" in [PLATINE]).
enum class BoardZero { LowerLeft, UpperLeft, Centre };

// The point of the box that the rule names, as the box lies on the machine (y up).
DesignPoint zeroOf(const DesignBox& box, BoardZero rule);

// The line the board is turned over about for its back side: a vertical line x = at
// ("SPIEGELACHSE=Y", x' = 2 at - x) or a horizontal one y = at ("X", y' = 2 at - y).
struct MirrorLine {
  enum class Direction { Vertical, Horizontal };
  Direction direction = Direction::Vertical;
  double at = 0;  // design millimetres

  DesignPoint mirrored(DesignPoint p) const;
  DesignBox mirrored(const DesignBox& box) const;
};

// The board as the machine works it: its box, the zero rule and the line it is turned over
// about. The front lies as designed; the back is the design turned over about the line, and its
// zero is the same rule applied to the turned-over box (the corner that is lower-left when the
// board lies face down).
struct BoardGeometry {
  DesignBox box;
  BoardZero zero = BoardZero::LowerLeft;
  MirrorLine mirror;

  DesignPoint frontZero() const { return zeroOf(box, zero); }
  // The back's zero on the turned-over board, in the design's coordinates turned over.
  DesignPoint backZero() const { return zeroOf(mirror.mirrored(box), zero); }
  // The point of the board (as designed) that becomes the back's zero after the turn.
  DesignPoint backZeroOnBoard() const { return mirror.mirrored(backZero()); }
  // Where the back's zero lies after the turn, measured from the front's zero (x right, y up):
  // (0, 0) when the line runs through the middle of the box.
  MmPoint backZeroFromFrontZero() const {
    return {backZero().x - frontZero().x, backZero().y - frontZero().y};
  }
};

// The pixels of a side's picture on the board: pixel (px, py) is the square whose centre is
// (corner.x + (px + 0.5) / pixelsPerMm, corner.y - (py + 0.5) / pixelsPerMm), and the centre of
// pixel anchor is the side's zero, so that the zero is a whole number of pixels from every pixel
// and the job's plot units are exact there.
struct PictureGrid {
  DesignPoint corner;  // the top-left corner of pixel (0, 0)
  int width = 0;
  int height = 0;
  PixelPoint anchor;
  double pixelsPerMm = 1;

  // The frame that puts a design point into the picture's plot units: the centre of pixel
  // (0, 0) is its (0, 0).
  DesignFrame frame() const { return {corner.x + 0.5 / pixelsPerMm, corner.y - 0.5 / pixelsPerMm}; }
  // The plot point of the anchor at a scale whose pixels are this grid's.
  PlotPoint anchorAt(const JobScale& scale) const { return scale.plotOf(anchor); }
};

// The grid through anchor (a pixel's centre lies on it) that covers the box, anchor included.
PictureGrid gridThrough(DesignPoint anchor, const DesignBox& cover, double pixelsPerMm);

// The grid of the same picture turned over about the line (its columns reversed for a vertical
// line, its rows for a horizontal one), in the coordinates turned over.
PictureGrid turnedOver(const PictureGrid& grid, const MirrorLine& line);

// The alignment holes of [PLATINE], drilled through the blank into the spoil board before the
// first side, so that pins in them hold the board where it was when it is turned over.
struct AlignmentHoles {
  int count = 2;             // "PASSLOECHER": 2 or 4
  double diameterMm = 3.0;   // "PASSLOCH_DURCHMESSER"
  double clearanceMm = 5.0;  // "PASSLOCH_ABSTAND": from the box to the hole's edge
};

// The centres of the alignment holes: on the line, beyond both ends of the box, each hole's edge
// clearanceMm from the box; with four, a second hole beyond each, again clearanceMm from the
// first. The set is the same turned over about the line.
std::vector<DesignPoint> alignmentHoleCentres(const DesignBox& box, const MirrorLine& line,
                                              const AlignmentHoles& holes);

}  // namespace talvoren
