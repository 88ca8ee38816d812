/*
 * Plans which tool makes each hole and slot of the drill files, and writes that plan as a job.
 * planDrilling feeds the files one by one to a Planner, which groups holes by bit, sets wide ones
 * aside for the end mill and counts what cannot be made for the notices. writeBitDrillJob then
 * prompts for each bit in turn, visits its holes nearest first, and mills the remaining shapes
 * last. The tool's position is carried from one group to the next to keep travel short.
 */
#include "vector/bit_drill_job.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "plot/german_number.h"
#include "plot/job_frame.h"
#include "vector/cutout.h"
#include "vector/tool_loop.h"

namespace talvoren {

namespace {

// Whole numbers make sizes and places usable as exact keys: 0.8 mm is 800 however the double was
// rounded.
long long micrometres(double mm) {
  return std::llround(mm * 1000);
}

// The bit of the set nearest to the diameter within the tolerance, of two as near the larger;
// compared in whole micrometres, so that a hole at the tolerance's very edge is no matter of
// rounding.
std::optional<long long> bitFor(long long diameter, const std::vector<long long>& bits,
                                long long tolerance) {
  std::optional<long long> best;
  for (const long long bit : bits) {
    const long long off = std::llabs(diameter - bit);
    // With bits of 800 and 900, a hole of 850 is 50 away from both and takes 900.
    if (!best || off < std::llabs(diameter - *best) ||
        (off == std::llabs(diameter - *best) && bit > *best))
      best = bit;
  }
  // An empty set leaves no best bit and ends here too.
  if (!best || std::llabs(diameter - *best) > tolerance) return std::nullopt;
  return best;
}

// The bits in micrometres: the set's, or every size the files name.
std::vector<long long> bitSet(const std::vector<NamedDrillFile>& files,
                              const DrillBitSettings& settings) {
  // The set drops sizes named twice and hands the bits on in ascending order.
  std::set<long long> bits;
  for (const double b : settings.bitsMm)
    bits.insert(micrometres(b));
  // Without configured bits each size in the files becomes its own bit; tools without a size add
  // none.
  if (settings.bitsMm.empty())
    for (const NamedDrillFile& f : files)
      for (const DrillTool& t : f.file->tools)
        if (t.diameterMm) bits.insert(micrometres(*t.diameterMm));
  return {bits.begin(), bits.end()};
}

std::string sizesText(const std::set<long long>& sizes) {
  std::string text;
  for (const long long s : sizes)
    text += (text.empty() ? "" : ", ") + germanDecimal(static_cast<double>(s) / 1000, 2) + " mm";
  return text;
}

// Collects the plan, one hole at a time.
class Planner {
 public:
  explicit Planner(const DrillBitSettings& settings)
      : settings_(settings), endMill_(micrometres(settings.endMillMm)) {}

  // Sorts each hole by the first case that applies: no tool, no size, a bit within the tolerance,
  // the end mill, or nothing that fits. A matching bit therefore wins even where the end mill
  // could do the hole.
  void addFile(const NamedDrillFile& named, const std::vector<long long>& bits,
               long long tolerance) {
    const DrillFile& file = *named.file;
    for (const DesignHole& h : file.holes) {
      // A negative index means no tool was selected and must be caught before it is used to index
      // the file's tools.
      if (h.tool < 0) {
        ++unselected_;
        continue;
      }
      const DrillTool& tool = file.tools[static_cast<std::size_t>(h.tool)];
      const std::string name = named.prefix + "T" + tool.name;
      if (!tool.diameterMm) {
        // Holes of unknown size are grouped by prefix and tool name instead of by bit.
        addHole(sizeless(name), name, {h.x, h.y});
        continue;
      }
      const long long diameter = micrometres(*tool.diameterMm);
      if (const std::optional<long long> bit = bitFor(diameter, bits, tolerance)) {
        addHole(bitWork(*bit), name, {h.x, h.y});
      } else if (diameter >= endMill_) {
        // A milled hole is a slot whose two ends coincide, so both go through the same path code
        // later.
        plan_.milled.push_back({{h.x, h.y}, {h.x, h.y}, *tool.diameterMm});
        ++plan_.holes;
      } else {
        unmatched_.insert(diameter);
        ++unmatchedHoles_;
      }
    }
    for (const DesignSlot& s : file.slotPieces) {
      const std::optional<double> width = toolDiameterMm(file, s.tool);
      // Slots are never drilled: one of unknown width, or narrower than the end mill, is only
      // counted for the notice.
      if (!width || micrometres(*width) < endMill_) {
        ++narrowSlots_;
        continue;
      }
      plan_.milled.push_back({{s.x0, s.y0}, {s.x1, s.y1}, *width});
    }
  }

  // Hands over the plan and may be called only once, since the works are moved out. The maps'
  // order puts the sized bits first, smallest to largest, then the sizeless tools by name as text,
  // T10 before T2.
  DrillPlan take() {
    for (auto& [bit, index] : byBit_)
      plan_.bits.push_back(std::move(works_[index]));
    for (auto& [name, index] : byName_)
      plan_.bits.push_back(std::move(works_[index]));
    const std::string mill = "Fräser (" + germanDecimal(settings_.endMillMm, 1) + " mm)";
    if (unmatchedHoles_ > 0)
      plan_.notices.push_back(
          "Kein Bohrer aus BOHRER_MM passt zu " + std::to_string(unmatchedHoles_) + " Bohrungen (" +
          sizesText(unmatched_) + "), und der " + mill + " ist größer: nicht gebohrt");
    if (narrowSlots_ > 0)
      plan_.notices.push_back(std::to_string(narrowSlots_) + " Langlöcher schmaler als der " +
                              mill + ": nicht gefräst");
    if (twice_ > 0)
      plan_.notices.push_back(std::to_string(twice_) +
                              " Bohrungen lagen doppelt in den Dateien und werden einmal gebohrt");
    if (unselected_ > 0)
      plan_.notices.push_back(std::to_string(unselected_) +
                              " Bohrungen ohne gewählten Bohrer: nicht gebohrt");
    return std::move(plan_);
  }

 private:
  std::size_t bitWork(long long bit) {
    // The size taken before the push is the index the new work will get.
    const auto [it, added] = byBit_.try_emplace(bit, works_.size());
    if (added) works_.push_back(BitWork{static_cast<double>(bit) / 1000, {}, {}});
    return it->second;
  }
  std::size_t sizeless(const std::string& name) {
    const auto [it, added] = byName_.try_emplace(name, works_.size());
    if (added) works_.push_back(BitWork{std::nullopt, {}, {}});
    return it->second;
  }
  void addHole(std::size_t work, const std::string& tool, DesignPoint at) {
    BitWork& w = works_[work];
    // The tool is noted before the check for duplicates, so the prompt names it even when all its
    // holes were already placed by another.
    if (std::find(w.fileTools.begin(), w.fileTools.end(), tool) == w.fileTools.end())
      w.fileTools.push_back(tool);
    // The key includes the work, so the same spot is dropped only for the same bit; two different
    // bits may both drill there.
    if (!placed_.insert({work, {micrometres(at.x), micrometres(at.y)}}).second) {
      ++twice_;
      return;
    }
    w.holes.push_back(at);
    ++plan_.holes;
  }

  // Held by reference: the settings must outlive the planner.
  const DrillBitSettings& settings_;
  long long endMill_;
  DrillPlan plan_;
  // The works stand in order of first use. The maps below hold indexes into them, which stay valid
  // when the vector grows.
  std::vector<BitWork> works_;
  std::map<long long, std::size_t> byBit_;
  std::map<std::string, std::size_t> byName_;
  std::set<std::pair<std::size_t, std::pair<long long, long long>>> placed_;
  std::set<long long> unmatched_;
  std::size_t unmatchedHoles_ = 0;
  std::size_t narrowSlots_ = 0;
  std::size_t twice_ = 0;
  std::size_t unselected_ = 0;
};

// "Bohrer 0,80 mm: T1 T3": as many of the file tools as the entry holds.
std::string bitPrompt(const BitWork& work) {
  constexpr std::size_t kMostWords = JobEntry::kMaxLength - 3;
  constexpr std::string_view kMore = " u.a.";
  std::string words =
      work.bitMm ? "Bohrer " + germanDecimal(*work.bitMm, 2) + " mm:" : "Bohrer ohne Groesse:";
  for (std::size_t k = 0; k < work.fileTools.size(); ++k) {
    const std::string& tool = work.fileTools[k];
    const bool last = k + 1 == work.fileTools.size();
    // Each tool but the last must leave room for the abbreviation, so that it still fits if the
    // next tool does not.
    if (words.size() + 1 + tool.size() + (last ? 0 : kMore.size()) > kMostWords) {
      words += kMore;
      break;
    }
    words += " " + tool;
  }
  return words;
}

// The order to visit the points in: each time the nearest one left, from `from` on.
std::vector<std::size_t> nearestFirst(const std::vector<PlotPoint>& points, PlotPoint& from) {
  std::vector<std::size_t> order;
  std::vector<bool> taken(points.size(), false);
  for (std::size_t round = 0; round < points.size(); ++round) {
    std::size_t best = 0;
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t k = 0; k < points.size(); ++k) {
      if (taken[k]) continue;
      const double dx = static_cast<double>(points[k].x - from.x);
      const double dy = static_cast<double>(points[k].y - from.y);
      // Squared distances give the same order as the distances, and the strict comparison leaves a
      // tie to the point listed first.
      if (dx * dx + dy * dy < nearest) {
        nearest = dx * dx + dy * dy;
        best = k;
      }
    }
    taken[best] = true;
    order.push_back(best);
    // The caller's position moves along and ends at the last point visited, where the next group
    // starts its search.
    from = points[best];
  }
  return order;
}

}  // namespace

DrillPlan planDrilling(const std::vector<NamedDrillFile>& files, const DrillBitSettings& settings) {
  const std::vector<long long> bits = bitSet(files, settings);
  // Bits taken from the files match their own holes exactly, so no tolerance is needed then.
  const long long tolerance = settings.bitsMm.empty() ? 0 : micrometres(settings.toleranceMm);
  Planner planner(settings);
  for (const NamedDrillFile& f : files)
    planner.addFile(f, bits, tolerance);
  return planner.take();
}

void writeBitDrillJob(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                      const DesignFrame& frame, const DrillPlan& plan,
                      const DrillBitSettings& settings) {
  JobMachining machining;
  machining.feed = settings.feed;
  machining.spindleAfterFirstPause = true;
  PlotWriter writer(buffer, scale, kReadJobClosingEntries, 0, machining);
  writeReadJobHeader(writer);
  // Starts at machine zero and runs on through all bits and the milled shapes.
  PlotPoint at{0, 0};
  for (const BitWork& work : plan.bits) {
    // A bit without holes would stop the machine for a needless change.
    if (work.holes.empty()) continue;
    if (!writer.putAll({JobEntry::penUp(), JobEntry::prompt(bitPrompt(work)), JobEntry::confirm()}))
      break;
    std::vector<PlotPoint> points;
    for (const DesignPoint& h : work.holes)
      points.push_back(plotOf(frame, scale, h.x, h.y));
    for (const std::size_t k : nearestFirst(points, at)) {
      // Pen down and up again at the same place is the drilling stroke.
      if (!writer.putAll({JobEntry::move(points[k]), JobEntry::penDown(), JobEntry::penUp()}))
        break;
      writer.pumpWhenDue(progress);
    }
  }
  if (!plan.milled.empty() && !writer.cut() &&
      writer.putAll({JobEntry::penUp(), JobEntry::prompt(endMillPrompt(settings.endMillMm)),
                     JobEntry::confirm()})) {
    std::vector<PlotPoint> starts;
    // Shapes are ordered by their first end alone, and the search for the next one also starts
    // from there.
    for (const MilledShape& m : plan.milled)
      starts.push_back(plotOf(frame, scale, m.from.x, m.from.y));
    const std::vector<double> depths = passDepths(settings.depthMm, settings.stepMm);
    for (const std::size_t k : nearestFirst(starts, at)) {
      const MilledShape& m = plan.milled[k];
      // The tool's centre runs inside the edge by the mill's radius: a 3 mm hole with a 2 mm mill
      // gets a loop of radius 0.5 mm. The planner admits no width below the mill's in whole
      // micrometres.
      Contour loop =
          stadiumLoop(m.from, m.to, (m.widthMm - settings.endMillMm) / 2, kToolPathChordMm);
      // Climb milling keeps the board on the tool's right, seen from above.
      if (!settings.machineYUp) std::reverse(loop.begin(), loop.end());
      if (!writeDepthPath(writer, frame, helixDown(loop, depths))) break;
      writer.pumpWhenDue(progress);
    }
  }
  // Reached after an early break as well, so a job that filled up is still finished.
  finishReadJob(writer, progress);
}

}  // namespace talvoren
