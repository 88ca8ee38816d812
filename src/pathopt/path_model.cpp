#include "pathopt/path_model.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "plot/job_frame.h"

namespace talvoren {

namespace {

bool withinInt32(long long v) {
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

// An operator prompt: a "DS" entry directly followed by its "WK;" confirmation point.
bool isPrompt(const PlotBuffer& buffer, std::size_t i) {
  return buffer.kind(i) == EntryKind::Prompt && buffer.kind(i + 1) == EntryKind::Confirm;
}

// A job header of four entries (job_frame.h): a converter's "SP1;", "PU;", the mounting prompt
// and its "WK;", or the optimiser's own, whose move to the origin a second run must not take for
// a path. The optimiser writes its own header in place of it.
bool hasJobHeader(const PlotBuffer& buffer) {
  if (buffer.kind(0) != EntryKind::Select || buffer.kind(1) != EntryKind::PenUp) return false;
  return isPrompt(buffer, 2) ||
         (buffer.at(2) == optimisedJobHeader()[2] && buffer.kind(3) == EntryKind::PenUp);
}

// The path that starts at the move entry `first`: everything up to the next "PU" entry.
JobPath readPath(const PlotBuffer& buffer, std::size_t first) {
  JobPath path;
  path.first = first;
  std::size_t lastMove = first;
  std::size_t i = first;
  for (; !buffer.isEnd(i) && buffer.kind(i) != EntryKind::PenUp; ++i)
    if (buffer.kind(i) == EntryKind::Move) lastMove = i;
  path.end = i;
  path.start = optimiserPoint(buffer.at(first));
  path.finish = optimiserPoint(buffer.at(lastMove));
  return path;
}

}  // namespace

std::optional<PlotPoint> optimiserPoint(const JobEntry& entry) {
  if (!entry.is(EntryKind::Move)) return std::nullopt;
  const PlotPoint p = entry.point();
  if (!withinInt32(p.x) || !withinInt32(p.y)) return std::nullopt;
  return p;
}

PathModel parsePathModel(const PlotBuffer& buffer) {
  PathModel model;
  model.groups.emplace_back();
  std::unordered_map<std::string_view, std::size_t> groupOfPrompt;
  std::size_t group = 0;
  std::size_t i = hasJobHeader(buffer) ? 4 : 0;
  while (!buffer.isEnd(i)) {
    if (buffer.kind(i) == EntryKind::Move || buffer.kind(i) == EntryKind::Raw) {
      // Every move outside a path starts one, so no move of the job is left behind; so does an
      // entry that could not be read, which may have been one.
      model.paths.push_back(readPath(buffer, i));
      model.groups[group].paths.push_back(model.paths.size() - 1);
      i = model.paths.back().end;
    } else if (isPrompt(buffer, i)) {
      const auto [it, isNew] =
          groupOfPrompt.try_emplace(buffer.at(i).storedText(), model.groups.size());
      if (isNew) model.groups.push_back(JobGroup{i, {}});
      group = it->second;
      i += 2;
    } else {
      ++i;
    }
  }
  return model;
}

}  // namespace talvoren
