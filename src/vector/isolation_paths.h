#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_writer.h"
#include "vector/distance_field.h"
#include "vector/isolation_check.h"

namespace talvoren {

// How far a ring's lines may stray from the pixels they pass, whatever MAXABWEICHUNG the other
// commands use: the passes are traced that much farther out.
inline constexpr double kRingDeviation = 0.5;

// Which side of its travel the copper is to lie on, seen from above in machine coordinates.
struct PathSide {
  bool copperOnRight = true;  // true: climb milling with a clockwise spindle
  bool machineYUp = true;     // true when the machine's Y is the picture's y turned upwards
};

// What the passes share: a white picture of the working picture's size to trace on (of the 16
// colours, a byte a pixel, as it holds white, red and green only), the list the tracing reuses,
// and every cut as it went into the job, for the check of the finished job.
struct PassWorkspace {
  explicit PassWorkspace(int width, int height) : scratch(width, height, PixelFormat::Bits4) {}
  Picture scratch;
  std::vector<PixelPoint> points;
  std::vector<CutPath> cuts;
};

// The pixels of a pass's border as indexes y * width + x, in row order: a picture has fewer
// pixels than 32 bits count.
using BorderPixels = std::vector<std::uint32_t>;
static_assert(kMaxPicturePixels <= UINT32_MAX);

// The border of every pass: the pixels at its reach or farther that have a side neighbour
// nearer than its reach, so that no traced pixel is nearer. Fed row by row while the distances
// are measured, which must be exact to a pixel beyond the last reach.
class PassBorders {
 public:
  // reaches: of the passes, from the nearest out.
  explicit PassBorders(const std::vector<double>& reaches);

  void addRow(const FinishedRow& row);

  // After the last row: the border pixels of pass k, in row order.
  const BorderPixels& of(int k) const;

 private:
  std::vector<std::uint32_t> limits_;
  // Per pass: how far beyond its limit a pixel may lie and still have a side neighbour nearer.
  std::vector<std::uint32_t> spans_;
  std::vector<BorderPixels> borders_;
};

// How far a cut along the middle of a narrow place may stray from the pixels it follows: those
// leave the tool little room on either side.
inline constexpr double kSeamDeviation = 0.1;

// One pass: traces its border with the contour follower, closes every path that comes back
// beside its start, and turns each path so that the copper lies on the given side; each path
// written goes into work.cuts too.
// After each row: pump, buffer usage and phase followed by the percentage and "%".
void traceIsolationPass(Progress& progress, PlotWriter& writer, PassWorkspace& work,
                        const DistanceField& field, const BorderPixels& border,
                        const ConvertSettings& settings, PathSide side, const std::string& phase);

// The cuts along the middle lines of narrow places, given as runs in row order: each path as
// the follower traced it, into work.cuts too. Progress as for a pass.
void traceSeams(Progress& progress, PlotWriter& writer, PassWorkspace& work,
                const std::vector<RegionRun>& middle, const ConvertSettings& settings,
                const std::string& phase);

}  // namespace talvoren
