#pragma once

#include <cstddef>

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_writer.h"

namespace talvoren {

// The direction from (x2, y2) to (x1, y1) as twice its angle to the vertical, in degrees: 0 for
// vertical, 90 for diagonal, up to 180 for nearly horizontal; 500 when both rows are the same.
int GetAngel(int x1, int y1, int x2, int y2);

// Follows the chain of clRed pixels from (x, y), painting every pixel it enters clGreen, and
// writes it as one path "PU;", start, "PD;", bend points, end, "PU;" (nothing when the start has
// no red neighbour). A bend point is written where the direction from the last one has turned by
// more than WinkelDiff, and before a move whose straight line from the last one would stray more
// than maxDeviation pixels from the pixels passed (see DeviationBound; 0 switches that rule off).
// A path ends early, at the pixel reached, when the writer has no room for another bend; the
// writer is then marked cut. Returns the writer's next free index.
std::size_t ScanWurm(Progress& progress, PlotWriter& writer, Picture& picture,
                     const ConvertSettings& settings, int x, int y, double maxDeviation);

// The same with the deviation bound of the settings, MAXABWEICHUNG.
inline std::size_t ScanWurm(Progress& progress, PlotWriter& writer, Picture& picture,
                            const ConvertSettings& settings, int x, int y) {
  return ScanWurm(progress, writer, picture, settings, x, y, settings.MaxAbweichung);
}

}  // namespace talvoren
