#pragma once

#include "platform/host.h"
#include "platform/picture.h"
#include "plot/convert_settings.h"

namespace talvoren {

// Calibrates the scale: waits for two clicks on points 100 mm (3939 plot units) apart and sets
// BmpXFaktor and BmpYFaktor to the plot units per pixel. clickPoint is the picture window's
// ClickPoint, set by the host's pump. Factors that would be 0 or undefined are refused, and an
// abandoned wait changes nothing.
void BMPScale(Host& host, Point& clickPoint, ConvertSettings& settings);

}  // namespace talvoren
