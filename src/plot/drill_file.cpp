/*
 * Turns the holes read from a drill file into a plot job and supplies the figures that describe
 * them: a frame, their extent and the number of drills. Holes are written in file order, and a
 * hole's tool is an index into the file's tools, with -1 for none. Such an index must be valid,
 * since it is used without a range check.
 */
#include "plot/drill_file.h"

#include <algorithm>
#include <limits>

#include "plot/german_number.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"

namespace talvoren {

namespace {

constexpr double kFrameMarginMm = 2.0;

// The prompt's words for a change to this drill.
std::string promptFor(const DrillTool& tool) {
  std::string words = "Bitte Bohrer: " + tool.name;
  if (tool.diameterMm) words += " (" + germanDecimal(*tool.diameterMm, 2) + " mm)";
  words += " einlegen";
  // The entry holds 40 characters, "DS" and ';' among them: a long name keeps its prompt
  // readable without the size.
  if (words.size() + 3 > JobEntry::kMaxLength)
    words = "Bitte Bohrer: " + tool.name.substr(0, 14) + " einlegen";
  // The cut form has at most 14 + 14 + 9 = 37 characters; "DS" and ';' bring it to exactly 40.
  return words;
}

}  // namespace

DesignFrame frameAroundHoles(const DrillFile& file) {
  double left = std::numeric_limits<double>::max();
  // lowest() is needed because min() is the smallest positive double, which would hide tops below
  // zero.
  double top = std::numeric_limits<double>::lowest();
  for (const DesignHole& h : file.holes) {
    left = std::min(left, h.x);
    top = std::max(top, h.y);
  }
  if (file.holes.empty()) return {};
  // The top margin is added because y grows upward: a leftmost hole at x = 10 and a topmost at y =
  // 50 give the frame corner (8, 52).
  return DesignFrame{left - kFrameMarginMm, top + kFrameMarginMm};
}

DrillExtent holeExtent(const DrillFile& file) {
  // Without holes minmax_element returns end iterators, which must not be dereferenced below.
  if (file.holes.empty()) return {};
  const auto [left, right] =
      std::minmax_element(file.holes.begin(), file.holes.end(),
                          [](const DesignHole& a, const DesignHole& b) { return a.x < b.x; });
  const auto [bottom, top] =
      std::minmax_element(file.holes.begin(), file.holes.end(),
                          [](const DesignHole& a, const DesignHole& b) { return a.y < b.y; });
  return DrillExtent{right->x - left->x, top->y - bottom->y};
}

// Counts by drill number, not by index, because a drill selected again later has another entry in
// tools. Holes without a drill are not counted.
int drillsUsed(const DrillFile& file) {
  std::vector<int> numbers;
  for (const DesignHole& h : file.holes) {
    if (h.tool < 0) continue;
    const int number = file.tools[static_cast<std::size_t>(h.tool)].number;
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      numbers.push_back(number);
  }
  return static_cast<int>(numbers.size());
}

void writeDrillJob(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                   const DrillFile& file, const DesignFrame& frame) {
  PlotWriter writer(buffer, scale, kReadJobClosingEntries);
  writeReadJobHeader(writer);
  // No drill is loaded yet. A hole with tool -1 asks for no change and is drilled with whatever is
  // in the machine.
  int loaded = -1;
  for (const DesignHole& hole : file.holes) {
    // The prompt comes with the first hole of a new drill, so that a drill without holes
    // stops nothing.
    if (hole.tool >= 0 && hole.tool != loaded) {
      const std::string words = promptFor(file.tools[static_cast<std::size_t>(hole.tool)]);
      // When the entries do not go in, the loop ends but finishReadJob() below still runs, so a
      // cut job is closed too.
      if (!writer.putAll({JobEntry::penUp(), JobEntry::prompt(words), JobEntry::confirm()})) break;
      loaded = hole.tool;
    }
    const JobEntry move = JobEntry::move(plotOf(frame, scale, hole.x, hole.y));
    if (!writer.putAll({move, JobEntry::penDown(), JobEntry::penUp()})) break;
    writer.pumpWhenDue(progress);
  }
  finishReadJob(writer, progress);
}

}  // namespace talvoren
