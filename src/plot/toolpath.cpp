#include "plot/toolpath.h"

namespace talvoren {

Toolpath buildToolpath(const PlotBuffer& buffer, const JobScale& scale) {
  Toolpath path;
  if (!scale.hasPixels()) return path;
  PixelPosition at = scale.positionOf({0, 0});
  bool penDown = false;
  // After an entry that could not be read the next move travels, as the machine's tool does.
  bool broken = false;
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const JobEntry& e = buffer.at(i);
    if (e.is(EntryKind::PenUp)) penDown = false;
    if (e.is(EntryKind::PenDown)) penDown = true;
    if (e.is(EntryKind::Raw)) broken = true;
    if (!e.is(EntryKind::Move)) continue;
    const PixelPosition next = scale.positionOf(e.point());
    if (next.x != at.x || next.y != at.y)
      (penDown && !broken ? path.cuts : path.travels).push_back({at, next});
    broken = false;
    at = next;
    if (startsDrillGroup(buffer, i)) path.drills.push_back(at);
  }
  return path;
}

}  // namespace talvoren
