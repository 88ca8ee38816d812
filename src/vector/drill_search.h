#pragma once

#include <optional>

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// A light area enclosed by dark: its centre in pixels and its size, the larger of its measured
// width and height.
struct DrillHole {
  int cx = 0;
  int cy = 0;
  int d = 0;
  friend bool operator==(const DrillHole&, const DrillHole&) = default;
};

// The hole test at the light pixel (x, y): walks around the inside of its light area and, when
// the walk closes within PixProDrill steps and after more than PixProDrillMin, measures it.
// Reads the picture only.
std::optional<DrillHole> ScanImgCirc(const Picture& picture, const ConvertSettings& settings, int x,
                                     int y);

// The drill class of a hole of size d pixels: 5, 8, 15, 25, or d itself from 46 on.
int drillClass(int d);

// Drill-hole search: tests the light pixels of a coarse grid, paints every hole found over with
// a black disc and writes a drilling job, with a drill-change prompt in front of the first hole
// of each new drill size.
void ScanImg(Progress& progress, PlotBuffer& buffer, Picture& picture,
             const ConvertSettings& settings, const JobScale& scale);

}  // namespace talvoren
