#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/job_scale.h"

namespace talvoren {

// Calibrates the scale: waits for two clicks on points 100 mm apart (3939 plot units at the
// default millimetres per unit of the scale) and sets BmpXFaktor and BmpYFaktor to the plot
// units per pixel. The clicks are the mouse presses over the
// picture that the pumps deliver. Factors that would be 0 or undefined are refused, and an
// abandoned wait changes nothing.
void BMPScale(Progress& progress, ConvertSettings& settings, const JobScale& scale);

}  // namespace talvoren
