#pragma once

#include <optional>
#include <string>

#include "platform/ini_file.h"
#include "plot/job_scale.h"

namespace talvoren {

// How a job becomes G-code: section "GCODE" of the INI file, read each time a file is written.
// Heights and depths are Z in millimetres above the board's surface.
struct GcodeSettings {
  double safeHeight = 3.0;      // "SICHERE_HOEHE": travel height, above the surface
  double millDepth = -0.1;      // "FRAESTIEFE": Z while milling, below the surface
  double drillDepth = -1.8;     // "BOHRTIEFE": Z at the bottom of a hole, below the surface
  double feed = 200.0;          // "VORSCHUB": mm/min while cutting
  double plungeFeed = 60.0;     // "EINTAUCHVORSCHUB": mm/min while going down
  double spindleSpeed = 10000;  // "DREHZAHL": rev/min; 0 leaves the spindle to the operator
  bool flipY = true;            // "Y_SPIEGELN": 1 writes Y = -y, so the board lies as on screen
  double rapidFeed = 1000;      // "EILGANG": mm/min of rapid moves, for the estimated time only
};

// The settings, or the German message that names the first unusable key.
struct GcodeSettingsResult {
  std::optional<GcodeSettings> settings;
  std::string error;
};
GcodeSettingsResult readGcodeSettings(const IniFile& ini);

// "MM_PRO_EINHEIT" of section "GCODE": the millimetres of one plot unit, which every job's
// scale takes (JobScale::kDefaultMmPerUnit when the key is missing); or, with the default, the
// German message that names an unusable value.
struct MmPerUnitResult {
  double mmPerUnit = JobScale::kDefaultMmPerUnit;
  std::string error;
};
MmPerUnitResult readMmPerUnit(const IniFile& ini);

}  // namespace talvoren
