/*
 * Converts jobs to lists of their text spellings and back, with the whole-job functions going
 * through the single-entry ones.
 */
#include "support/job_entries.h"

namespace talvoren::test {

std::vector<std::string> entriesOf(const PlotBuffer& buffer) {
  std::vector<std::string> entries;
  // Only an end entry stops this loop, so the buffer must hold one.
  for (std::size_t i = 0;; ++i) {
    entries.push_back(entryText(buffer, i));
    if (buffer.isEnd(i)) return entries;
  }
}

std::string entryText(const PlotBuffer& buffer, std::size_t i) {
  return std::string(EntryText(buffer.at(i)).view());
}

void setEntry(PlotBuffer& buffer, std::size_t i, std::string_view text) {
  buffer.set(i, JobEntry::parse(text));
}

PlotBuffer bufferOf(const std::vector<std::string>& entries, std::size_t capacity) {
  PlotBuffer buffer(capacity);
  for (std::size_t i = 0; i < entries.size(); ++i)
    setEntry(buffer, i, entries[i]);
  // The end follows the last entry: two entries take 0 and 1, the end 2.
  buffer.set(entries.size(), JobEntry::end());
  return buffer;
}

}  // namespace talvoren::test
