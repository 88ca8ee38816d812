#include "plot/toolpath.h"

#include "plot/draw_img.h"
#include "plot/move_entry.h"

namespace talvoren {

Toolpath buildToolpath(const PlotBuffer& buffer, const ConvertSettings& settings) {
  Toolpath path;
  if (settings.BmpXFaktor == 0 || settings.BmpYFaktor == 0) return path;
  const double xFactor = settings.BmpXFaktor;
  const double yFactor = settings.BmpYFaktor;
  // A pixel's plot point is its index times the factors; it is shown at the pixel's centre.
  PathPoint at{0.5, 0.5};
  bool penDown = false;
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const PlotCommand& e = buffer.entry(i);
    if (e.text().starts_with("PU")) penDown = false;
    if (e.text().starts_with("PD")) penDown = true;
    if (!isMoveEntry(e.text())) continue;
    const PixelPoint plot = readMoveEntryLenient(e.text());
    const PathPoint next{plot.x / xFactor + 0.5, plot.y / yFactor + 0.5};
    if (next.x != at.x || next.y != at.y)
      (penDown ? path.cuts : path.travels).push_back({at, next});
    at = next;
    if (startsDrillGroup(buffer, i)) path.drills.push_back(at);
  }
  return path;
}

}  // namespace talvoren
