#include "pathopt/travel.h"

#include <optional>

#include "pathopt/path_model.h"
#include "pathopt/vektor_distanz.h"

namespace talvoren {

Travel measureTravel(const PlotBuffer& buffer) {
  Travel travel;
  // The position is the last move's point; a move whose point the optimiser does not know, or
  // an entry that could not be read, makes it unknown, and a distance to an unknown point is 0.
  std::optional<PlotPoint> position = PlotPoint{0, 0};
  bool penDown = false;
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const JobEntry& entry = buffer.at(i);
    if (entry.is(EntryKind::PenDown)) {
      penDown = true;
    } else if (entry.is(EntryKind::PenUp)) {
      penDown = false;
    } else if (entry.is(EntryKind::Move) || entry.is(EntryKind::Raw)) {
      const auto point = optimiserPoint(entry);
      if (point && position)
        (penDown ? travel.penDown : travel.penUp) += roundedDistance(*point, *position);
      position = point;
      penDown = true;
    }
  }
  return travel;
}

}  // namespace talvoren
