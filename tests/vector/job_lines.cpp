/*
 * Turns a plot buffer into text entries, cuts the middle out of the job and checks that its paths
 * are whole; a small helper paints rectangles into pictures.
 */
#include "job_lines.h"
#include "support/job_entries.h"

namespace talvoren::test {

std::vector<std::string> jobEntries(const PlotBuffer& buffer) {
  std::vector<std::string> entries;
  for (std::size_t i = 0;; ++i) {
    entries.emplace_back(test::entryText(buffer, i));
    // Tested after the append, so the end entry is kept; the loop relies on the buffer having one.
    if (buffer.isEnd(i)) break;
  }
  return entries;
}

std::vector<std::string> jobBody(const PlotBuffer& buffer) {
  std::vector<std::string> entries = jobEntries(buffer);
  // With 7 entries, begin() + 4 would lie past end() - 4. An empty body counts as whole in
  // pathFault.
  if (entries.size() < 8) return {};
  return {entries.begin() + 4, entries.end() - 4};
}

std::string pathFault(const std::vector<std::string>& body) {
  auto isPoint = [&](std::size_t i) { return i < body.size() && body[i].starts_with("PA"); };
  std::size_t i = 0;
  while (i < body.size()) {
    if (body[i] != "PU;" || !isPoint(i + 1) || i + 2 >= body.size() || body[i + 2] != "PD;")
      return "no path opens at " + std::to_string(i);
    i += 3;
    if (!isPoint(i)) return "no point after PD; at " + std::to_string(i);
    while (isPoint(i))
      ++i;
    if (i >= body.size() || body[i] != "PU;") return "path not closed at " + std::to_string(i);
    // The closing "PU;" is used up here, so a following path needs its own: two paths in a row
    // hold "PU;" twice.
    ++i;
  }
  return {};
}

void paintRect(Picture& picture, int x0, int y0, int x1, int y1, Color c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      picture.setPixel(x, y, c);
}

}  // namespace talvoren::test
