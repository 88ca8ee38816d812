#include "vector/isolation.h"

#include <algorithm>
#include <cmath>

#include "plot/draw_img.h"
#include "plot/german_number.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"
#include "plot/setting_check.h"
#include "vector/connected_regions.h"
#include "vector/distance_field.h"
#include "vector/isolation_paths.h"
#include "vector/narrow_places.h"
#include "vector/pixel_tone.h"

namespace talvoren {

namespace {

// The smallest tool, in pixels, whose distances the picture can still resolve.
constexpr double kMinToolPixels = 2;

// Each pass is traced this far beyond its distance: the follower's lines may stray towards the
// copper from the pixels they pass, and a pixel's centre lies up to 0.21 px nearer to the
// copper's edge diagonally than straight across.
constexpr double kTraceMargin = kRingDeviation + 0.21;

// How far beyond a border the pixels lie whose distances decide which side of a path the copper
// is on.
constexpr double kSideSamples = 1.5;

// The first x from x on, below end, whose pixel is dark, or light when dark is false. Eight
// pixels at a time through stretches of one index: copper and the gaps between are long.
int firstOfTone(const std::uint8_t* row, int x, int end, bool dark, const DarkIndexes& isDark) {
  while (x + 8 <= end && isDark(row[x]) != dark && eightIndexes(row + x) == eightOf(row[x]))
    x += 8;
  while (x < end && isDark(row[x]) != dark)
    ++x;
  return x;
}

// The copper: the runs of dark pixels of every row, their areas numbered.
std::vector<RegionRun> copperRuns(const Picture& picture) {
  std::vector<RegionRun> runs;
  const int w = picture.width();
  const DarkIndexes isDark(picture);
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* row = picture.indexRow(y);
    for (int x = firstOfTone(row, 0, w, true, isDark); x < w;) {
      const int x0 = x;
      x = firstOfTone(row, x, w, false, isDark);
      runs.push_back({y, x0, x, 0});
      x = firstOfTone(row, x, w, true, isDark);
    }
  }
  numberRegions(runs);
  return runs;
}

bool usable(Progress& progress, const JobScale& scale, const IsolationSettings& isolation) {
  if (!settingUsable(progress, "BMPXFAKTOR", scale.xFactor()) ||
      !settingUsable(progress, "BMPYFAKTOR", scale.yFactor()))
    return false;
  // The distances are measured in pixels alike in both directions.
  if (scale.xFactor() != scale.yFactor()) {
    progress.messageBox("Isolieren braucht quadratische Bildpunkte: BMPXFAKTOR = " +
                        std::to_string(scale.xFactor()) +
                        ", BMPYFAKTOR = " + std::to_string(scale.yFactor()));
    return false;
  }
  const double toolPixels = scale.pixelsOf(Millimetres{isolation.toolMm});
  if (toolPixels >= kMinToolPixels) return true;
  progress.messageBox("Werkzeug zu klein für das Bild: WERKZEUG_MM = " +
                      germanDecimal(isolation.toolMm, 3) + " sind " + germanDecimal(toolPixels, 1) +
                      " Bildpunkte bei " + germanDecimal(scale.pixelsPerMmX(), 1) +
                      " Bildpunkten je mm; es braucht mindestens 2 (Bild mit höherer Auflösung)");
  return false;
}

}  // namespace

double passDistance(const IsolationSettings& s, const JobScale& scale, int k) {
  const double d = scale.pixelsOf(Millimetres{s.toolMm});
  return d / 2 + k * d * (1 - s.overlap);
}

std::string incompleteIsolationText(std::size_t places, double toolMm) {
  // Two decimals, three where the tool's width needs them (0,125 mm).
  const bool fine = std::fabs(toolMm * 100 - std::round(toolMm * 100)) > 1e-6;
  return "Isolation unvollständig: " + std::to_string(places) +
         (places == 1 ? " Stelle" : " Stellen") + " enger als " +
         germanDecimal(toolMm, fine ? 3 : 2) + " mm";
}

void ScanIsolation(Progress& progress, PlotBuffer& buffer, Picture& picture,
                   const ConvertSettings& settings, const JobScale& scale,
                   const IsolationSettings& isolation) {
  if (!usable(progress, scale, isolation)) return;
  picture.convertTo4Bit();
  PlotWriter writer(buffer, scale, kJobClosingEntries);
  writeJobHeader(writer, " Leiterplatte Montieren Referenz 0,0");

  // Phase one: how far every pixel is from the copper; on the way, where the first pass cannot
  // run between two areas, and the borders of the passes.
  progress.setMitteilung("Abstand zum Kupfer messen");
  progress.pump();
  // A picture put in place during the pump is taken to 4 bits as at the start.
  if (!picture.storesIndexes()) picture.convertTo4Bit();
  const std::vector<RegionRun> copper = copperRuns(picture);
  std::vector<double> reaches;
  reaches.reserve(static_cast<std::size_t>(isolation.passes));
  for (int k = 0; k < isolation.passes; ++k)
    reaches.push_back(passDistance(isolation, scale, k) + kTraceMargin);
  const double firstReach = reaches.front();
  NarrowPlaceSearch narrow(copper, firstReach);
  PassBorders borders(reaches);
  // Nothing farther than the last pass's border, and the pixels beside it that decide each
  // path's side, needs its exact distance.
  const DistanceField field =
      distanceToRuns(copper, picture.width(), picture.height(), reaches.back() + kSideSamples + 2,
                     [&](const FinishedRow& row) {
                       narrow.addRow(row);
                       borders.addRow(row);
                     });
  const std::vector<NarrowPlace> places = narrow.places();

  // Phase two: the passes, the first one first, so that a cut job still isolates.
  PassWorkspace work(field.width, field.height);
  const PathSide side{isolation.climb, isolation.machineYUp,
                      static_cast<int>(std::ceil(passDistance(isolation, scale, 0)))};
  for (int k = 0; k < isolation.passes && !writer.cut(); ++k)
    traceIsolationPass(progress, writer, work, field, borders.of(k), settings, side,
                       "Bahn " + std::to_string(k + 1) + " ");
  finishJob(writer, progress, " Leiterplatte Fraesen ist beendet");

  // The copper stays; the narrow places and the job are drawn over it.
  markNarrowPlaces(picture, field, places, firstReach);
  DrawImg(progress, buffer, picture, scale);
  progress.setMitteilung("Isolieren beendet");
  if (!places.empty()) progress.noticeBox(incompleteIsolationText(places.size(), isolation.toolMm));
}

}  // namespace talvoren
