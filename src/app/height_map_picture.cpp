#include "app/height_map_picture.h"

namespace talvoren {

HeightMapPicture heightMapPicture(const HeightMap& map, const JobScale& scale, bool flipY) {
  const HeightMapGrid& g = map.grid();
  HeightMapPicture p;
  p.columns = g.columns;
  p.rows = g.rows;
  p.stepX = g.stepX * scale.pixelsPerMmX();
  p.stepY = g.stepY * scale.pixelsPerMmY();
  // With Y turned round the map's last row lies at the top of the picture.
  const WorkPoint topLeft = g.node(0, flipY ? g.rows - 1 : 0);
  p.topLeft = {topLeft.x * scale.pixelsPerMmX() + 0.5,
               (flipY ? -topLeft.y : topLeft.y) * scale.pixelsPerMmY() + 0.5};
  for (int r = 0; r < g.rows; ++r)
    for (int column = 0; column < g.columns; ++column)
      p.heightsMm.push_back(map.heightAt(column, flipY ? g.rows - 1 - r : r));
  const HeightMapSummary s = map.summary();
  p.lowest = s.lowest;
  p.highest = s.highest;
  return p;
}

}  // namespace talvoren
