#include "output/gcode_settings.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "GCODE";

// Reads one key into value; false (and error set) when it is there but unusable.
template <typename Valid>
bool readKey(const IniFile& ini, const char* key, double& value, Valid valid, const char* rule,
             std::string& error) {
  const std::string text = ini.readString(kSection, key, "");
  if (text.empty()) return true;
  const std::optional<double> parsed = parseIniDecimal(text);
  if (!parsed || !valid(*parsed)) {
    error = std::string("Ungültige Einstellung ") + key + " = " + text + " (" + rule + ")";
    return false;
  }
  value = *parsed;
  return true;
}

}  // namespace

GcodeSettingsResult readGcodeSettings(const IniFile& ini) {
  GcodeSettings s;
  std::string error;
  auto positive = [](double v) { return v > 0; };
  auto belowSurface = [](double v) { return v < 0; };
  auto notNegative = [](double v) { return v >= 0; };
  double flip = s.flipY ? 1 : 0;
  const bool ok =
      readKey(ini, "SICHERE_HOEHE", s.safeHeight, positive, "über der Oberfläche, > 0", error) &&
      readKey(ini, "FRAESTIEFE", s.millDepth, belowSurface, "unter der Oberfläche, < 0", error) &&
      readKey(ini, "BOHRTIEFE", s.drillDepth, belowSurface, "unter der Oberfläche, < 0", error) &&
      readKey(ini, "VORSCHUB", s.feed, positive, "> 0", error) &&
      readKey(ini, "EINTAUCHVORSCHUB", s.plungeFeed, positive, "> 0", error) &&
      readKey(ini, "DREHZAHL", s.spindleSpeed, notNegative, ">= 0", error) &&
      readKey(ini, "EILGANG", s.rapidFeed, positive, "> 0", error) &&
      readKey(
          ini, "Y_SPIEGELN", flip, [](double v) { return v == 0 || v == 1; }, "0 oder 1", error);
  if (!ok) return {std::nullopt, error};
  s.flipY = flip == 1;
  return {s, {}};
}

MmPerUnitResult readMmPerUnit(const IniFile& ini) {
  MmPerUnitResult result;
  double value = result.mmPerUnit;
  if (readKey(
          ini, "MM_PRO_EINHEIT", value, [](double v) { return v > 0; }, "> 0", result.error))
    result.mmPerUnit = value;
  return result;
}

}  // namespace talvoren
