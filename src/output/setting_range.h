#pragma once

#include <string>

#include "platform/ini_file.h"

namespace talvoren {

// The values a decimal setting accepts: from least to most, either end itself included or not;
// a switch takes its two ends alone, a count whole numbers alone.
struct SettingRange {
  double least;
  bool leastIncluded;
  double most;
  bool mostIncluded;
  const char* text;  // as the message names it
  bool endsOnly = false;
  bool whole = false;

  bool holds(double v) const {
    if (endsOnly) return v == least || v == most;
    if (whole && v != static_cast<double>(static_cast<long long>(v))) return false;
    return (leastIncluded ? v >= least : v > least) && (mostIncluded ? v <= most : v < most);
  }
};

// Reads one key of section into value (a decimal with '.' or ','); a missing key keeps value.
// False, with error set to "Ungültige Einstellung KEY = TEXT (RANGE)", when the key is there but
// unusable.
bool readRangedSetting(const IniFile& ini, const char* section, const char* key, double& value,
                       const SettingRange& range, std::string& error);

}  // namespace talvoren
