/*
 * Parses one INI text and stores the number only once it passes its range, so a rejected key
 * leaves value untouched.
 */
#include "output/setting_range.h"

namespace talvoren {

bool readRangedSetting(const IniFile& ini, const char* section, const char* key, double& value,
                       const SettingRange& range, std::string& error) {
  const std::string text = ini.readString(section, key, "");
  // Present but empty counts as missing: success.
  if (text.empty()) return true;
  const std::optional<double> parsed = parseIniDecimal(text);
  if (!parsed || !range.holds(*parsed)) {
    error = std::string("Ungültige Einstellung ") + key + " = " + text + " (" + range.text + ")";
    return false;
  }
  value = *parsed;
  return true;
}

}  // namespace talvoren
