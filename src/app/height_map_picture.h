#pragma once

#include <vector>

#include "output/height_map.h"
#include "plot/job_scale.h"

namespace talvoren {

// A height map as the picture window draws it under the job: its nodes at their places in the
// picture, the first at the top left, and their heights in mm, row by row from the top.
struct HeightMapPicture {
  PixelPosition topLeft;
  double stepX = 0;  // pixels between nodes to the right
  double stepY = 0;  // and downward
  int columns = 1;
  int rows = 1;
  std::vector<double> heightsMm;
  double lowest = 0;
  double highest = 0;
};

// The map at the scale's pixels; flipY as the G-code had it when the map was made (the work Y
// of the G-code is then the picture's y turned round).
HeightMapPicture heightMapPicture(const HeightMap& map, const JobScale& scale, bool flipY);

}  // namespace talvoren
