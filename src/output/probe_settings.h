#pragma once

#include <optional>
#include <string>

#include "output/height_map.h"
#include "platform/ini_file.h"

namespace talvoren {

// How one point is probed: up to the travel height, across to the point, down at the seek feed
// until the probe touches, back up by the retract, down again at the touch feed (as often as
// repeats asks; the touches are averaged). Heights are work Z in mm.
struct ProbeMotion {
  double travelHeight = 2;  // "SICHER_MM", above the work zero
  double deepest = -3;      // "TIEFE_MM", the lowest the seek goes
  double seekFeed = 100;    // "SUCHEN_VORSCHUB", mm/min
  double touchFeed = 20;    // "TASTEN_VORSCHUB", mm/min: the machine coasts less past the contact
  double retract = 0.5;     // "RUECKZUG_MM", above the contact
  int repeats = 1;          // "WIEDERHOLEN"
};

// Section "HOEHENKARTE" of the INI file, read at each probing and each transmission to GRBL.
struct ProbeSettings {
  ProbeMotion motion;
  double gridMm = 10;          // "RASTER_MM": the widest spacing of the grid's nodes
  double marginMm = 2;         // "RAND_MM": the grid reaches this far beyond the job
  double largestStepMm = 0.5;  // "MAX_SPRUNG_MM": the most two neighbouring nodes may differ
  double pieceMm = 2.5;        // "TEILSTUECK_MM": the longest piece of a levelled move
  bool setZero = true;         // "NULL_SETZEN": the reference point's contact is the work Z zero
  // "WECHSEL_X", "WECHSEL_Y": where the tool goes for a drill change; unset: where it is.
  std::optional<WorkPoint> changePosition;
  // "NACHMESSEN": probe at the reference point after a drill change and set the zero there
  // again; unset, it does so while a height map is held.
  std::optional<bool> reprobe;
};

// The settings, or the German message that names the first unusable key.
struct ProbeSettingsResult {
  std::optional<ProbeSettings> settings;
  std::string error;
};
ProbeSettingsResult readProbeSettings(const IniFile& ini);

// The settings a map was probed with, as the map's file keeps them: "RASTER_MM=10 RAND_MM=2 ...".
std::string probeSettingsWords(const ProbeSettings& settings);

}  // namespace talvoren
