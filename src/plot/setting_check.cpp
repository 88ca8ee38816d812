/*
 * Refuses a zero setting with a message box, so that a caller can return before writing any entry.
 */
#include "plot/setting_check.h"

#include <string>

namespace talvoren {

bool settingUsable(Host& host, std::string_view key, std::uint16_t value) {
  if (value != 0) return true;
  host.messageBox("Ungültige Einstellung " + std::string(key) + " = " + std::to_string(value));
  return false;
}

}  // namespace talvoren
