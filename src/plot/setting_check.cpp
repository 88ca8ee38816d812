/*
 * Rejects only zero, so negative values pass; the user has been told before false is returned.
 */
#include "plot/setting_check.h"

#include <string>

namespace talvoren {

bool settingUsable(Progress& progress, std::string_view key, int value) {
  if (value != 0) return true;
  progress.messageBox("Ungültige Einstellung " + std::string(key) + " = " + std::to_string(value));
  return false;
}

}  // namespace talvoren
