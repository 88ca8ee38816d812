#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/picture.h"
#include "platform/rounding.h"

namespace talvoren {

// A position of the job in plot units, the machine's steps: x to the right, y downward, as in
// the picture.
struct PlotPoint {
  long long x = 0;
  long long y = 0;
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// A position in the machine's millimetres, on the job's axes (y downward).
struct MmPoint {
  double x = 0;
  double y = 0;
};

// A length in millimetres, such as a tool's diameter or a distance from the copper.
struct Millimetres {
  double value = 0;
};

// A point of a pixel's area in fractions of pixels: the centre of pixel (x, y) is (x + 0.5,
// y + 0.5).
struct PixelPosition {
  double x = 0;
  double y = 0;
};

// Plot units beyond any machine (25,000 km at the default scale), the most a move's text holds
// (twelve digits): a coordinate further out is held here, so that no product of it overflows and
// every move reads back from its text as itself.
inline constexpr double kFarthestPlotUnits = 999'999'999'999;

// How a job's three kinds of position relate: a picture pixel is xFactor by yFactor plot units,
// a plot unit is mmPerUnit millimetres, and the machine's zero (where the operator touches off)
// is the plot point zero(): (0, 0), the picture's top-left corner, unless a board's job puts it
// on the board. Every command that turns millimetres into pixels or plot units, and every writer
// that turns plot units into millimetres or pixels, asks the scale of the job it works on;
// nothing else knows these numbers.
class JobScale {
 public:
  // 3,939 plot units are 100 mm, as the scaling command counts them.
  static constexpr double kDefaultMmPerUnit = 100.0 / 3939.0;

  JobScale() = default;
  JobScale(int xFactor, int yFactor, double mmPerUnit = kDefaultMmPerUnit)
      : xFactor_(xFactor), yFactor_(yFactor), mmPerUnit_(mmPerUnit) {}

  // The same scale with the machine's zero at this plot point.
  JobScale withZeroAt(PlotPoint zero) const {
    JobScale scale = *this;
    scale.zero_ = zero;
    return scale;
  }

  int xFactor() const { return xFactor_; }
  int yFactor() const { return yFactor_; }
  double mmPerUnit() const { return mmPerUnit_; }
  PlotPoint zero() const { return zero_; }
  double unitsPerMm() const { return 1.0 / mmPerUnit_; }
  // False when a factor is 0: the job then has no place in the picture.
  bool hasPixels() const { return xFactor_ > 0 && yFactor_ > 0; }
  friend bool operator==(const JobScale&, const JobScale&) = default;

  // Pixel to plot units, in 64 bits, so that a wide picture with a large factor does not wrap.
  PlotPoint plotOf(long long px, long long py) const { return {px * xFactor_, py * yFactor_}; }
  PlotPoint plotOf(PixelPoint p) const { return plotOf(p.x, p.y); }
  // The pixel whose plot point this is; nullopt for a point between pixels. Needs hasPixels().
  std::optional<PixelPoint> pixelOf(PlotPoint p) const;
  // The pixel nearest to a plot point, halves to even, within 10^8 pixels of the origin, so
  // that a line drawn to a point far off still ends. Needs hasPixels().
  PixelPoint nearestPixel(PlotPoint p) const {
    return {nearest(p.x, xFactor_), nearest(p.y, yFactor_)};
  }
  // Where a plot point lies in the picture: a pixel's plot point is shown at its centre.
  PixelPosition positionOf(PlotPoint p) const {
    return {static_cast<double>(p.x) / xFactor_ + 0.5, static_cast<double>(p.y) / yFactor_ + 0.5};
  }

  // The machine's position of a plot point: millimetres from the zero, on the job's axes.
  MmPoint mmOf(PlotPoint p) const {
    return {static_cast<double>(p.x - zero_.x) * mmPerUnit_,
            static_cast<double>(p.y - zero_.y) * mmPerUnit_};
  }
  // A length.
  double mmOf(long long units) const { return static_cast<double>(units) * mmPerUnit_; }
  // Millimetres to whole plot units, halves to even, held within kFarthestPlotUnits.
  long long unitsOf(double mm) const {
    return roundHalfEven(std::clamp(mm * unitsPerMm(), -kFarthestPlotUnits, kFarthestPlotUnits));
  }
  // How many pixels a millimetre is along x and y.
  double pixelsPerMmX() const { return unitsPerMm() / xFactor_; }
  double pixelsPerMmY() const { return unitsPerMm() / yFactor_; }
  double pixelsOf(Millimetres length) const { return length.value * pixelsPerMmX(); }

 private:
  static int nearest(long long units, int factor) {
    constexpr double kFarthestPixel = 1e8;
    return static_cast<int>(roundHalfEven(
        std::clamp(static_cast<double>(units) / factor, -kFarthestPixel, kFarthestPixel)));
  }

  int xFactor_ = 30;
  int yFactor_ = 30;
  double mmPerUnit_ = kDefaultMmPerUnit;
  PlotPoint zero_;
};

inline std::optional<PixelPoint> JobScale::pixelOf(PlotPoint p) const {
  if (p.x % xFactor_ != 0 || p.y % yFactor_ != 0) return std::nullopt;
  return PixelPoint{static_cast<int>(p.x / xFactor_), static_cast<int>(p.y / yFactor_)};
}

}  // namespace talvoren
