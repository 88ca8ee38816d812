#pragma once

#include <cstdint>
#include <string_view>

#include "platform/progress.h"

namespace talvoren {

// A step or divisor of 0 cannot work: shows "Ungültige Einstellung KEY = 0" (KEY as the INI file
// names it) and returns false; true for any other value.
bool settingUsable(Progress& progress, std::string_view key, int value);

}  // namespace talvoren
