#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "plot/convert_settings.h"
#include "plot/design_frame.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// What a command may change and Undo gives back: the working picture (none while the start
// picture is not made yet), the job with its scale, the settings the picture's scale lives in,
// the board's frame and the document's name. `label` names the command it was taken before.
struct WorkState {
  std::optional<Picture> picture;
  std::vector<JobEntry> job;  // the entries up to and including "ENDE"
  JobScale jobScale;
  ConvertSettings settings;
  std::optional<DesignFrame> frame;
  std::string documentName;
  std::string label;

  // The memory the state keeps, near enough.
  std::size_t bytes() const;
};

// Whether two states hold the same work (their labels aside).
bool sameWork(const WorkState& a, const WorkState& b);

// The job's entries up to and including "ENDE", and back into a buffer.
std::vector<JobEntry> jobEntriesOf(const PlotBuffer& buffer);
void restoreJob(PlotBuffer& buffer, const std::vector<JobEntry>& entries, const JobScale& scale);

// The states to go back and forth to, within a bound on the memory they keep: when a new step
// would pass it, the oldest steps go first.
class UndoHistory {
 public:
  explicit UndoHistory(std::size_t boundBytes = 0) : bound_(boundBytes) {}

  std::size_t bound() const { return bound_; }
  // A state of this size can be kept at all.
  bool fits(std::size_t bytes) const { return bytes <= bound_; }

  // The state before a command that changed something; Redo is gone then.
  void record(WorkState before);
  // The state to go back to, taking the present one for Redo; nullopt when there is none.
  std::optional<WorkState> undo(WorkState present);
  // The state to go forward to again, taking the present one for Undo.
  std::optional<WorkState> redo(WorkState present);
  // Everything forgotten, as after a step that could not be kept.
  void clear();

  std::size_t undoSteps() const { return undo_.size(); }
  std::size_t redoSteps() const { return redo_.size(); }
  // The label of the step Undo would take back.
  const std::string* nextUndoLabel() const { return undo_.empty() ? nullptr : &undo_.back().label; }

 private:
  void keepWithinBound();
  // The newest state of from, the present one going onto to.
  std::optional<WorkState> step(std::deque<WorkState>& from, std::deque<WorkState>& to,
                                WorkState present);

  std::size_t bound_;
  std::deque<WorkState> undo_;
  std::deque<WorkState> redo_;
  std::size_t kept_ = 0;  // bytes of both
};

}  // namespace talvoren
