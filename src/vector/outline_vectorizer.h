#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// Outline vectorisation: paints a red border on the light side of every dark edge, wipes the dark
// pixels white and traces the borders into a milling job that replaces the buffer's.
void ScanOutLine(Progress& progress, PlotBuffer& buffer, Picture& picture,
                 const ConvertSettings& settings, const JobScale& scale);

}  // namespace talvoren
