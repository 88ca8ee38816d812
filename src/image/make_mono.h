#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// Draws the job into the picture in black (every pen selection of the job becomes "SP1;") and
// then reduces every pixel to black or white: white when red + green + blue is 384 or more.
// The job is drawn at the scale's pixels; with a zero factor it cannot be drawn: a message box,
// and nothing changes.
void MakeMono(Progress& progress, PlotBuffer& buffer, Picture& picture, const JobScale& scale);

}  // namespace talvoren
