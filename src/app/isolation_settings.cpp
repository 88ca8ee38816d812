/*
 * Reads the isolation tool and its passes from the INI file and fits them to the G-code that will
 * mill them. Small readers, one for each kind of value, share a convention: true with the target
 * set or left at its default, or false with the German message filled in. readIsolationSettings
 * chains them and stops at the first failure. isolationForMilling builds on its result and adds
 * what depends on the G-code settings, so milling needs the second function and not just the
 * first.
 */
#include "app/isolation_settings.h"

#include "output/gcode_writer.h"
#include "platform/text_encoding.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "ISOLATION";
constexpr int kMaxPasses = 20;

std::string invalid(const std::string& key, const std::string& text, const std::string& rule) {
  return "Ungültige Einstellung " + key + " = " + text + " (" + rule + ")";
}

// A decimal with '.' or ',' as its decimal sign, accepted by valid; a missing key keeps value.
bool readDecimal(const IniFile& ini, const std::string& key, double& value, bool (*valid)(double),
                 const std::string& rule, std::string& error) {
  const std::string text = ini.readString(kSection, key, "");
  if (text.empty()) return true;
  const std::optional<double> parsed = parseIniDecimal(text);
  // The target is written only after both tests pass, so a refused text never leaves a half-valid
  // value behind. valid is a plain function pointer: the lambdas given to it cannot capture
  // anything.
  if (!parsed || !valid(*parsed)) {
    error = invalid(key, text, rule);
    return false;
  }
  value = *parsed;
  return true;
}

bool readPasses(const IniFile& ini, int& passes, std::string& error) {
  const std::string text = ini.readString(kSection, "DURCHGAENGE", "");
  if (text.empty()) return true;
  long long value = 0;
  // Tested as long long, before the cast to int, so an oversized number is refused and not cut
  // down to one within 1 to 20.
  if (!parseIniInteger(text, value) || value < 1 || value > kMaxPasses) {
    error = invalid("DURCHGAENGE", text, "1 bis " + std::to_string(kMaxPasses));
    return false;
  }
  passes = static_cast<int>(value);
  return true;
}

// One of two words, in any case: first sets value, second clears it; a missing key keeps it.
bool readChoice(const IniFile& ini, const std::string& key, const std::string& first,
                const std::string& second, bool& value, std::string& error) {
  const std::string text = ini.readString(kSection, key, "");
  if (text.empty()) return true;
  // Only the INI text is turned to capitals, so callers must pass both words in capitals. For
  // RICHTUNG, "gegenlauf" becomes "GEGENLAUF", the second word, and clears climb.
  const std::string word = asciiUpperCase(text);
  if (word != first && word != second) {
    error = invalid(key, text, first + " oder " + second);
    return false;
  }
  value = word == first;
  return true;
}

// WERKZEUG=V and the bit's VWINKEL and VSPITZE_MM; without WERKZEUG the two are not read.
bool readVBit(const IniFile& ini, std::optional<VBit>& vBit, std::string& error) {
  const std::string tool = ini.readString(kSection, "WERKZEUG", "");
  if (tool.empty()) return true;
  if (asciiUpperCase(tool) != "V") {
    error = invalid("WERKZEUG", tool, "V für einen V-Stichel; ohne den Schlüssel gilt WERKZEUG_MM");
    return false;
  }
  // Filled apart from the result, so vBit stays empty unless both values pass. A missing VWINKEL
  // or VSPITZE_MM keeps VBit's own default.
  VBit bit;
  if (!readDecimal(
          ini, "VWINKEL", bit.angleDegrees, [](double v) { return v > 0 && v < 180; },
          "Grad, > 0 und < 180", error) ||
      !readDecimal(
          ini, "VSPITZE_MM", bit.tipMm, [](double v) { return v > 0 && v <= 1; },
          "Millimeter, > 0 und <= 1", error))
    return false;
  vBit = bit;
  return true;
}

}  // namespace

IsolationSettingsResult readIsolationSettings(const IniFile& ini) {
  IsolationSettings s;
  std::string error;
  std::optional<VBit> vBit;
  // The && chain calls the readers in this order and skips the rest after a failure, so error
  // holds the message for the first bad key. The limits in the messages are written out: "<= 10"
  // has to follow kMaxIsolationToolMm.
  const bool ok =
      readDecimal(
          ini, "WERKZEUG_MM", s.toolMm, [](double v) { return v > 0 && v <= kMaxIsolationToolMm; },
          "Millimeter, > 0 und <= 10", error) &&
      readPasses(ini, s.passes, error) &&
      readDecimal(
          ini, "UEBERLAPPUNG", s.overlap, [](double v) { return v >= 0 && v <= 0.9; },
          "Anteil, 0 bis 0,9", error) &&
      readChoice(ini, "RICHTUNG", "GLEICHLAUF", "GEGENLAUF", s.climb, error) &&
      readChoice(ini, "ENGSTELLEN", "TRENNEN", "MELDEN", s.separateNarrow, error) &&
      readVBit(ini, vBit, error);
  if (!ok) return {std::nullopt, error};
  // toolMm holds a default when the key is missing, so its value alone cannot tell whether the
  // user gave one. Asking for the key again keeps that default from being held against the V-bit's
  // width.
  std::optional<double> statedToolMm;
  if (!ini.readString(kSection, "WERKZEUG_MM", "").empty()) statedToolMm = s.toolMm;
  return {s, {}, vBit, statedToolMm};
}

IsolationSettingsResult isolationForMilling(const IniFile& ini, const GcodeSettings& gcode) {
  IsolationSettingsResult isolation = readIsolationSettings(ini);
  if (!isolation.settings) return isolation;
  if (isolation.vBit) {
    // The width follows from the milling depth, so it can only be worked out here, where the
    // G-code settings are known. It replaces toolMm, whether that was read or a default.
    const VBitWidth width = vBitWidthAt(*isolation.vBit, gcode.millDepth, isolation.statedToolMm);
    if (!width.widthMm) return {std::nullopt, width.error};
    isolation.settings->toolMm = *width.widthMm;
  }
  isolation.settings->machineYUp = gcode.flipY;
  // Turns feeds per minute into seconds per unit of length: a feed of 300 costs 0.2 s. Both feeds
  // must be above zero, or the cost would be infinite.
  isolation.settings->steps =
      StepCosts{60 / gcode.feed, 60 / gcode.rapidFeed, plungeSeconds(gcode, gcode.millDepth)};
  return isolation;
}

}  // namespace talvoren
