#include <cmath>
#include <optional>

#include "app/isolation_settings.h"
#include "app/morvel.h"
#include "app/v_bit.h"
#include "output/gcode_settings.h"
#include "plot/setting_check.h"
#include "vector/drill_search.h"
#include "vector/inline_vectorizer.h"
#include "vector/isolation.h"
#include "vector/outline_vectorizer.h"

namespace talvoren {

namespace {

// Pixels per mm: the picture's own resolution, else PIXPROMM. The distances are measured in
// square pixels, so a picture whose two resolutions differ is refused.
std::optional<double> isolationScale(Host& host, const Picture& picture,
                                     const ConvertSettings& settings) {
  const std::optional<Resolution>& r = picture.resolution();
  if (!r) {
    if (!settingUsable(host, "PIXPROMM", settings.PixProMM)) return std::nullopt;
    return settings.PixProMM;
  }
  if (std::fabs(r->xPerMm - r->yPerMm) > 0.005 * r->xPerMm) {
    host.messageBox("Isolieren braucht quadratische Bildpunkte: das Bild hat " +
                    std::to_string(std::lround(r->xPerMm * 25.4)) + " x " +
                    std::to_string(std::lround(r->yPerMm * 25.4)) + " dpi");
    return std::nullopt;
  }
  return r->xPerMm;
}

}  // namespace

void TMorvel::MenuBMPBohrsuchenClick() {
  ScanImg(host_, buffer_, picture(), settings_);
}

void TMorvel::MenuBMPOutLineVektClick() {
  ScanOutLine(host_, buffer_, picture(), settings_);
}

// The settings are read at each run, so that a changed tool needs no restart. The passes turn
// the way the G-code will have them: its Y convention decides which side is the right one.
void TMorvel::MenuBMPIsolierenClick() {
  const IniFile ini = IniFile::load(iniPath_);
  IsolationSettingsResult isolation = readIsolationSettings(ini);
  if (!isolation.settings) {
    host_.messageBox(isolation.error);
    return;
  }
  const GcodeSettingsResult gcode = readGcodeSettings(ini);
  if (!gcode.settings) {
    host_.messageBox(gcode.error);
    return;
  }
  // A V-bit's width follows from the depth the G-code mills at.
  if (isolation.vBit) {
    const VBitWidth width =
        vBitWidthAt(*isolation.vBit, gcode.settings->millDepth, isolation.statedToolMm);
    if (!width.widthMm) {
      host_.messageBox(width.error);
      return;
    }
    isolation.settings->toolMm = *width.widthMm;
  }
  const std::optional<double> pixelsPerMm = isolationScale(host_, picture(), settings_);
  if (!pixelsPerMm) return;
  isolation.settings->pixelsPerMm = *pixelsPerMm;
  isolation.settings->machineYUp = gcode.settings->flipY;
  const std::uint64_t before = buffer_.revision();
  ScanIsolation(host_, buffer_, picture(), settings_, *isolation.settings);
  // A job was made: the status says which width it was made for.
  if (isolation.vBit && buffer_.revision() != before)
    host_.setMitteilung("Isolieren beendet, " + vBitText(*isolation.vBit, gcode.settings->millDepth,
                                                         isolation.settings->toolMm));
}

void TMorvel::MenuBMPInLineVektClick() {
  ScanInLine(host_, buffer_, picture(), settings_);
}

}  // namespace talvoren
