/*
 * Reads the end mill, its passes and tabs from AUSSCHNEIDEN and the bit set from BOHREN, checking
 * each value against its range. Both readers start from default settings and pass them through a
 * SectionReader, whose chained calls each handle one key and keep the first error. The drill
 * settings also need the cut-out settings, which the caller reads beforehand and hands in.
 */
#include "app/cutout_settings.h"

#include <algorithm>

namespace talvoren {

namespace {

std::string invalid(const char* section, const std::string& key, const std::string& text,
                    const std::string& rule) {
  return "Ungültige Einstellung " + key + " = " + text + " in [" + section + "] (" + rule + ")";
}

// One key of a section; a missing key keeps its value, an unusable one sets the error.
class SectionReader {
 public:
  // Keeps a reference to ini and the bare section pointer, so both must outlive the reader.
  SectionReader(const IniFile& ini, const char* section) : ini_(ini), section_(section) {}

  // A decimal with '.' or ',' as its decimal sign, from low to high (low itself only when
  // lowIncluded).
  SectionReader& decimal(const char* key, double& value, double low, bool lowIncluded, double high,
                         const std::string& rule) {
    const std::string text = ini_.readString(section_, key, "");
    // After an error the later calls in the chain change nothing, so the message names the first
    // unusable key in the order of the calls.
    if (!error_.empty() || text.empty()) return *this;
    const std::optional<double> parsed = parseIniDecimal(text);
    if (!parsed || *parsed > high || *parsed < low || (!lowIncluded && *parsed == low)) {
      error_ = invalid(section_, key, text, rule);
    } else {
      value = *parsed;
    }
    return *this;
  }
  SectionReader& integer(const char* key, int& value, int low, int high) {
    const std::string text = ini_.readString(section_, key, "");
    if (!error_.empty() || text.empty()) return *this;
    long long parsed = 0;
    // The range is checked on the long long, before the cast, so a number too large for int is
    // refused rather than cut short.
    if (!parseIniInteger(text, parsed) || parsed < low || parsed > high) {
      error_ = invalid(section_, key, text,
                       "ganze Zahl von " + std::to_string(low) + " bis " + std::to_string(high));
    } else {
      value = static_cast<int>(parsed);
    }
    return *this;
  }
  // Sizes separated by ';', each a decimal of more than 0 and at most high.
  SectionReader& sizes(const char* key, std::vector<double>& values, double high) {
    const std::string text = ini_.readString(section_, key, "");
    if (!error_.empty() || text.empty()) return *this;
    // Collected apart from values, so a bad entry leaves the old list whole and a good list
    // replaces it instead of adding to it.
    std::vector<double> read;
    // "0,8;1,0" is read from 0 to 3 and from 4 to 7, then from is 8 and the loop ends. The <= lets
    // a trailing ';' yield one more, empty piece, which is checked like the others.
    for (std::size_t from = 0; from <= text.size();) {
      const std::size_t to = std::min(text.find(';', from), text.size());
      const std::optional<double> size = parseIniDecimal(text.substr(from, to - from));
      if (!size || *size <= 0 || *size > high) {
        error_ = invalid(section_, key, text,
                         "Millimeter durch ; getrennt, jeder > 0 und <= " +
                             std::to_string(static_cast<int>(high)));
        return *this;
      }
      read.push_back(*size);
      from = to + 1;
    }
    values = read;
    return *this;
  }
  // For rules that span several keys; an earlier error wins over this one.
  SectionReader& fail(bool failed, const std::string& message) {
    if (error_.empty() && failed) error_ = message;
    return *this;
  }
  const std::string& error() const { return error_; }

 private:
  const IniFile& ini_;
  const char* section_;
  std::string error_;
};

}  // namespace

CutoutSettingsResult readCutoutSettings(const IniFile& ini) {
  CutoutSettings s;
  // Zero stands for "not given": the range below excludes it, so VORSCHUB can never set it and
  // s.feed keeps its default.
  double feed = 0;
  SectionReader r(ini, "AUSSCHNEIDEN");
  // The tab check must stay last. Since C++17 the calls before it finish before its argument is
  // evaluated, so it compares the values just read, or the default where a key is missing. A tab
  // as high as the cut is deep is refused too.
  r.decimal("WERKZEUG_MM", s.toolMm, 0, false, 10, "Millimeter, > 0 und <= 10")
      .decimal("TIEFE_MM", s.depthMm, 0, false, 20, "Millimeter, > 0 und <= 20")
      .decimal("ZUSTELLUNG_MM", s.stepMm, 0, false, 20, "Millimeter, > 0 und <= 20")
      .integer("STEGE", s.tabs, 0, 20)
      .decimal("STEG_BREITE_MM", s.tabWidthMm, 0, false, 50, "Millimeter, > 0 und <= 50")
      .decimal("STEG_HOEHE_MM", s.tabHeightMm, 0, true, 20, "Millimeter, >= 0")
      .decimal("VORSCHUB", feed, 0, false, 100000, "mm/min, > 0")
      .fail(s.tabHeightMm >= s.depthMm,
            "Ungültige Einstellung STEG_HOEHE_MM in [AUSSCHNEIDEN]: ein Steg muss niedriger als "
            "TIEFE_MM sein");
  if (!r.error().empty()) return {std::nullopt, r.error()};
  if (feed > 0) s.feed = MmPerMinute{feed};
  return {s, {}};
}

DrillBitSettingsResult readDrillBitSettings(const IniFile& ini, const CutoutSettings& cutout) {
  DrillBitSettings s;
  // Holes made with the end mill use the cut-out's tool, depth, step and feed; BOHREN supplies
  // just the bits and their tolerance.
  s.endMillMm = cutout.toolMm;
  s.depthMm = cutout.depthMm;
  s.stepMm = cutout.stepMm;
  s.feed = cutout.feed;
  SectionReader r(ini, "BOHREN");
  r.sizes("BOHRER_MM", s.bitsMm, 10)
      .decimal("BOHRER_TOLERANZ_MM", s.toleranceMm, 0, true, 1, "Millimeter, 0 bis 1");
  if (!r.error().empty()) return {std::nullopt, r.error()};
  return {s, {}};
}

// Asks only whether the key has text. A list that cannot be used still counts here and is refused
// later by readDrillBitSettings.
bool hasBitSet(const IniFile& ini) {
  return !ini.readString("BOHREN", "BOHRER_MM", "").empty();
}

}  // namespace talvoren
