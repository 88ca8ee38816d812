/*
 * Appends entries to a job table while holding back its tail for the closing ones. put and putAll
 * advance one shared index up to the body limit, then mark the job cut. finish comes last and
 * spends the reserve.
 */
#include "plot/plot_writer.h"

#include <algorithm>

#include "plot/buffer_usage.h"

namespace talvoren {

// With 50001 table entries and 4 closing ones the limit is 49997: a full body ends at index 49996
// and "ENDE" lands at 50000.
PlotWriter::PlotWriter(PlotBuffer& buffer, const JobScale& scale, std::size_t closingEntries,
                       std::size_t start, const JobMachining& machining)
    : buffer_(buffer),
      scale_(scale),
      next_(start),
      bodyLimit_(buffer.tableSize() - std::max<std::size_t>(closingEntries, 1)) {
  buffer_.setScale(scale);
  buffer_.setMachining(machining);
}

void PlotWriter::pumpWhenDue(Progress& progress) {
  if (next_ < nextPump_) return;
  // One step per call: after a jump of several thousand entries, the following calls each pump
  // until this catches up.
  nextPump_ += kPumpEvery;
  progress.pump();
  ShowBufferUsage(progress, buffer_, next_);
}

bool PlotWriter::put(const JobEntry& entry) {
  if (full()) {
    cut_ = true;
    return false;
  }
  buffer_.set(next_++, entry);
  return true;
}

bool PlotWriter::putAll(std::initializer_list<JobEntry> entries) {
  if (full(entries.size())) {
    cut_ = true;
    return false;
  }
  for (const JobEntry& e : entries)
    buffer_.set(next_++, e);
  return true;
}

void PlotWriter::finish(Progress& progress, std::initializer_list<JobEntry> closing) {
  // The reserve was sized for exactly these entries; a longer list still never passes the table.
  std::size_t at =
      std::min(next_, buffer_.tableSize() - 1 - std::min(closing.size(), buffer_.tableSize() - 1));
  for (const JobEntry& e : closing)
    buffer_.set(at++, e);
  buffer_.set(at, JobEntry::end());
  next_ = at;
  buffer_.setWasCut(cut_);
  ShowBufferUsage(progress, buffer_, at);
  if (cut_) progress.messageBox(bufferFullText(buffer_.capacity()));
}

}  // namespace talvoren
