#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture.h"
#include "vector/connected_regions.h"

namespace talvoren {

// A cut of a job: the pixels, in order, that the tool's centre joins by straight lines with the
// tool down.
using CutPath = std::vector<PixelPoint>;

// The pixels the tool takes: those whose centre lies within the tool's radius of a cut. A bit a
// pixel, each row in whole 64-bit words.
class MilledPixels {
 public:
  MilledPixels(int width, int height);

  // Sweeps the tool's disc of the given radius (pixels) along every line of the cut.
  void sweep(const CutPath& cut, double radius);

  int width() const { return width_; }
  int height() const { return height_; }
  bool milled(int x, int y) const {
    return ((row(y)[static_cast<std::size_t>(x) / 64] >> (static_cast<unsigned>(x) % 64)) & 1) != 0;
  }
  const std::uint64_t* row(int y) const {
    return words_.data() + static_cast<std::size_t>(y) * wordsPerRow_;
  }

 private:
  void sweepDisc(PixelPoint p);
  void sweepBand(PixelPoint a, PixelPoint b, double radiusSquared);
  void mill(int y, int x0, int x1);  // pixels x0 to x1 of row y, both included

  int width_;
  int height_;
  std::size_t wordsPerRow_;
  std::vector<std::uint64_t> words_;
  // The disc of the last radius swept: per row offset, how far it reaches either side.
  double discRadiusSquared_ = -1;
  std::vector<int> discHalfWidths_;
};

// A place where unmilled board still joins two copper areas: the pixel where they meet through
// it, and the two areas (their numbers in the copper's runs).
struct Short {
  PixelPoint at;
  std::int32_t area = 0;
  std::int32_t otherArea = 0;
};

// What the check finds: the shorts, and the regions of unmilled board they lie in.
struct ShortRegions {
  // One for every join a region makes: a region that touches n copper areas joins them at n - 1
  // places, where their territories inside it meet most narrowly.
  std::vector<Short> shorts;
  // The runs of every region that touches two copper areas or more, in row order; region is the
  // region's number, and shorts name it in their own field.
  std::vector<RegionRun> ground;
  std::vector<std::int32_t> regionOfShort;  // per short: the number of its region in ground
};

// The check of a finished job against the copper: the regions of board that the tool left,
// 8-connected, each joined to the copper areas (given as numbered runs in row order) that touch
// it at a side or a corner. A region that touches two areas or more is a short. The picture's
// outside joins nothing: beyond the picture there is no board.
ShortRegions findShorts(const std::vector<RegionRun>& copper, const MilledPixels& milled);

// Paints, round every short, the pixels of its region within radius of where it lies, so that
// the user sees the unmilled board that joins the copper.
void markShorts(Picture& picture, const ShortRegions& found, double radius, Color color);

}  // namespace talvoren
