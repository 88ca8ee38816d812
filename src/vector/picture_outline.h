#pragma once

#include <vector>

#include "platform/picture.h"
#include "plot/job_scale.h"
#include "vector/outline_contours.h"

namespace talvoren {

// The outer edges of the picture's dark areas, each area taken whole with whatever it encloses:
// a drawn outline gives the outer edge of its line, a filled board its edge. In the millimetres
// of the frame at (0, 0): a pixel's plot point (its centre) at x = px * xFactor units, y = -py *
// yFactor units, so that the cut-out's job lies on the picture's own.
std::vector<Contour> pictureOuterContours(const Picture& picture, const JobScale& scale);

}  // namespace talvoren
