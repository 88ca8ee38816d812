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

// The copper: every dark pixel.
std::vector<std::uint8_t> copperMask(const Picture& picture) {
  std::vector<std::uint8_t> mask(picture.pixels().size());
  for (std::size_t i = 0; i < mask.size(); ++i)
    mask[i] = isDark(picture.pixels()[i]) ? 1 : 0;
  return mask;
}

// The distances to the copper up to reach, with the number of the nearest copper area in place
// of the nearest pixel. The numbers go into the field itself: first over the copper, whose nearest
// pixel is itself, then every other pixel takes the number of its nearest copper pixel. That
// saves an array of areas the size of the picture.
DistanceField distanceToCopper(const Picture& picture, double reach) {
  const std::vector<std::uint8_t> copper = copperMask(picture);
  DistanceField field = distanceToMarked(copper, picture.width(), picture.height(), reach);
  const Regions areas = connectedRegions(copper, picture.width(), picture.height());
  for (const RegionRun& run : areas.runs) {
    std::int32_t* row = field.nearest.data() +
                        static_cast<std::size_t>(run.y) * static_cast<std::size_t>(picture.width());
    std::fill(row + run.x0, row + run.x1, run.region);
  }
  for (std::size_t i = 0; i < copper.size(); ++i) {
    if (copper[i] != 0) continue;
    std::int32_t& nearest = field.nearest[i];
    // Far pixels have no nearest pixel worth the name.
    nearest = field.squared[i] == DistanceField::kFar
                  ? -1
                  : field.nearest[static_cast<std::size_t>(nearest)];
  }
  return field;
}

bool usable(Progress& progress, const ConvertSettings& settings,
            const IsolationSettings& isolation) {
  if (!settingUsable(progress, "BMPXFAKTOR", settings.BmpXFaktor) ||
      !settingUsable(progress, "BMPYFAKTOR", settings.BmpYFaktor))
    return false;
  if (isolation.toolMm * isolation.pixelsPerMm >= kMinToolPixels) return true;
  progress.messageBox(
      "Werkzeug zu klein für das Bild: WERKZEUG_MM = " + germanDecimal(isolation.toolMm, 3) +
      " sind " + germanDecimal(isolation.toolMm * isolation.pixelsPerMm, 1) + " Bildpunkte bei " +
      germanDecimal(isolation.pixelsPerMm, 1) +
      " Bildpunkten je mm; es braucht mindestens 2 (Bild mit höherer Auflösung)");
  return false;
}

}  // namespace

double passDistance(const IsolationSettings& s, int k) {
  const double d = s.toolMm * s.pixelsPerMm;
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
                   const ConvertSettings& settings, const IsolationSettings& isolation) {
  if (!usable(progress, settings, isolation)) return;
  picture.convertTo4Bit();
  PlotWriter writer(buffer, kJobClosingEntries);
  writeJobHeader(writer, "DS Leiterplatte Montieren Referenz 0,0;");

  // Phase one: how far every pixel is from the copper, and which copper area is nearest.
  progress.setMitteilung("Abstand zum Kupfer messen");
  progress.pump();
  // Nothing farther than the last pass's border, and the pixels beside it that decide each
  // path's side, needs its exact distance.
  const double lastReach = passDistance(isolation, isolation.passes - 1) + kTraceMargin;
  const DistanceField field = distanceToCopper(picture, lastReach + kSideSamples + 2);

  // Phase two: where the first pass cannot run between two areas.
  const double firstReach = passDistance(isolation, 0) + kTraceMargin;
  const std::vector<NarrowPlace> places = findNarrowPlaces(field, firstReach);

  // Phase three: the passes, the first one first, so that a cut job still isolates.
  PassWorkspace work(field.width, field.height);
  const PathSide side{isolation.climb, isolation.machineYUp,
                      static_cast<int>(std::ceil(passDistance(isolation, 0)))};
  for (int k = 0; k < isolation.passes && !writer.cut(); ++k)
    traceIsolationPass(progress, writer, work, field, passDistance(isolation, k) + kTraceMargin,
                       settings, side, "Bahn " + std::to_string(k + 1) + " ");
  finishJob(writer, progress, "DS Leiterplatte Fraesen ist beendet;");

  // The copper stays; the narrow places and the job are drawn over it.
  markNarrowPlaces(picture, field, places, firstReach);
  DrawImg(progress, buffer, picture, settings);
  progress.setMitteilung("Isolieren beendet");
  if (!places.empty()) progress.noticeBox(incompleteIsolationText(places.size(), isolation.toolMm));
}

}  // namespace talvoren
