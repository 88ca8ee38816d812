#include <cmath>
#include <optional>

#include "app/isolation_settings.h"
#include "app/morvel.h"
#include "app/v_bit.h"
#include "output/gcode_settings.h"
#include "output/gcode_writer.h"
#include "plot/true_size.h"
#include "vector/drill_search.h"
#include "vector/inline_vectorizer.h"
#include "vector/isolation.h"
#include "vector/outline_vectorizer.h"

namespace talvoren {

namespace {

// The distances are measured in square pixels, so a picture whose two resolutions differ is
// refused.
bool squarePixels(Host& host, const Picture& picture) {
  const std::optional<Resolution>& r = picture.resolution();
  if (!r || std::fabs(r->xPerMm - r->yPerMm) <= 0.005 * r->xPerMm) return true;
  host.messageBox("Isolieren braucht quadratische Bildpunkte: das Bild hat " +
                  std::to_string(std::lround(r->xPerMm * 25.4)) + " x " +
                  std::to_string(std::lround(r->yPerMm * 25.4)) + " dpi");
  return false;
}

}  // namespace

void TMorvel::MenuBMPBohrsuchenClick() {
  ScanImg(host_, buffer_, picture(), settings_, jobScale());
}

// Out-Line runs the tool's centre along the edge of the dark areas; on a copper layer that takes
// half the tool's width off every track, so the user is pointed to the isolation.
void TMorvel::MenuBMPOutLineVektClick() {
  ScanOutLine(host_, buffer_, picture(), settings_, jobScale());
  if (!pictureLayer_.empty())
    host_.noticeBox(
        "Out-Line fährt die Mitte des Werkzeugs auf der Kante des Kupfers, ohne seinen Radius: "
        "es nimmt von jeder Leiterbahn und jedem Lötauge die halbe Werkzeugbreite weg. Für "
        "Kupferlagen Konvert > Isolieren verwenden.");
}

// The settings are read at each run, so that a changed tool needs no restart. The passes turn
// the way the G-code will have them: its Y convention decides which side is the right one. The
// tool's millimetres become pixels at the job's scale, the one the G-code is written at; where
// the picture or PIXPROMM says otherwise, a notice tells so.
void TMorvel::MenuBMPIsolierenClick() {
  const IniFile ini = IniFile::load(iniPath_);
  // The G-code settings first: the isolation reads the depth and the feeds from them.
  const GcodeSettingsResult gcode = readGcodeSettings(ini);
  IsolationSettingsResult isolation =
      gcode.settings ? isolationForMilling(ini, *gcode.settings) : IsolationSettingsResult{};
  if (!isolation.settings) {
    host_.messageBox(gcode.settings ? isolation.error : gcode.error);
    return;
  }
  if (!squarePixels(host_, picture())) return;
  const JobScale scale = jobScale();
  if (const auto notice = scaleConflict(picture(), settings_, scale)) host_.noticeBox(*notice);
  // A rendered layer lies in the board's frame: its places are told in the design's millimetres.
  if (!pictureLayer_.empty()) isolation.settings->frame = designFrame_;
  const std::uint64_t before = buffer_.revision();
  const std::string notice =
      ScanIsolation(host_, buffer_, picture(), settings_, scale, *isolation.settings);
  if (buffer_.revision() == before) return;
  // A job was made: the status says how long the machine takes for it, and with a V-bit which
  // width it was made for; a notice of the shorts adds the figures of the time.
  const MachiningEstimate estimate = estimateMachining(buffer_, *gcode.settings);
  std::string status = "Isolieren beendet, Maschinenzeit " + machiningTimeText(estimate.seconds);
  if (isolation.vBit)
    status +=
        ", " + vBitText(*isolation.vBit, gcode.settings->millDepth, isolation.settings->toolMm);
  host_.setMitteilung(status);
  if (!notice.empty()) host_.noticeBox(notice + "\n" + machiningText(estimate));
}

void TMorvel::MenuBMPInLineVektClick() {
  ScanInLine(host_, buffer_, picture(), settings_, jobScale());
}

}  // namespace talvoren
