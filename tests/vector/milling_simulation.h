#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture.h"

namespace talvoren::test {

// A point of a cut, in picture pixels (may lie between pixel centres).
struct Spot {
  double x = 0;
  double y = 0;
};

// One cut: the points the tool's centre passes with the tool down, in order.
using Cut = std::vector<Spot>;

// The cuts of a job, read from its "PA" entries between "PD;" and "PU;"; plot units are turned
// back into pixels with the two factors.
std::vector<Cut> cutsOfJob(const std::vector<std::string>& entries, double xFactor, double yFactor);

// The copper areas of a picture as its dark pixels (every channel below 64), numbered by
// 8-connected area from 1 in row order; 0 for no copper.
struct CopperAreas {
  int width = 0;
  int height = 0;
  int count = 0;
  std::vector<int> area;
  int at(int x, int y) const { return area[static_cast<std::size_t>(y * width + x)]; }
};
CopperAreas copperAreasOf(const Picture& picture);

// A milling simulation: the tool's disc of the given radius (pixels) swept along every cut, on
// a grid of `scale` x `scale` cells per pixel. A cell is milled when its centre lies within the
// radius of a cut.
class MilledGrid {
 public:
  MilledGrid(int pictureWidth, int pictureHeight, int scale);
  void mill(const std::vector<Cut>& cuts, double radius);

  // The copper pixels of which the tool took more than half a pixel: milled cells lying more
  // than 0.5 px inside the copper, measured to the nearest pixel without copper.
  std::vector<std::pair<int, int>> copperCutTooDeep(const CopperAreas& copper) const;

  // How deep the tool went into the copper: of the milled cells on copper pixels, the largest
  // distance to the nearest pixel without copper (its square), in pixels; 0 for none.
  double deepestCopperCut(const CopperAreas& copper) const;

  // The pairs of copper areas (a < b) that unmilled ground still connects (cells joined side by
  // side; the ground outside the picture counts as unmilled and connected).
  std::set<std::pair<int, int>> connectedPairs(const CopperAreas& copper) const;

  bool milled(int cx, int cy) const { return milled_[static_cast<std::size_t>(cy * w_ + cx)]; }
  int scale() const { return scale_; }

 private:
  void millSegment(Spot a, Spot b, double radius);
  int w_;
  int h_;
  int scale_;
  std::vector<std::uint8_t> milled_;
};

// The board the tool leaves, judged pixel by pixel (from a grid of scale 1, whose cells are the
// pixels): the unmilled pixels that are no copper, in 8-connected regions, each touching the
// copper areas of which an unmilled pixel lies beside one of its pixels, at a side or a corner.
// The picture's outside joins nothing.
class UnmilledBoard {
 public:
  UnmilledBoard(const CopperAreas& copper, const MilledGrid& pixels);

  // What the regions join: a region that touches n areas joins them at n - 1 places.
  int joins() const { return joins_; }
  // Whether the pixel is unmilled board of a region that joins areas.
  bool joining(int x, int y) const;
  // The region of a pixel of unmilled board, UINT32_MAX for none.
  std::uint32_t region(int x, int y) const;
  // The regions that join areas, each by one of its pixels.
  const std::vector<std::pair<int, int>>& joiningRegions() const { return joiningPixels_; }

 private:
  int width_;
  std::vector<std::uint32_t> root_;       // per pixel: its region's root, or UINT32_MAX
  std::vector<std::uint8_t> joinsAreas_;  // per root: 1 when the region joins areas
  std::vector<std::pair<int, int>> joiningPixels_;
  int joins_ = 0;
};

// The pairs of copper areas (a < b) of which both have a pixel within reach of a pixel of the
// given colour: the places a picture marks between them.
std::set<std::pair<int, int>> markedPairs(const Picture& picture, const CopperAreas& copper,
                                          Color mark, int reach);

// The distance from (x, y) to the nearest copper pixel's square (its edge), searched within
// `window` pixels; window + 1 when none lies there.
double distanceToCopperEdge(const CopperAreas& copper, Spot s, int window);

// Twice the signed area of a closed cut in machine coordinates, where the machine's Y is -y
// when yUp, y otherwise: positive when it runs anticlockwise seen from above.
double signedAreaInMachine(const Cut& cut, bool yUp);

// True when the point lies inside the closed cut (even-odd rule).
bool insideCut(const Cut& cut, Spot s);

}  // namespace talvoren::test
