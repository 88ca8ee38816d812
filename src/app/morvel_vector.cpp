#include <cmath>
#include <optional>

#include "app/isolation_settings.h"
#include "app/morvel.h"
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

// Out-Line runs the tool's centre along the edge of the dark areas; on a copper layer that takes
// half the tool's width off every track, so the user is pointed to the isolation.
void TMorvel::MenuBMPOutLineVektClick() {
  ScanOutLine(host_, buffer_, picture(), settings_);
  if (pictureIsLayer_)
    host_.noticeBox(
        "Out-Line fährt die Mitte des Werkzeugs auf der Kante des Kupfers, ohne seinen Radius: "
        "es nimmt von jeder Leiterbahn und jedem Lötauge die halbe Werkzeugbreite weg. Für "
        "Kupferlagen Konvert > Isolieren verwenden.");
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
  const std::optional<double> pixelsPerMm = isolationScale(host_, picture(), settings_);
  if (!pixelsPerMm) return;
  isolation.settings->pixelsPerMm = *pixelsPerMm;
  isolation.settings->machineYUp = gcode.settings->flipY;
  ScanIsolation(host_, buffer_, picture(), settings_, *isolation.settings);
}

void TMorvel::MenuBMPInLineVektClick() {
  ScanInLine(host_, buffer_, picture(), settings_);
}

}  // namespace talvoren
