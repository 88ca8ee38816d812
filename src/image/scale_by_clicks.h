#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"

namespace talvoren {

// Calibrates the scale: waits for two clicks on points 100 mm (3939 plot units) apart and sets
// BmpXFaktor and BmpYFaktor to the plot units per pixel. The clicks are the mouse presses over the
// picture that the pumps deliver. Factors that would be 0 or undefined are refused, and an
// abandoned wait changes nothing.
void BMPScale(Progress& progress, ConvertSettings& settings);

}  // namespace talvoren
