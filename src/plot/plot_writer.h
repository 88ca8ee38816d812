#pragma once

#include <cstddef>
#include <initializer_list>

#include "platform/progress.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// The one way a reader or converter writes a job. It writes from entry 0 at the job's scale,
// keeps room at the end of the table for the closing entries (the last being "ENDE"), refuses
// any body entry that would eat into that room, and remembers that the job was cut.
//
//   PlotWriter w(buffer, scale, 4);        // "PU;", "DS...;", "SP0;", "ENDE" to come
//   w.put(JobEntry::select(1)); ...        // body; false once full
//   w.finish(progress, {JobEntry::penUp(), ...});
//
// The entries a job opens and closes with are in job_frame.h.
class PlotWriter {
 public:
  // closingEntries: how many entries the job's end takes, "ENDE" included (at least 1). The new
  // job asks nothing of the machine beyond its entries unless it is given machining.
  PlotWriter(PlotBuffer& buffer, const JobScale& scale, std::size_t closingEntries,
             std::size_t start = 0, const JobMachining& machining = {});

  // Writes one body entry; false (and nothing written) when the body is full.
  bool put(const JobEntry& entry);
  // Writes all of the entries or, when they do not all fit, none of them.
  bool putAll(std::initializer_list<JobEntry> entries);
  // True once the body has no room left for n more entries.
  bool full(std::size_t n = 1) const { return next_ + n > bodyLimit_; }
  // True when an entry was refused: the job is shorter than its source.
  bool cut() const { return cut_; }
  // Marks the job as cut, for a writer that stops reading its source because the body is full.
  void markCut() { cut_ = true; }
  // The index of the next free entry.
  std::size_t next() const { return next_; }
  // Takes back the entries from index on (never forward), for a converter that writes its last
  // path anew.
  void rewind(std::size_t index) {
    if (index < next_) next_ = index;
  }

  // Writes the closing entries and "ENDE" (they always fit), shows the usage for the index of
  // "ENDE", and tells the user in a message box when the job was cut.
  void finish(Progress& progress, std::initializer_list<JobEntry> closing);

  // Every kPumpEvery entries written, lets the program take the user's input (progress.pump())
  // and shows the usage: for writers that make many entries from one source.
  static constexpr std::size_t kPumpEvery = 1000;
  void pumpWhenDue(Progress& progress);

  PlotBuffer& buffer() { return buffer_; }
  // The scale of the job this writer writes, whatever a nested command did to the buffer's.
  const JobScale& scale() const { return scale_; }
  // A move entry to picture pixel (px, py).
  JobEntry moveTo(long long px, long long py) const { return moveToPixel(scale_, px, py); }

 private:
  PlotBuffer& buffer_;
  JobScale scale_;
  std::size_t next_;
  std::size_t bodyLimit_;
  std::size_t nextPump_ = kPumpEvery;
  bool cut_ = false;
};

}  // namespace talvoren
