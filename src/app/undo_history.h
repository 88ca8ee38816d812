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
  JobMachining machining;
  ConvertSettings settings;
  std::optional<DesignFrame> frame;
  std::string pictureLayer;  // the Gerber layer the picture was drawn from, if it was
  std::string documentName;
  std::string label;

  // The memory the state keeps, near enough.
  std::size_t bytes() const;
};

// The work as it is now, where it lies: what a state keeps, without copying it.
struct WorkNow {
  const std::optional<Picture>& picture;
  const PlotBuffer& buffer;
  const ConvertSettings& settings;
  const std::optional<DesignFrame>& frame;
  const std::string& pictureLayer;
  const std::string& documentName;
};

// Whether the work now is that of the state kept (its label aside).
bool sameWork(const WorkState& kept, const WorkNow& now);

// The job's entries up to and including "ENDE".
std::vector<JobEntry> jobEntriesOf(const PlotBuffer& buffer);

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
