#pragma once

#include <optional>
#include <string>

#include "platform/ini_file.h"
#include "vector/isolation.h"

namespace talvoren {

// The tool and its passes from section "ISOLATION", read at each run of the command; or the
// German message that names the first unusable key.
struct IsolationSettingsResult {
  std::optional<IsolationSettings> settings;
  std::string error;
};
IsolationSettingsResult readIsolationSettings(const IniFile& ini);

}  // namespace talvoren
