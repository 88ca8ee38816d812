#pragma once

#include <string>

#include "platform/picture.h"

namespace talvoren::bench {

// A monochrome board-like artwork at 600 dpi, the same every time: rows of through-hole pads
// with their holes, vias, SMD pads, tracks at 0 and 45 degrees, and a ground area with
// clearances. The default size is 100 x 160 mm; the picture carries its resolution.
Picture makeBoardPicture(int width = 2400, int height = 3800);

// The picture as a binary PBM (P4), black as 1, for potrace.
void writePbmFile(const std::string& path, const Picture& picture);

}  // namespace talvoren::bench
