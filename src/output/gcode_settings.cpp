#include "output/gcode_settings.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "GCODE";

// The values a key accepts: from least to most, either end itself included or not; a switch
// takes its two ends alone.
struct Range {
  double least;
  bool leastIncluded;
  double most;
  bool mostIncluded;
  const char* text;  // as the message names it
  bool endsOnly = false;

  bool holds(double v) const {
    if (endsOnly) return v == least || v == most;
    return (leastIncluded ? v >= least : v > least) && (mostIncluded ? v <= most : v < most);
  }
};

// Far enough for any small mill, and near enough that every coordinate, feed and speed the
// writer makes stays a plain number of a few digits.
constexpr Range kHeight{0, false, 100, true, "Millimeter über der Oberfläche, > 0 und <= 100"};
constexpr Range kDepth{-10, true, 0, false, "Millimeter unter der Oberfläche, >= -10 und < 0"};
constexpr Range kFeed{0, false, 20000, true, "mm/min, > 0 und <= 20000"};
constexpr Range kSpeed{0, true, 100000, true, "U/min, 0 bis 100000"};
constexpr Range kFlip{0, true, 1, true, "0 oder 1", true};
constexpr Range kScale{0.0001, true, 10, true, "Millimeter je Plottereinheit, 0,0001 bis 10"};

// Reads one key into value; false (and error set) when it is there but unusable.
bool readKey(const IniFile& ini, const char* key, double& value, const Range& range,
             std::string& error) {
  const std::string text = ini.readString(kSection, key, "");
  if (text.empty()) return true;
  const std::optional<double> parsed = parseIniDecimal(text);
  if (!parsed || !range.holds(*parsed)) {
    error = std::string("Ungültige Einstellung ") + key + " = " + text + " (" + range.text + ")";
    return false;
  }
  value = *parsed;
  return true;
}

}  // namespace

GcodeSettingsResult readGcodeSettings(const IniFile& ini) {
  GcodeSettings s;
  std::string error;
  double flip = s.flipY ? 1 : 0;
  const bool ok = readKey(ini, "SICHERE_HOEHE", s.safeHeight, kHeight, error) &&
                  readKey(ini, "FRAESTIEFE", s.millDepth, kDepth, error) &&
                  readKey(ini, "BOHRTIEFE", s.drillDepth, kDepth, error) &&
                  readKey(ini, "VORSCHUB", s.feed, kFeed, error) &&
                  readKey(ini, "EINTAUCHVORSCHUB", s.plungeFeed, kFeed, error) &&
                  readKey(ini, "DREHZAHL", s.spindleSpeed, kSpeed, error) &&
                  readKey(ini, "EILGANG", s.rapidFeed, kFeed, error) &&
                  readKey(ini, "Y_SPIEGELN", flip, kFlip, error);
  if (!ok) return {std::nullopt, error};
  s.flipY = flip == 1;
  return {s, {}};
}

MmPerUnitResult readMmPerUnit(const IniFile& ini) {
  MmPerUnitResult result;
  double value = result.mmPerUnit;
  if (readKey(ini, "MM_PRO_EINHEIT", value, kScale, result.error)) result.mmPerUnit = value;
  return result;
}

}  // namespace talvoren
