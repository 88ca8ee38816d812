/*
 * Turns the stored job into plot-file bytes, stopping before the end marker.
 */
#include "plot/hpgl_writer.h"

namespace talvoren {

void appendHpglLine(std::string& bytes, std::string_view entry) {
  bytes.append(entry);
  bytes.append("\r\n");
}

std::string hpglBytes(const PlotBuffer& buffer) {
  const std::size_t end = buffer.endIndex();
  // The 2 is for CR LF, so "PU;" counts 5 and the reserve is exact.
  std::size_t size = 0;
  for (std::size_t i = 0; i < end; ++i)
    size += buffer.at(i).size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (std::size_t i = 0; i < end; ++i)
    appendHpglLine(bytes, buffer.at(i));
  return bytes;
}

}  // namespace talvoren
