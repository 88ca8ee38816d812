#include "app/isolation_settings.h"
#include "app/morvel.h"
#include "output/gcode_settings.h"
#include "plot/setting_check.h"
#include "vector/drill_search.h"
#include "vector/inline_vectorizer.h"
#include "vector/isolation.h"
#include "vector/outline_vectorizer.h"

namespace talvoren {

void TMorvel::MenuBMPBohrsuchenClick() {
  ScanImg(host_, buffer_, picture_, settings_);
}

void TMorvel::MenuBMPOutLineVektClick() {
  ScanOutLine(host_, buffer_, picture_, settings_);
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
  if (!settingUsable(host_, "PIXPROMM", settings_.PixProMM)) return;
  isolation.settings->pixelsPerMm = settings_.PixProMM;
  isolation.settings->machineYUp = gcode.settings->flipY;
  ScanIsolation(host_, buffer_, picture_, settings_, *isolation.settings);
}

void TMorvel::MenuBMPInLineVektClick() {
  ScanInLine(host_, buffer_, picture_, settings_);
}

}  // namespace talvoren
