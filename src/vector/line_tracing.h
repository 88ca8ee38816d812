#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_writer.h"

namespace talvoren {

// Phase "Vektoren bilden": calls the contour follower at every pixel that is not clWhite in the
// rows 0 to H - 2 and the columns 2 to W - 2, in row order, until the writer is cut. Row 0 and
// column 2 are always visited. After each row: pump, buffer usage, "Vektoren bilden N%".
void traceRedLines(Progress& progress, PlotWriter& writer, Picture& picture,
                   const ConvertSettings& settings);

}  // namespace talvoren
