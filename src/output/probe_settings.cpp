/*
 * Reads the probing section of the INI file into one ProbeSettings, and writes the part that
 * describes a map's probing back as words. Each number goes through readKey with the range it must
 * keep. The reads are chained with &&, so the first unusable key ends the reading and its message
 * is the one returned. The caller gets complete settings or none.
 */
#include "output/probe_settings.h"

#include "output/gcode_writer.h"
#include "output/setting_range.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "HOEHENKARTE";

// The flag after each bound tells whether the bound itself is allowed: kHeight takes 100 but not
// 0. planProbing divides by the grid spacing and probingSeconds by the feeds, so those ranges must
// keep zero out.
constexpr SettingRange kGrid{1, true, 100, true, "Millimeter, 1 bis 100"};
constexpr SettingRange kMargin{0, true, 50, true, "Millimeter, 0 bis 50"};
constexpr SettingRange kHeight{0, false, 100, true,
                               "Millimeter über dem Nullpunkt, > 0 und <= 100"};
constexpr SettingRange kDeepest{-20, true, 0, false,
                                "Millimeter unter dem Nullpunkt, >= -20 und < 0"};
constexpr SettingRange kFeed{0, false, 5000, true, "mm/min, > 0 und <= 5000"};
constexpr SettingRange kLength{0, false, 10, true, "Millimeter, > 0 und <= 10"};
constexpr SettingRange kPiece{0, false, 100, true, "Millimeter, > 0 und <= 100"};
constexpr SettingRange kRepeats{1, true, 10, true, "ganze Zahl, 1 bis 10", false, true};
constexpr SettingRange kSwitch{0, true, 1, true, "0 oder 1", true};
constexpr SettingRange kPosition{-10000, true, 10000, true, "Millimeter, -10000 bis 10000"};

bool readKey(const IniFile& ini, const char* key, double& value, const SettingRange& range,
             std::string& error) {
  return readRangedSetting(ini, kSection, key, value, range, error);
}

// Tells a written key from a missing one, which the number alone cannot: 0 is a valid WECHSEL_X
// and a valid switch.
bool given(const IniFile& ini, const char* key) {
  return !ini.readString(kSection, key, "").empty();
}

bool readMotion(const IniFile& ini, ProbeMotion& m, std::string& error) {
  // readKey fills a double, so the count passes through one; kRepeats asks for a whole number from
  // 1 to 10, which the cast below keeps exactly.
  double repeats = m.repeats;
  const bool ok = readKey(ini, "SICHER_MM", m.travelHeight, kHeight, error) &&
                  readKey(ini, "TIEFE_MM", m.deepest, kDeepest, error) &&
                  readKey(ini, "SUCHEN_VORSCHUB", m.seekFeed, kFeed, error) &&
                  readKey(ini, "TASTEN_VORSCHUB", m.touchFeed, kFeed, error) &&
                  readKey(ini, "RUECKZUG_MM", m.retract, kLength, error) &&
                  readKey(ini, "WIEDERHOLEN", repeats, kRepeats, error);
  m.repeats = static_cast<int>(repeats);
  return ok;
}

// WECHSEL_X and WECHSEL_Y: both or neither.
bool readChangePosition(const IniFile& ini, std::optional<WorkPoint>& position,
                        std::string& error) {
  WorkPoint p;
  if (!readKey(ini, "WECHSEL_X", p.x, kPosition, error) ||
      !readKey(ini, "WECHSEL_Y", p.y, kPosition, error))
    return false;
  // Both numbers have passed their range by now; what remains is the pairing, and position is set
  // only when both keys are given.
  const bool x = given(ini, "WECHSEL_X");
  if (x != given(ini, "WECHSEL_Y")) {
    error = "WECHSEL_X und WECHSEL_Y in [HOEHENKARTE] gehören zusammen: beide angeben oder keinen";
    return false;
  }
  if (x) position = p;
  return true;
}

// A switch of the section: its value, or nullopt when it is missing.
bool readSwitch(const IniFile& ini, const char* key, std::optional<bool>& value,
                std::string& error) {
  double v = 0;
  if (!readKey(ini, key, v, kSwitch, error)) return false;
  if (given(ini, key)) value = v == 1;
  return true;
}

}  // namespace

ProbeSettingsResult readProbeSettings(const IniFile& ini) {
  ProbeSettings s;
  std::string error;
  std::optional<bool> setZero;
  bool ok = readKey(ini, "RASTER_MM", s.gridMm, kGrid, error) &&
            readKey(ini, "RAND_MM", s.marginMm, kMargin, error) &&
            readMotion(ini, s.motion, error) &&
            readKey(ini, "MAX_SPRUNG_MM", s.largestStepMm, kLength, error);
  // A quarter of the grid just read is the starting value, 5 mm for a grid of 20, so this line
  // must stay between the reading of RASTER_MM and that of TEILSTUECK_MM.
  s.pieceMm = s.gridMm / 4;
  ok = ok && readKey(ini, "TEILSTUECK_MM", s.pieceMm, kPiece, error) &&
       readSwitch(ini, "NULL_SETZEN", setZero, error) &&
       readChangePosition(ini, s.changePosition, error) &&
       readSwitch(ini, "NACHMESSEN", s.reprobe, error);
  if (!ok) return {std::nullopt, error};
  // A missing NULL_SETZEN counts as true, while s.reprobe stays optional because unset has a
  // meaning of its own there.
  s.setZero = setZero.value_or(true);
  return {s, {}};
}

// Leaves out TEILSTUECK_MM, the change position and NACHMESSEN, which concern levelled moves and
// drill changes.
std::string probeSettingsWords(const ProbeSettings& s) {
  const ProbeMotion& m = s.motion;
  return "RASTER_MM=" + gcodeNumber(s.gridMm) + " RAND_MM=" + gcodeNumber(s.marginMm) +
         " SICHER_MM=" + gcodeNumber(m.travelHeight) + " TIEFE_MM=" + gcodeNumber(m.deepest) +
         " SUCHEN_VORSCHUB=" + gcodeNumber(m.seekFeed) +
         " TASTEN_VORSCHUB=" + gcodeNumber(m.touchFeed) + " RUECKZUG_MM=" + gcodeNumber(m.retract) +
         " WIEDERHOLEN=" + std::to_string(m.repeats) +
         " MAX_SPRUNG_MM=" + gcodeNumber(s.largestStepMm) +
         " NULL_SETZEN=" + (s.setZero ? "1" : "0");
}

}  // namespace talvoren
