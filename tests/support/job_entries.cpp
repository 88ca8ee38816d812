#include "support/job_entries.h"

namespace talvoren::test {

std::vector<std::string> entriesOf(const PlotBuffer& buffer) {
  std::vector<std::string> entries;
  for (std::size_t i = 0;; ++i) {
    entries.emplace_back(buffer.at(i));
    if (buffer.isEnd(i)) return entries;
  }
}

PlotBuffer bufferOf(const std::vector<std::string>& entries, std::size_t capacity) {
  PlotBuffer buffer(capacity);
  for (std::size_t i = 0; i < entries.size(); ++i)
    buffer.set(i, entries[i]);
  buffer.set(entries.size(), kEndMarker);
  return buffer;
}

}  // namespace talvoren::test
