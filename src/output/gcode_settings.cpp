/*
 * Turns the GCODE section of a loaded INI file into range-checked numbers for the G-code writer.
 * Both readers pass each key through one helper, starting from the default its struct holds. The
 * settings come back complete or not at all, while the scale keeps its default beside the error
 * text.
 */
#include "output/gcode_settings.h"

#include "output/setting_range.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "GCODE";

// Far enough for any small mill, and near enough that every coordinate, feed and speed the
// writer makes stays a plain number of a few digits.
constexpr SettingRange kHeight{0, false, 100, true,
                               "Millimeter über der Oberfläche, > 0 und <= 100"};
// The flag after each bound tells whether the bound itself is allowed: -10 passes, 0 does not.
constexpr SettingRange kDepth{-10, true, 0, false,
                              "Millimeter unter der Oberfläche, >= -10 und < 0"};
// Zero is excluded because the time estimate divides by the feeds.
constexpr SettingRange kFeed{0, false, 20000, true, "mm/min, > 0 und <= 20000"};
constexpr SettingRange kSpeed{0, true, 100000, true, "U/min, 0 bis 100000"};
constexpr SettingRange kFlip{0, true, 1, true, "0 oder 1", true};
constexpr SettingRange kScale{0.0001, true, 10, true,
                              "Millimeter je Plottereinheit, 0,0001 bis 10"};

bool readKey(const IniFile& ini, const char* key, double& value, const SettingRange& range,
             std::string& error) {
  return readRangedSetting(ini, kSection, key, value, range, error);
}

}  // namespace

GcodeSettingsResult readGcodeSettings(const IniFile& ini) {
  GcodeSettings s;
  std::string error;
  // The helper fills doubles, so the flag travels as 1 or 0.
  double flip = s.flipY ? 1 : 0;
  // The chain stops at the first failing key, so no later key can replace its message.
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
  // A failed read can only touch the local copy, never the default in the result.
  if (readKey(ini, "MM_PRO_EINHEIT", value, kScale, result.error)) result.mmPerUnit = value;
  return result;
}

}  // namespace talvoren
