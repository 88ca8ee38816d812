#pragma once

#include <optional>
#include <string>

#include "platform/ini_file.h"
#include "vector/bit_drill_job.h"
#include "vector/cutout.h"

namespace talvoren {

// The end mill, its passes and the tabs from section "AUSSCHNEIDEN", read at each run of the
// cut-out and of a drill job; or the German message that names the first unusable key.
struct CutoutSettingsResult {
  std::optional<CutoutSettings> settings;
  std::string error;
};
CutoutSettingsResult readCutoutSettings(const IniFile& ini);

// The bit set from section "BOHREN" ("BOHRER_MM", sizes separated by ';'; "BOHRER_TOLERANZ_MM")
// with the end mill of the cut-out; or the German message that names the first unusable key.
struct DrillBitSettingsResult {
  std::optional<DrillBitSettings> settings;
  std::string error;
};
DrillBitSettingsResult readDrillBitSettings(const IniFile& ini, const CutoutSettings& cutout);

// True when [BOHREN] names the bits the user owns: opening a drill file then makes the drill job
// with them.
bool hasBitSet(const IniFile& ini);

}  // namespace talvoren
