#include "job_lines.h"

namespace talvoren::test {

std::vector<std::string> jobEntries(const PlotBuffer& buffer) {
  std::vector<std::string> entries;
  for (std::size_t i = 0;; ++i) {
    entries.emplace_back(buffer.at(i));
    if (buffer.isEnd(i)) break;
  }
  return entries;
}

std::vector<std::string> jobBody(const PlotBuffer& buffer) {
  std::vector<std::string> entries = jobEntries(buffer);
  if (entries.size() < 8) return {};
  return {entries.begin() + 4, entries.end() - 4};
}

void paintRect(Picture& picture, int x0, int y0, int x1, int y1, Color c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      picture.setPixel(x, y, c);
}

std::vector<std::string> RecordingHost::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.starts_with(prefix)) found.push_back(line);
  return found;
}

}  // namespace talvoren::test
