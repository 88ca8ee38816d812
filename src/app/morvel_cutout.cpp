/*
 * Turns outlines and drill files into jobs in the plot buffer. The cut-out command gets closed
 * contours from the layer behind the working picture, or from the picture itself, and writes the
 * milling job; opening a board takes a layer's contours the same way. Added drill files collect in
 * a list, and each addition rewrites the whole drill job from it. Both paths read the INI file
 * anew, show a box and stop before the buffer is touched when a setting is unusable, and otherwise
 * redraw the picture, report a summary and then show the notices.
 */
#include "app/command_helpers.h"
#include "app/cutout_settings.h"
#include "app/morvel.h"
#include "output/gcode_settings.h"
#include "platform/file_access.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "plot/drill_reader.h"
#include "plot/german_number.h"
#include "plot/plot_file_reader.h"
#include "vector/bit_drill_job.h"
#include "vector/cutout.h"
#include "vector/outline_contours.h"
#include "vector/picture_outline.h"
#include "vector/tool_loop.h"

namespace talvoren {

namespace {

// "1 Außenkontur, 1 Ausschnitt, 4 Stege, 4 Durchgänge"
std::string cutoutSummary(const CutoutReport& report, const CutoutSettings& s) {
  // The number of passes is worked out from the depth and step settings; the other counts come
  // from the report.
  const std::size_t passes = passDepths(s.depthMm, s.stepMm).size();
  return counted(static_cast<std::size_t>(report.outerContours), "Außenkontur", "Außenkonturen") +
         ", " +
         counted(static_cast<std::size_t>(report.innerContours), "Ausschnitt", "Ausschnitte") +
         ", " + counted(static_cast<std::size_t>(report.tabs), "Steg", "Stege") + ", " +
         counted(passes, "Durchgang", "Durchgänge");
}

// "212 Bohrungen mit 2 Bohrern, 4 gefräst"
std::string drillPlanSummary(const DrillPlan& plan) {
  std::size_t bits = 0;
  // A bit without holes is left out of the count.
  for (const BitWork& w : plan.bits)
    if (!w.holes.empty()) ++bits;
  return counted(plan.holes, "Bohrung", "Bohrungen") + " mit " +
         counted(bits, "Bohrer", "Bohrern") + ", " + std::to_string(plan.milled.size()) +
         " gefräst";
}

}  // namespace

// Sets frame as well as returning the contours, because the job must be written in the frame the
// contours are measured in. On nullopt the user has already been told why, so the caller just
// stops.
std::optional<std::vector<Contour>> TMorvel::cutoutContours(DesignFrame& frame) {
  if (pictureLayer_.empty()) {
    // A picture of the board: the frame is the picture's own, at the job's scale.
    frame = DesignFrame{};
    std::vector<Contour> contours = pictureOuterContours(picture(), jobScale());
    if (contours.empty())
      host_.messageBox(
          "Das Bild hat keine dunkle Fläche, deren Rand "
          "ausgeschnitten werden könnte");
    if (contours.empty()) return std::nullopt;
    return contours;
  }
  frame = designFrame_.value_or(DesignFrame{});
  return layerContours(pictureLayer_);
}

// For the cut-out command nullopt means no job; makeBoard goes on and makes the board without a
// cut-out.
std::optional<std::vector<Contour>> TMorvel::layerContours(const std::string& path) {
  const std::string name = fileNamePart(path);
  const std::optional<GerberReply> reply = drawGerberLayer(path, name);
  if (!reply) return std::nullopt;
  OutlineContours outline = closedContours(reply->lines);
  if (!outline.fault.empty()) {
    host_.messageBox(outline.fault + " (" + name + "); kein Auftrag");
    return std::nullopt;
  }
  // The move is needed because a member of a local is not moved from implicitly; without it the
  // contours would be copied.
  return std::move(outline.contours);
}

// The settings are read at each run; the contours come from the outline layer's own lines
// (not from its picture), or from the picture's dark areas when no layer was opened.
void TMorvel::MenuAusschneidenClick() {
  const IniFile ini = IniFile::load(iniPath_);
  CutoutSettingsResult cutout = readCutoutSettings(ini);
  const GcodeSettingsResult gcode = readGcodeSettings(ini);
  // The cut-out's error comes first. Both settings are dereferenced below, which relies on a
  // reader giving an error text whenever it gives no settings.
  const std::string& error = !cutout.settings ? cutout.error : gcode.error;
  if (!error.empty()) {
    host_.messageBox(error);
    return;
  }
  cutout.settings->machineYUp = gcode.settings->flipY;
  host_.setMitteilung("Ausschneiden");
  DesignFrame frame;
  const std::optional<std::vector<Contour>> contours = cutoutContours(frame);
  if (!contours) return;
  const CutoutReport report =
      writeCutoutJob(host_, buffer_, jobScale(), frame, *contours, *cutout.settings);
  DrawImg();
  host_.setMitteilung("Ausschneiden beendet: " + cutoutSummary(report, *cutout.settings));
  if (!report.notices.empty()) host_.noticeBox(joined(report.notices));
}

void TMorvel::MenuBohrdateiHinzufugenClick() {
  const std::optional<FileChoice> choice = host_.runOpenDialog(documentName_);
  if (!choice) return;
  addDrillFile(choice->path);
}

// A file that says how to read it joins the drill files of the drill job; after any other job
// it starts a drill job of its own.
void TMorvel::addDrillFile(const std::string& path) {
  const std::string name = fileNamePart(path);
  FileReader file(path);
  if (!file.isOpen()) {
    host_.messageBox("Fehler beim Öffnen von: " + path);
    return;
  }
  DrillFile drill = readDrillFile(sourceOf(file));
  if (const std::optional<std::string> refusal = drillFileRefusal(drill, path)) {
    host_.messageBox(*refusal);
    return;
  }
  if (!drill.declared) {
    host_.messageBox("Keine Bohrdatei, die ihr Format nennt: " + path);
    return;
  }
  // The revision tells whether the buffer still holds the drill job made from this list. If that
  // job left revision 7 and it is still 7, the new file joins; if a cut-out has made it 8, the
  // list starts anew. Refused files return above, so they leave the list alone.
  if (buffer_.revision() != drillJobRevision_) drillFiles_.clear();
  drillFiles_.push_back(std::move(drill));
  if (writeDrillFilesJob("hinzugefügt: " + name)) host_.fileOpened(path);
}

bool TMorvel::writeDrillFilesJob(const std::string& done) {
  const IniFile ini = IniFile::load(iniPath_);
  const CutoutSettingsResult cutout = readCutoutSettings(ini);
  const GcodeSettingsResult gcode = readGcodeSettings(ini);
  // The bit settings build on the cut-out's, so they start out unset with the cut-out's error,
  // which stands if that section could not be read.
  DrillBitSettingsResult bits{std::nullopt, cutout.error};
  if (cutout.settings) bits = readDrillBitSettings(ini, *cutout.settings);
  const std::string& error = !bits.settings ? bits.error : gcode.error;
  if (!error.empty()) {
    // Takes back the file the caller has just appended, so that the list still matches the job in
    // the buffer. The list must therefore not be empty on entry.
    drillFiles_.pop_back();
    host_.messageBox(error);
    return false;
  }
  bits.settings->machineYUp = gcode.settings->flipY;
  std::vector<NamedDrillFile> named;
  // A single file gets an empty prefix, two get "1/" and "2/". The entries point into drillFiles_,
  // which must not change while they are in use.
  for (std::size_t k = 0; k < drillFiles_.size(); ++k)
    named.push_back({&drillFiles_[k], drillFiles_.size() == 1 ? "" : std::to_string(k + 1) + "/"});
  // The frame is the board's: the first file with holes proposes it, if no file set it before.
  DesignFrame frame = designFrame_.value_or(DesignFrame{});
  for (const DrillFile& f : drillFiles_)
    if (!f.holes.empty()) {
      // A frame already set wins over the proposal; otherwise the proposal is stored, so that
      // files added later are placed in the same frame.
      frame = designFrameFor(frameAroundHoles(f));
      break;
    }
  const DrillPlan plan = planDrilling(named, *bits.settings);
  writeBitDrillJob(host_, buffer_, jobScale(), frame, plan, *bits.settings);
  // Must be read after the job is written, or the next added file would find another revision and
  // drop the list.
  drillJobRevision_ = buffer_.revision();
  rememberBoardHoles(drillFiles_, frame);
  DrawImg();
  host_.setMitteilung(done + " (" + drillPlanSummary(plan) + ")");
  if (!plan.notices.empty()) host_.noticeBox(joined(plan.notices));
  return true;
}

}  // namespace talvoren
