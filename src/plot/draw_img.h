#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// Draws the job over the picture: worked moves as lines in the pen colour of the last "SP"
// entry, every drill group ("PA", "PD;", "PU;") as a red dot. Pumps every 1,000 entries.
void DrawImg(Progress& progress, const PlotBuffer& buffer, Picture& picture,
             const ConvertSettings& settings);

}  // namespace talvoren
