#pragma once

#include <optional>

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/job_scale.h"

namespace talvoren {

// Resamples the picture by nearest neighbour to U / k pixels per mm along each axis, U the
// scale's plot units per mm (39.39 by default) and k the smallest whole factor whose resolution
// is at least the picture's own (1 above 1000.5 dpi), so that whole plot units per pixel give
// the job its true size. The format and palette stay (a
// 1-bit board stays 1-bit and sharp), and so do the drawing tools; the picture keeps the new
// resolution. Returns the factors k along x and y; nullopt, with a message box, for a picture
// without a resolution or one whose result would be too large.
struct WholeFactors {
  int x = 1;
  int y = 1;
};
std::optional<WholeFactors> AdjustResolution(Progress& progress, Picture& picture,
                                             const JobScale& scale);

}  // namespace talvoren
