#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "pathopt/path_model.h"
#include "plot/job_scale.h"

namespace talvoren {

// The paths of one group in the order they are written. Rounds: from the current position take
// the start with the smallest rounded distance above 0 (below 268435455), of equal distances
// the first in the job; the path's last move becomes the current position. When no start
// qualifies (all lie at the current position, cannot be read or lie too far, or the current
// position cannot be read), the paths left follow in job order, so that none is lost.
// `current` is updated to the position after the group (nullopt: unreadable).
std::vector<std::size_t> greedyOrder(const PathModel& model, const JobGroup& group,
                                     std::optional<PlotPoint>& current);

}  // namespace talvoren
