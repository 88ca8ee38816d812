/*
 * Keeps whole copies of the work for Undo and Redo, and tells whether a command changed anything.
 * In both stacks the newest state lies at the back: a step moves it out as the result and puts the
 * present state at the back of the other stack. The two share one memory bound, with a running
 * count in kept_ that is adjusted as states come and go. Recording a new step empties the Redo
 * stack.
 */
#include "app/undo_history.h"

#include <cstring>
#include <utility>

namespace talvoren {

namespace {

// The sides are widened before they are multiplied, so that a large picture does not overflow int.
// An indexed picture of 1000 x 800 counts 800000 bytes plus its palette.
std::size_t pictureBytes(const Picture& picture) {
  const std::size_t pixels =
      static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
  return pixels * (picture.storesIndexes() ? 1 : sizeof(Color)) +
         picture.palette().size() * sizeof(Color);
}

bool samePicture(const Picture& a, const Picture& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format() ||
      a.storesIndexes() != b.storesIndexes() || a.palette() != b.palette())
    return false;
  const std::optional<Resolution>& ra = a.resolution();
  const std::optional<Resolution>& rb = b.resolution();
  if (ra.has_value() != rb.has_value() ||
      (ra && (ra->xPerMm != rb->xPerMm || ra->yPerMm != rb->yPerMm)))
    return false;
  // The tag gives the pixel type of a only; reading b's rows with it is right because
  // storesIndexes was found equal above.
  return a.visitStorage([&](auto tag) {
    using T = decltype(tag);
    const std::size_t rowBytes = static_cast<std::size_t>(a.width()) * sizeof(T);
    for (int y = 0; y < a.height(); ++y)
      if (std::memcmp(a.storedRow<T>(y), b.storedRow<T>(y), rowBytes) != 0) return false;
    return true;
  });
}

}  // namespace

bool sameWork(const WorkState& kept, const WorkNow& now) {
  if (kept.picture.has_value() != now.picture.has_value()) return false;
  if (kept.picture && !samePicture(*kept.picture, *now.picture)) return false;
  const std::vector<JobEntry>& job = kept.job;
  // The end index is that of the last entry, so the count is one more. The equal sizes also keep
  // the loop's indexes within the job.
  if (job.size() != now.buffer.endIndex() + 1) return false;
  for (std::size_t i = 0; i < job.size(); ++i)
    if (!(job[i] == now.buffer.at(i))) return false;
  return kept.jobScale == now.buffer.scale() && kept.machining == now.buffer.machining() &&
         kept.settings == now.settings && kept.frame == now.frame &&
         kept.pictureLayer == now.pictureLayer && kept.documentName == now.documentName;
}

std::size_t WorkState::bytes() const {
  return (picture ? pictureBytes(*picture) : 0) + job.size() * sizeof(JobEntry) +
         pictureLayer.size() + documentName.size() + label.size() + sizeof(WorkState);
}

std::vector<JobEntry> jobEntriesOf(const PlotBuffer& buffer) {
  const std::size_t end = buffer.endIndex();
  std::vector<JobEntry> entries;
  entries.reserve(end + 1);
  for (std::size_t i = 0; i <= end; ++i)
    entries.push_back(buffer.at(i));
  return entries;
}

void UndoHistory::record(WorkState before) {
  // The sizes must be taken off while the states still exist; after clear() they could no longer
  // be asked.
  for (const WorkState& s : redo_)
    kept_ -= s.bytes();
  redo_.clear();
  kept_ += before.bytes();
  undo_.push_back(std::move(before));
  keepWithinBound();
}

std::optional<WorkState> UndoHistory::undo(WorkState present) {
  return step(undo_, redo_, std::move(present));
}

std::optional<WorkState> UndoHistory::redo(WorkState present) {
  return step(redo_, undo_, std::move(present));
}

// With nothing to go to, both stacks stay as they are and the present state is dropped. Otherwise
// the target is already out of its stack when the bound is applied, so it is returned even if
// everything kept has to go.
std::optional<WorkState> UndoHistory::step(std::deque<WorkState>& from, std::deque<WorkState>& to,
                                           WorkState present) {
  if (from.empty()) return std::nullopt;
  WorkState target = std::move(from.back());
  from.pop_back();
  kept_ += present.bytes();
  kept_ -= target.bytes();
  // The present state keeps the label of the step it goes over, for the way back's message.
  present.label = target.label;
  to.push_back(std::move(present));
  keepWithinBound();
  return target;
}

void UndoHistory::clear() {
  undo_.clear();
  redo_.clear();
  kept_ = 0;
}

// Undo states go first, from the oldest, then the Redo states farthest from the present. Reaching
// the bound exactly is allowed: with a bound of 100, states of 30 and 50 and a new one of 50 make
// 130, and dropping the 30 is enough. A state larger than the bound does not survive even alone.
void UndoHistory::keepWithinBound() {
  while (kept_ > bound_ && !undo_.empty()) {
    kept_ -= undo_.front().bytes();
    undo_.pop_front();
  }
  while (kept_ > bound_ && !redo_.empty()) {
    kept_ -= redo_.front().bytes();
    redo_.pop_front();
  }
}

}  // namespace talvoren
