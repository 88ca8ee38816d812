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
#include "vector/isolation_check.h"
#include "vector/isolation_order.h"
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

// How far from the copper the centre of a cut along the middle of a narrow place must stay, beyond
// the tool's radius, for the tool to fit there: as far as the passes' lines stay, the seam's own
// stray added.
constexpr double kSeamClearance = kTraceMargin - kRingDeviation + kSeamDeviation;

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

std::string placesText(std::size_t places) {
  return counted(places, "Stelle", "Stellen");
}

std::string placeText(PixelPoint at, const JobScale& scale, const IsolationSettings& isolation) {
  const PlotPoint plot = scale.plotOf(at);
  const MmPoint mm = scale.mmOf(plot);
  DesignPoint place =
      isolation.frame ? designOf(*isolation.frame, scale, plot) : DesignPoint{mm.x, mm.y};
  if (isolation.turnedOver) place = isolation.turnedOver->mirrored(place);
  return "bei x = " + germanDecimal(place.x, 2) + " mm, y = " + germanDecimal(place.y, 2) + " mm";
}

namespace {

// The middle lines to cut: of every narrow place where the tool fits, and where it does not too
// when asked to separate.
std::vector<RegionRun> seamsToCut(const NarrowPlaces& narrow, bool separateNarrow) {
  std::vector<RegionRun> cut;
  for (const RegionRun& run : narrow.middle)
    if (separateNarrow || !narrow.places[static_cast<std::size_t>(run.region - 1)].tight)
      cut.push_back(run);
  return cut;
}

// Per region of the shorts (by its number, 0 unused): whether it reaches into a place where the
// tool does not fit. Both run lists are in row order.
std::vector<bool> regionsAtTightPlaces(const ShortRegions& shorts, const NarrowPlaces& narrow) {
  std::int32_t last = 0;
  for (const RegionRun& run : shorts.ground)
    last = std::max(last, run.region);
  std::vector<bool> tight(static_cast<std::size_t>(last) + 1, false);
  std::size_t n = 0;
  for (const RegionRun& run : shorts.ground) {
    while (n < narrow.pixels.size() &&
           (narrow.pixels[n].y < run.y ||
            (narrow.pixels[n].y == run.y && narrow.pixels[n].x1 <= run.x0)))
      ++n;
    for (std::size_t m = n;
         m < narrow.pixels.size() && narrow.pixels[m].y == run.y && narrow.pixels[m].x0 < run.x1;
         ++m)
      if (narrow.places[static_cast<std::size_t>(narrow.pixels[m].region - 1)].tight)
        tight[static_cast<std::size_t>(run.region)] = true;
  }
  return tight;
}

// "Kurzschluss bleibt: ..." with every place, those where the tool does not fit first.
std::string shortsText(const ShortRegions& shorts, const NarrowPlaces& narrow,
                       const JobScale& scale, const IsolationSettings& isolation) {
  const std::vector<bool> tight = regionsAtTightPlaces(shorts, narrow);
  std::string text;
  for (const bool narrower : {true, false}) {
    std::vector<PixelPoint> at;
    for (std::size_t s = 0; s < shorts.shorts.size(); ++s)
      if (tight[static_cast<std::size_t>(shorts.regionOfShort[s])] == narrower)
        at.push_back(shorts.shorts[s].at);
    if (at.empty()) continue;
    if (!text.empty()) text += "\n";
    text += "Kurzschluss bleibt: " + placesText(at.size()) +
            (narrower ? " (Abstand kleiner als das Werkzeug)" : " (Bahnen unvollständig)");
    for (const PixelPoint p : at)
      text += "\n" + placeText(p, scale, isolation);
  }
  return text;
}

// "Getrennt: ..." with every place where the cut along the middle goes into the copper, and how
// far it goes into either side at most: the tool's radius and the seam's stray, less the distance
// from the middle line's nearest pixel to the edge of its nearest copper pixel.
std::string separatedText(const NarrowPlaces& narrow, double toolPixels, const JobScale& scale,
                          const IsolationSettings& isolation) {
  std::string lines;
  std::size_t count = 0;
  for (const NarrowPlace& place : narrow.places) {
    if (!place.tight) continue;
    ++count;
    const double into = toolPixels / 2 + kSeamDeviation + 0.5 - std::sqrt(double(place.squared));
    lines += "\n" + placeText(place.at, scale, isolation) + ": " +
             germanDecimal(into / scale.pixelsPerMmX(), 2) + " mm";
  }
  if (count == 0) return {};
  return "Getrennt: " + placesText(count) +
         " (Abstand kleiner als das Werkzeug), Kupfer je Seite abgetragen bis" + lines;
}

std::string isolationNotice(const ShortRegions& shorts, const NarrowPlaces& narrow,
                            const IsolationSettings& isolation, const JobScale& scale,
                            double toolPixels) {
  std::string text = shortsText(shorts, narrow, scale, isolation);
  if (isolation.separateNarrow) {
    const std::string separated = separatedText(narrow, toolPixels, scale, isolation);
    if (!separated.empty()) text += (text.empty() ? "" : "\n") + separated;
  }
  return text;
}

// Each path as "PU;", its start, "PD;", its points, "PU;".
void writePaths(PlotWriter& writer, const std::vector<CutPath>& paths) {
  for (const CutPath& path : paths) {
    if (!writer.putAll(
            {JobEntry::penUp(), writer.moveTo(path[0].x, path[0].y), JobEntry::penDown()})) {
      writer.markCut();
      return;
    }
    for (std::size_t i = 1; i < path.size(); ++i)
      if (!writer.put(writer.moveTo(path[i].x, path[i].y))) {
        writer.markCut();
        return;
      }
    writer.put(JobEntry::penUp());
  }
}

}  // namespace

std::string ScanIsolation(Progress& progress, PlotBuffer& buffer, Picture& picture,
                          const ConvertSettings& settings, const JobScale& scale,
                          const IsolationSettings& isolation) {
  if (!usable(progress, scale, isolation)) return {};
  picture.convertTo4Bit();
  PlotWriter writer(buffer, scale, kJobClosingEntries);
  writeJobHeader(writer, " Leiterplatte Montieren Referenz 0,0");
  const std::size_t bodyStart = writer.next();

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
  const double toolPixels = scale.pixelsOf(Millimetres{isolation.toolMm});
  const NarrowPlaces narrowPlaces = narrow.places(field, toolPixels / 2 + kSeamClearance);

  // Phase two: the passes, the first one first, so that a cut job still isolates; after it the
  // cuts through the narrow places that the first pass cannot pass.
  PassWorkspace work(field.width, field.height);
  const PathSide side{isolation.climb, isolation.machineYUp};
  for (int k = 0; k < isolation.passes && !writer.cut(); ++k) {
    traceIsolationPass(progress, writer, work, field, borders.of(k), settings, side,
                       "Bahn " + std::to_string(k + 1) + " ");
    if (k == 0 && !writer.cut())
      traceSeams(progress, writer, work, seamsToCut(narrowPlaces, isolation.separateNarrow),
                 settings, "Engstellen ");
  }

  // Phase three: the cuts as they are milled, from the job's origin on, written anew over the
  // paths as traced, which took as many entries or more.
  progress.setMitteilung("Bahnen ordnen");
  progress.pump();
  std::optional<StepRule> steps;
  if (isolation.steps)
    steps.emplace(
        StepRule{field, squaredLimit(firstReach), *isolation.steps, scale.pixelsPerMmX()});
  const std::vector<CutPath> paths =
      millingOrder(std::move(work.cuts), {0, 0}, field.width, field.height, steps);
  writer.rewind(bodyStart);
  writePaths(writer, paths);
  finishJob(writer, progress, " Leiterplatte Fraesen ist beendet");

  // Phase four: the job against the copper.
  progress.setMitteilung("Isolation prüfen");
  progress.pump();
  MilledPixels milled(field.width, field.height);
  for (const CutPath& path : paths)
    milled.sweep(path, toolPixels / 2);
  const ShortRegions shorts = findShorts(copper, milled);

  // The copper stays; the shorts and the job are drawn over it.
  markShorts(picture, shorts, toolPixels, kNarrowPlaceColor);
  DrawImg(progress, buffer, picture, scale);
  return isolationNotice(shorts, narrowPlaces, isolation, scale, toolPixels);
}

}  // namespace talvoren
