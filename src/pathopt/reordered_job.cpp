/*
 * Writes the job out as text: header first, then each group's prompt and its paths in greedy
 * order. Every line goes through addLine, so the count matches the text and can be compared with
 * the buffer's capacity beforehand.
 */
#include "pathopt/reordered_job.h"

#include <optional>
#include <string_view>

#include "pathopt/greedy_order.h"
#include "pathopt/path_model.h"
#include "plot/hpgl_writer.h"
#include "plot/job_frame.h"

namespace talvoren {

namespace {

void addLine(ReorderedJob& job, const JobEntry& entry) {
  appendHpglLine(job.text, entry);
  ++job.lines;
}

void addPath(ReorderedJob& job, const PlotBuffer& buffer, const JobPath& path) {
  // path.end stops before the next "PU", so both pen lifts are added here.
  addLine(job, JobEntry::penUp());
  for (std::size_t i = path.first; i < path.end; ++i)
    if (buffer.kind(i) != EntryKind::Empty) addLine(job, buffer.at(i));
  addLine(job, JobEntry::penUp());
}

}  // namespace

ReorderedJob reorderJob(const PlotBuffer& buffer) {
  const PathModel model = parsePathModel(buffer);
  ReorderedJob job;
  for (const JobEntry& entry : optimisedJobHeader())
    addLine(job, entry);
  // The groups keep their order; each one's paths are taken greedily from where the previous
  // group ended.
  std::optional<PlotPoint> current = PlotPoint{0, 0};
  for (const JobGroup& group : model.groups) {
    if (group.prompt) {
      addLine(job, buffer.at(*group.prompt));
      // parsePathModel records a prompt only when its confirmation directly follows.
      addLine(job, buffer.at(*group.prompt + 1));
    }
    for (std::size_t p : greedyOrder(model, group, current))
      addPath(job, buffer, model.paths[p]);
  }
  return job;
}

}  // namespace talvoren
