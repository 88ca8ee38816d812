/*
 * The walks over the job table stop at the first end marker and need no bounds check, since reads
 * past the table yield one.
 */
#include "plot/plot_buffer.h"

namespace talvoren {

PlotBuffer::PlotBuffer(std::size_t capacity) : entries_(capacity + 1) {
  clear();
}

std::size_t PlotBuffer::endIndex() const {
  std::size_t i = 0;
  while (!isEnd(i))
    ++i;
  return i;
}

void PlotBuffer::replaceJob(std::span<const JobEntry> entries, const JobScale& scale,
                            const JobMachining& machining) {
  setScale(scale);
  machining_ = machining;
  // A shorter job must bring its own end marker, or the old job's remaining entries would still
  // follow it.
  for (std::size_t i = 0; i < entries.size() && i < entries_.size(); ++i)
    set(i, entries[i]);
}

bool setsItsOwnDepths(const PlotBuffer& buffer) {
  for (std::size_t i = 0; !buffer.isEnd(i); ++i)
    if (buffer.kind(i) == EntryKind::Depth) return true;
  return false;
}

bool startsDrillGroup(const PlotBuffer& buffer, std::size_t i) {
  return buffer.kind(i + 1) == EntryKind::PenDown && buffer.kind(i + 2) == EntryKind::PenUp;
}

}  // namespace talvoren
