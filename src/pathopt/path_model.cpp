#include "pathopt/path_model.h"

#include <string_view>
#include <unordered_map>

#include "plot/job_frame.h"

namespace talvoren {

namespace {

// An operator prompt: a "DS" entry directly followed by its "WK;" confirmation point.
bool isPrompt(const PlotBuffer& buffer, std::size_t i) {
  return buffer.at(i).starts_with("DS") && buffer.at(i + 1).starts_with("WK");
}

// A job header of four entries (job_frame.h): a converter's "SP1;", "PU;", the mounting prompt
// and its "WK;", or the optimiser's own, whose move to the origin a second run must not take for
// a path. The optimiser writes its own header in place of it.
bool hasJobHeader(const PlotBuffer& buffer) {
  if (!buffer.at(0).starts_with("SP") || !buffer.at(1).starts_with("PU")) return false;
  return isPrompt(buffer, 2) ||
         (buffer.at(2) == kOptimisedJobHeader[2] && buffer.at(3).starts_with("PU"));
}

// The path that starts at the move entry `first`: everything up to the next "PU" entry.
JobPath readPath(const PlotBuffer& buffer, std::size_t first) {
  JobPath path;
  path.first = first;
  std::size_t lastMove = first;
  std::size_t i = first;
  for (; !buffer.isEnd(i) && !buffer.at(i).starts_with("PU"); ++i)
    if (isMoveEntry(buffer.at(i))) lastMove = i;
  path.end = i;
  path.start = readMoveEntry32(buffer.at(first));
  path.finish = readMoveEntry32(buffer.at(lastMove));
  return path;
}

}  // namespace

PathModel parsePathModel(const PlotBuffer& buffer) {
  PathModel model;
  model.groups.emplace_back();
  std::unordered_map<std::string_view, std::size_t> groupOfPrompt;
  std::size_t group = 0;
  std::size_t i = hasJobHeader(buffer) ? 4 : 0;
  while (!buffer.isEnd(i)) {
    const std::string_view text = buffer.at(i);
    if (isMoveEntry(text)) {
      // Every move outside a path starts one, so no move of the job is left behind.
      model.paths.push_back(readPath(buffer, i));
      model.groups[group].paths.push_back(model.paths.size() - 1);
      i = model.paths.back().end;
    } else if (isPrompt(buffer, i)) {
      const auto [it, isNew] = groupOfPrompt.try_emplace(text, model.groups.size());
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
