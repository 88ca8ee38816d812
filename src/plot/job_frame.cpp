/*
 * Builds the fixed opening and closing entries of converted, read and optimised jobs, so that each
 * kind of job is framed in one place.
 */
#include "plot/job_frame.h"

namespace talvoren {

void writeJobHeader(PlotWriter& writer, std::string_view prompt) {
  writer.putAll(
      {JobEntry::select(1), JobEntry::penUp(), JobEntry::prompt(prompt), JobEntry::confirm()});
}

void finishJob(PlotWriter& writer, Progress& progress, std::string_view endText) {
  // "ENDE" is not in the list, though kJobClosingEntries counts it as the fourth entry.
  writer.finish(progress, {JobEntry::penUp(), JobEntry::prompt(endText), JobEntry::select(0)});
}

void writeReadJobHeader(PlotWriter& writer) {
  writer.putAll({JobEntry::penUp(), JobEntry::select(1)});
}

void finishReadJob(PlotWriter& writer, Progress& progress) {
  writer.finish(progress, {JobEntry::penUp(), JobEntry::select(0)});
}

std::array<JobEntry, kOptimisedHeaderEntries> optimisedJobHeader() {
  return {JobEntry::select(1), JobEntry::penUp(), JobEntry::move({0, 0}), JobEntry::penUp()};
}

}  // namespace talvoren
