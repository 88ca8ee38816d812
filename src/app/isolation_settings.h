#pragma once

#include <optional>
#include <string>

#include "app/v_bit.h"
#include "output/gcode_settings.h"
#include "platform/ini_file.h"
#include "vector/isolation.h"

namespace talvoren {

// The tool and its passes from section "ISOLATION", read at each run of the command; or the
// German message that names the first unusable key.
struct IsolationSettingsResult {
  std::optional<IsolationSettings> settings;
  std::string error;
  // WERKZEUG=V: the width comes from the bit and the milling depth (see v_bit.h), and
  // WERKZEUG_MM, when it is given as well, must agree with it.
  std::optional<VBit> vBit = std::nullopt;
  std::optional<double> statedToolMm = std::nullopt;
};
IsolationSettingsResult readIsolationSettings(const IniFile& ini);

// The isolation as the G-code will mill it: the settings read, a V-bit's width at the depth the
// G-code mills at, the passes turned the way its Y convention has them and the costs of the steps
// between cuts by its feeds; or the German message that names what cannot work.
IsolationSettingsResult isolationForMilling(const IniFile& ini, const GcodeSettings& gcode);

// The widest tool isolation takes, in mm.
inline constexpr double kMaxIsolationToolMm = 10;

}  // namespace talvoren
