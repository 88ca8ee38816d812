#include "vector/cutout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/buffer_usage.h"
#include "plot/german_number.h"
#include "plot/job_frame.h"
#include "vector/contour_offset.h"
#include "vector/cutout_tabs.h"
#include "vector/tool_loop.h"

namespace talvoren {

namespace {

// How far the tool's edge may stay from the outline before a place counts as not reached.
constexpr double kReachMm = 0.02;

double distanceToSegment(DesignPoint p, DesignPoint a, DesignPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  const double t =
      squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
  return distance(p, {a.x + dx * t, a.y + dy * t});
}

double distanceToLoops(DesignPoint p, const std::vector<Contour>& loops) {
  double nearest = std::numeric_limits<double>::max();
  for (const Contour& loop : loops)
    for (std::size_t i = 0; i < loop.size(); ++i)
      nearest = std::min(nearest, distanceToSegment(p, loop[i], loop[(i + 1) % loop.size()]));
  return nearest;
}

// One contour of the outline and the loops its tool path makes.
struct CutContour {
  const Contour* outline;
  bool outer;
  std::vector<Contour> loops;
};

// How many contours hold this one.
int nesting(const std::vector<Contour>& contours, std::size_t k) {
  int depth = 0;
  for (std::size_t j = 0; j < contours.size(); ++j)
    if (j != k && contains(contours[j], contours[k].front())) ++depth;
  return depth;
}

// The tool's loops along one contour, turned for climb milling: an outer contour's run
// clockwise (y up), with the board on their right, a cut-out's anticlockwise; a machine whose Y
// is the picture's sees them mirrored.
CutContour toolLoops(const Contour& outline, bool outer, const CutoutSettings& s) {
  const double r = s.toolMm / 2;
  // The contour as an area that the tool keeps off (the board) or stays within (a cut-out).
  Contour area = outline;
  if (doubleSignedArea(area) < 0) std::reverse(area.begin(), area.end());
  CutContour cut{&outline, outer, offsetContour(area, outer ? r : -r, kToolPathChordMm)};
  for (Contour& loop : cut.loops)
    if (outer == s.machineYUp) std::reverse(loop.begin(), loop.end());
  return cut;
}

// The places of the outline the tool's edge does not come near, and the first of them: where
// the outline is narrower than the tool. A stretch shorter than the tool is an inside corner,
// which a round tool never reaches, and no such place.
struct Unreached {
  int places = 0;
  DesignPoint first;
};

Unreached unreached(const CutContour& cut, double toolMm) {
  constexpr double kStepMm = 0.1;
  Unreached u;
  const Contour& outline = *cut.outline;
  double farFor = 0;
  DesignPoint farFrom;
  auto endStretch = [&] {
    if (farFor > toolMm && u.places++ == 0) u.first = farFrom;
    farFor = 0;
  };
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const DesignPoint a = outline[i];
    const DesignPoint b = outline[(i + 1) % outline.size()];
    const double length = distance(a, b);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kStepMm)));
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const DesignPoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      if (distanceToLoops(p, cut.loops) <= toolMm / 2 + kReachMm) {
        endStretch();
        continue;
      }
      if (farFor == 0) farFrom = p;
      farFor += length / steps;
    }
  }
  endStretch();
  return u;
}

std::string mm(double value) {
  return germanDecimal(value, 1) + " mm";
}

std::string unreachedNotice(const Unreached& u, double toolMm) {
  return "Der Fräser (" + mm(toolMm) + ") erreicht den Umriss an " +
         counted(static_cast<std::size_t>(u.places), "Stelle", "Stellen") + " nicht, zuerst bei " +
         designPointText(u.first) + " mm: dort ist er schmaler als das Werkzeug";
}

// The tabs of the largest loop of an outer contour; its other loops (pockets the tool reaches
// only from inside) and the loops of a cut-out get none.
std::size_t largestLoop(const std::vector<Contour>& loops) {
  std::size_t largest = 0;
  for (std::size_t k = 1; k < loops.size(); ++k)
    if (std::abs(doubleSignedArea(loops[k])) > std::abs(doubleSignedArea(loops[largest])))
      largest = k;
  return largest;
}

}  // namespace

std::string endMillPrompt(double toolMm) {
  return "Fraeser " + germanDecimal(toolMm, 1) + " mm einlegen";
}

CutoutReport writeCutoutJob(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                            const DesignFrame& frame, const std::vector<Contour>& contours,
                            const CutoutSettings& settings) {
  CutoutReport report;
  // Phase one: each contour's loops, the cut-outs first, so that the board is held while they
  // are cut.
  std::vector<CutContour> cuts;
  for (std::size_t k = 0; k < contours.size(); ++k) {
    const bool outer = nesting(contours, k) % 2 == 0;
    CutContour cut = toolLoops(contours[k], outer, settings);
    ++(outer ? report.outerContours : report.innerContours);
    if (cut.loops.empty()) {
      report.notices.push_back("Der Ausschnitt bei " + designPointText(contours[k].front()) +
                               " mm ist schmaler als der Fräser (" + mm(settings.toolMm) +
                               ") und wird nicht gefräst");
      continue;
    }
    const Unreached u = unreached(cut, settings.toolMm);
    if (u.places > 0) report.notices.push_back(unreachedNotice(u, settings.toolMm));
    cuts.push_back(std::move(cut));
  }
  std::stable_partition(cuts.begin(), cuts.end(), [](const CutContour& c) { return !c.outer; });

  // Phase two: the job.
  JobMachining machining;
  machining.feed = settings.feed;
  machining.spindleAfterFirstPause = true;
  PlotWriter writer(buffer, scale, kJobClosingEntries, 0, machining);
  // The end mill's prompt is the job's first stop, not a mounting prompt, which the optimiser
  // would replace.
  writeReadJobHeader(writer);
  writer.putAll(
      {JobEntry::penUp(), JobEntry::prompt(endMillPrompt(settings.toolMm)), JobEntry::confirm()});
  const std::vector<double> depths = passDepths(settings.depthMm, settings.stepMm);
  const double tabTop = -settings.depthMm + settings.tabHeightMm;
  const TabShape shape{settings.tabWidthMm + settings.toolMm, settings.toolMm, settings.toolMm};
  int done = 0;
  for (const CutContour& cut : cuts) {
    const std::size_t largest = largestLoop(cut.loops);
    for (std::size_t k = 0; k < cut.loops.size(); ++k) {
      const Contour& loop = cut.loops[k];
      TabPlaces tabs;
      if (cut.outer && k == largest) {
        tabs = placeTabs(loop, settings.tabs, shape);
        report.tabs += static_cast<int>(tabs.middles.size());
        if (static_cast<int>(tabs.middles.size()) < settings.tabs)
          report.notices.push_back("Nur " + std::to_string(tabs.middles.size()) + " von " +
                                   std::to_string(settings.tabs) +
                                   " Stegen passen auf die Außenkontur bei " +
                                   designPointText(cut.outline->front()) + " mm");
        if (!tabs.onStraightStretches && !tabs.middles.empty())
          report.notices.push_back(
              "Die Außenkontur bei " + designPointText(cut.outline->front()) +
              " mm hat keine geraden Stücke: die Stege stehen auf der Rundung");
      }
      const double start = startBetweenTabs(loop, tabs.middles);
      if (!writeDepthPath(writer, frame,
                          passesOverTabs(loop, start, tabs.middles, shape, depths, tabTop)))
        break;
    }
    progress.pump();
    ShowBufferUsage(progress, writer.buffer(), writer.next());
    progress.setProgress({"Ausschneiden", ++done, static_cast<long long>(cuts.size())});
    if (writer.cut()) break;
  }
  finishJob(writer, progress, "Ausschneiden ist beendet");
  return report;
}

}  // namespace talvoren
