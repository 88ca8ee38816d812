#include "plot/hpgl_writer.h"

namespace talvoren {

void appendHpglLine(std::string& bytes, const JobEntry& entry) {
  bytes.append(EntryText(entry).view());
  bytes.append("\r\n");
}

std::string hpglBytes(const PlotBuffer& buffer) {
  const std::size_t end = buffer.endIndex();
  std::string bytes;
  // A move's line is at most 40 characters: one allocation for most jobs.
  bytes.reserve(end * 16);
  for (std::size_t i = 0; i < end; ++i)
    appendHpglLine(bytes, buffer.at(i));
  return bytes;
}

}  // namespace talvoren
