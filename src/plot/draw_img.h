#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// Draws the job over the picture at the scale's pixels: worked moves as lines in the pen colour
// of the last "SP" entry, every drill group ("PA", "PD;", "PU;") as a red dot. Across an entry
// that could not be read the pen is lifted, as the machine's tool is. Pumps every 1,000 entries.
void DrawImg(Progress& progress, const PlotBuffer& buffer, Picture& picture, const JobScale& scale);

}  // namespace talvoren
