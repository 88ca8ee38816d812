/*
 * Fills a fresh plot buffer from index 0 and ends it with the marker.
 */
#include "job_entries.h"

namespace talvoren::test {

PlotBuffer bufferOf(const std::vector<std::string>& entries) {
  PlotBuffer buffer;
  for (std::size_t i = 0; i < entries.size(); ++i)
    buffer.set(i, entries[i]);
  buffer.set(entries.size(), kEndMarker);
  return buffer;
}

}  // namespace talvoren::test
