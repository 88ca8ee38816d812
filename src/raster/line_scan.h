#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// Line scanning: a job of horizontal cuts, one scanned row every PixProLinie rows, every cut
// marked red in the picture. BMPAbtasten cuts along the runs of non-white pixels, each from the
// column left of the run to its last column.
void BMPAbtasten(Progress& progress, PlotBuffer& buffer, Picture& picture,
                 const ConvertSettings& settings, const JobScale& scale);

// The negative variant: cuts along the runs of white pixels (column 0 whatever its colour), each
// up to the first non-white column behind it, and ends every row with the pen down at its last
// column.
void BMPAbtastNeg(Progress& progress, PlotBuffer& buffer, Picture& picture,
                  const ConvertSettings& settings, const JobScale& scale);

}  // namespace talvoren
