#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "plot/plot_buffer.h"

namespace talvoren {

// One path of the job: a move entry (or an entry that could not be read) that stands outside
// every path (normally behind a "PU" entry), with the entries behind it up to the next "PU"
// entry or the end. It moves whole.
struct JobPath {
  std::size_t first = 0;            // the index of its start, a move entry
  std::size_t end = 0;              // one past its last entry
  std::optional<PlotPoint> start;   // nullopt when the start's point is unknown to the optimiser
  std::optional<PlotPoint> finish;  // the point of its last move entry, nullopt likewise
};

// The point of a move entry as the optimiser takes it: only within 32 bits, so that squared
// distances stay inside 64 bits; nullopt for any other entry or point.
std::optional<PlotPoint> optimiserPoint(const JobEntry& entry);

// The paths that one operator prompt ("DS" entry and its "WK;") stands in front of; the first
// group has no prompt. Groups whose prompts have the same text are one group, at the place of
// the first of them, so each drill is asked for once.
struct JobGroup {
  std::optional<std::size_t> prompt;  // the index of the "DS" entry; its "WK;" follows it
  std::vector<std::size_t> paths;     // indexes into PathModel::paths, in job order
};

// The job as the optimiser sees it, read once from the buffer. The job header (entries 0 to 3:
// "SP", "PU", a mounting prompt and its "WK;", or the optimiser's own header), the trailer and
// every other entry outside the paths and prompts are not part of it.
struct PathModel {
  std::vector<JobPath> paths;
  std::vector<JobGroup> groups;  // never empty: the first is the group without a prompt
};

PathModel parsePathModel(const PlotBuffer& buffer);

}  // namespace talvoren
