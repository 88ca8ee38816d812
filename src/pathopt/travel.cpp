#include "pathopt/travel.h"

#include <optional>

#include "pathopt/vektor_distanz.h"
#include "plot/move_entry.h"

namespace talvoren {

Travel measureTravel(const PlotBuffer& buffer) {
  Travel travel;
  // The position is the last move's point; a move whose point cannot be read makes it unknown,
  // and a distance to an unknown point is 0.
  std::optional<PlotPoint> position = PlotPoint{0, 0};
  bool penDown = false;
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const PlotCommand& entry = buffer.entry(i);
    if (entry.text().starts_with("PD")) {
      penDown = true;
    } else if (entry.text().starts_with("PU")) {
      penDown = false;
    } else if (isMoveEntry(entry.text())) {
      const auto point = readMoveEntry32(entry.text());
      if (point && position)
        (penDown ? travel.penDown : travel.penUp) += roundedDistance(*point, *position);
      position = point;
      penDown = true;
    }
  }
  return travel;
}

}  // namespace talvoren
