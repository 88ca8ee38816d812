/*
 * Probes the board's surface into a height map, saves and loads such maps, and builds the G-code
 * job that follows the one held. Probing and loading both end in takeHeightMap, and grblJob reads
 * the held map to level the job and to choose where the zero is set again after a drill change.
 * Settings are read anew for each job, probing run or load, and the checks come before the held
 * map is touched.
 */
#include <cmath>

#include "app/file_dialogs.h"
#include "app/grbl_job.h"
#include "app/morvel.h"
#include "output/gcode_settings.h"
#include "output/gcode_writer.h"
#include "output/grbl_probing.h"
#include "output/height_map_file.h"
#include "output/probe_plan.h"
#include "output/probe_settings.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/system_info.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

// The map's area may fall short of the job's by this much, the rounding of the file's numbers.
constexpr double kCoverageToleranceMm = 0.001;

// Both sections come from one load of the ini file, so they belong to the same state of it.
struct Settings {
  GcodeSettings gcode;
  ProbeSettings probe;
};

// [GCODE] and [HOEHENKARTE] as they stand now, or nullopt after a box that names the bad key.
std::optional<Settings> readSettings(Host& host, const std::string& iniPath) {
  const IniFile ini = IniFile::load(iniPath);
  const GcodeSettingsResult gcode = readGcodeSettings(ini);
  const ProbeSettingsResult probe = readProbeSettings(ini);
  if (!gcode.settings || !probe.settings) {
    host.messageBox(gcode.settings ? probe.error : gcode.error);
    return std::nullopt;
  }
  return Settings{*gcode.settings, *probe.settings};
}

std::string areaText(const WorkArea& a) {
  return "X" + germanDecimal(a.minX, 1) + " bis " + germanDecimal(a.maxX, 1) + ", Y" +
         germanDecimal(a.minY, 1) + " bis " + germanDecimal(a.maxY, 1) + " mm";
}

bool covers(const WorkArea& map, const WorkArea& job) {
  // A map ending at X 50.000 covers a job reaching 50.0005 but not one reaching 50.002.
  return job.minX >= map.minX - kCoverageToleranceMm &&
         job.maxX <= map.maxX + kCoverageToleranceMm &&
         job.minY >= map.minY - kCoverageToleranceMm && job.maxY <= map.maxY + kCoverageToleranceMm;
}

// Where the zero is set again after a drill change: the map's reference point, or, where the job
// drills a hole there, the node nearest to it that keeps clear of the holes; the height the
// surface has there.
std::optional<ToolChange::Reprobe> reprobeOnMap(const HeightMap& map,
                                                const std::vector<ProbeHole>& holes) {
  const WorkPoint reference = map.reference().touched;
  // Heights count from the reference contact, so the reference itself has height 0. The motion
  // stays empty here; grblJob fills it in.
  if (clearOfHoles(reference, holes, 0)) return ToolChange::Reprobe{reference, 0, {}};
  const HeightMapGrid& g = map.grid();
  std::optional<ToolChange::Reprobe> nearest;
  double best = 0;
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column) {
      const WorkPoint touched = map.probed()[g.index(column, row)].touched;
      const double distance = std::hypot(touched.x - reference.x, touched.y - reference.y);
      // best counts only once nearest is set, and of two nodes equally far away the earlier one is
      // kept.
      if (!clearOfHoles(touched, holes, 0) || (nearest && distance >= best)) continue;
      // The touched point's own height: the node's may be carried from beside a hole.
      const double height =
          map.probed()[g.index(column, row)].contact.z - map.reference().contact.z;
      // A node with its contact at z = -9.950 and the reference at -10.000 gives a height of
      // 0.050.
      nearest = ToolChange::Reprobe{touched, mapPrecision(height), {}};
      best = distance;
    }
  return nearest;
}

}  // namespace

// Job holes carry diameter 0, drill-file holes their own. The stored board Y runs down from the
// frame's top, and flipY negates it; it must be the flipY that job was made with, or the two sets
// would lie mirrored to each other.
std::vector<ProbeHole> TMorvel::holesToAvoid(const JobGeometry& job, bool flipY) const {
  std::vector<ProbeHole> holes;
  for (const WorkPoint& p : job.holes)
    holes.push_back({p, 0});
  for (const BoardHole& h : boardHoles_)
    holes.push_back({{h.at.x, flipY ? -h.at.y : h.at.y}, h.diameterMm});
  return holes;
}

void TMorvel::rememberBoardHoles(const std::vector<DrillFile>& drills, const DesignFrame& frame) {
  boardHoles_.clear();
  for (const DrillFile& drill : drills)
    for (const DesignHole& h : drill.holes) {
      // With the frame at (10, 80) a hole at (25, 50) is kept as (15, 30). A tool of unknown
      // diameter gives 0.
      boardHoles_.push_back(
          {{h.x - frame.x0, frame.y0 - h.y}, toolDiameterMm(drill, h.tool).value_or(0)});
    }
}

// Map, flip and revision change together here. The revision also rises when the map is dropped, so
// a comparison with an earlier value notices that too.
void TMorvel::takeHeightMap(std::optional<HeightMap> map, bool flipY) {
  heightMap_ = std::move(map);
  heightMapFlipY_ = flipY;
  ++heightMapRevision_;
}

std::optional<HeightMapPicture> TMorvel::heightMapPicture() const {
  if (!heightMap_ || !jobScale().hasPixels()) return std::nullopt;
  // The namespace is spelled out because the member of the same name hides the free function. The
  // flip is the one held with the map, whatever the ini file says by now.
  return talvoren::heightMapPicture(*heightMap_, jobScale(), heightMapFlipY_);
}

std::optional<GrblJob> TMorvel::grblJob() {
  const std::optional<Settings> s = readSettings(host_, iniPath_);
  if (!s) return std::nullopt;
  // Plain G-code to begin with; a held map replaces it below with the levelled one.
  GrblJob job{gcodeFromJob(buffer_, s->gcode), s->gcode.safeHeight, {}};
  job.toolChange.position = s->probe.changePosition;
  const JobGeometry geometry = gcodeGeometry(buffer_, s->gcode);
  const std::vector<ProbeHole> holes = holesToAvoid(geometry, s->gcode.flipY);
  if (heightMap_) {
    // Equality is refused too: a map reaching 2.0 needs a safe height above 2.0.
    if (heightMap_->summary().highest >= s->gcode.safeHeight) {
      host_.messageBox("Die Höhenkarte reicht bis " +
                       germanDecimal(heightMap_->summary().highest, 3) +
                       " mm über den Nullpunkt, so hoch wie SICHERE_HOEHE oder höher: Leerfahrten "
                       "träfen die Platine. SICHERE_HOEHE in [GCODE] erhöhen; nichts gesendet");
      return std::nullopt;
    }
    const LevelledGcode levelled = levelledGcodeFromJob(
        buffer_, s->gcode, {*heightMap_, s->probe.pieceMm, s->probe.motion.travelHeight});
    job.gcode = levelled.gcode;
    if (levelled.pointsOutside > 0)
      host_.noticeBox(std::to_string(levelled.pointsOutside) +
                      " Punkte des Auftrags liegen außerhalb der Höhenkarte (bis " +
                      germanDecimal(levelled.farthestOutsideMm, 1) +
                      " mm daneben): dort gilt die Höhe am nächsten Rand der Karte");
  }
  // A reprobe setting left unset follows the map: on while one is held, off without one.
  if (s->probe.reprobe.value_or(heightMap_.has_value())) {
    std::optional<ToolChange::Reprobe> reprobe;
    if (heightMap_) {
      reprobe = reprobeOnMap(*heightMap_, holes);
    } else if (const std::optional<WorkPoint> origin =
                   clearOfHoles({0, 0}, holes, s->probe.gridMm / 2)) {
      // Without a map there is no measured surface to refer to, so the zero is set again at height
      // 0.
      reprobe = ToolChange::Reprobe{*origin, 0, {}};
    }
    if (!reprobe) {
      host_.messageBox(
          "NACHMESSEN: jeder Punkt zum Antasten nach einem Bohrerwechsel liegt auf einer Bohrung "
          "des Auftrags; nichts gesendet");
      return std::nullopt;
    }
    reprobe->motion = s->probe.motion;
    job.toolChange.reprobe = reprobe;
  }
  return job;
}

void TMorvel::MenuHoehenkarteClick() {
  const std::optional<CncLink> link =
      grblLink("Das Abtasten braucht eine GRBL-Maschine: PROTOKOLL=GRBL in [COMCNC]");
  if (!link) return;
  const std::optional<Settings> s = readSettings(host_, iniPath_);
  if (!s) return;
  const JobGeometry geometry = gcodeGeometry(buffer_, s->gcode);
  if (!geometry.worked) {
    host_.messageBox("Kein Auftrag: die Höhenkarte wird über dem Auftrag abgetastet");
    return;
  }
  const ProbePlanResult plan =
      planProbing(*geometry.worked, holesToAvoid(geometry, s->gcode.flipY), s->probe);
  if (!plan.plan) {
    host_.messageBox(plan.error);
    return;
  }
  // The held map is dropped inside onMachine, so that a refused start or a failed check before it
  // leaves that map alone.
  onMachine([&] {
    // Once the first point sets the zero again, the map held before no longer holds.
    takeHeightMap(std::nullopt, s->gcode.flipY);
    host_.setMitteilung(
        "Abtasten: " + std::to_string(plan.plan->spots.size()) + " Punkte, " +
        machiningTimeText(probingSeconds(*plan.plan, s->probe.motion, s->gcode.rapidFeed)));
    std::optional<HeightMap> map =
        probeHeightMap(host_, host_, *link, *plan.plan, s->probe, s->gcode.safeHeight);
    if (!map) return;
    map->probedOn = localDateTime();
    map->probeSettings = probeSettingsWords(s->probe);
    // map is moved from here on, so the summary reads heightMap_.
    takeHeightMap(std::move(map), s->gcode.flipY);
    host_.setMitteilung(heightMapSummaryText(*heightMap_));
  });
}

void TMorvel::MenuKarteSpeichernClick() {
  if (!heightMap_) {
    host_.messageBox("Keine Höhenkarte: erst abtasten oder laden");
    return;
  }
  const std::optional<std::string> chosen = host_.runHeightMapDialog(true, heightMapFile_);
  if (!chosen) return;
  std::string path = *chosen;
  // A name with a '.' in it is kept: "board" gets the extension, "board.v2" does not.
  if (fileNamePart(path).find('.') == std::string::npos) path += kHeightMapExtension;
  writeFileSafely(path, heightMapFileText(*heightMap_));
  // Remembered after the write, so a write that throws leaves the old name for the next dialog.
  heightMapFile_ = path;
  host_.setMitteilung("Höhenkarte gespeichert: " + fileNamePart(path));
}

void TMorvel::MenuKarteLadenClick() {
  const std::optional<std::string> path = host_.runHeightMapDialog(false, heightMapFile_);
  if (!path) return;
  const std::vector<unsigned char> bytes = readFileBytes(*path);
  const HeightMapReading reading = readHeightMapText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!reading.map) {
    host_.messageBox("Keine lesbare Höhenkarte: " + *path + " (" + reading.error + ")");
    return;
  }
  const GcodeSettingsResult gcode = readGcodeSettings(IniFile::load(iniPath_));
  if (!gcode.settings) {
    host_.messageBox(gcode.error);
    return;
  }
  const JobGeometry geometry = gcodeGeometry(buffer_, *gcode.settings);
  const WorkArea area = reading.map->grid().area();
  // Without a job there is nothing to cover, and any readable map is taken.
  if (geometry.worked && !covers(area, *geometry.worked)) {
    host_.messageBox("Die Höhenkarte " + fileNamePart(*path) +
                     " deckt den Auftrag nicht ab: Karte " + areaText(area) + ", Auftrag " +
                     areaText(*geometry.worked) + "; nicht geladen");
    return;
  }
  // Reached after every check, so a refused file leaves the held map in place.
  takeHeightMap(reading.map, gcode.settings->flipY);
  heightMapFile_ = *path;
  host_.setMitteilung(heightMapSummaryText(*heightMap_) + " (geladen: " + fileNamePart(*path) +
                      ")");
}

void TMorvel::MenuMaschineClick() {
  host_.showMachineWindow();
}

}  // namespace talvoren
