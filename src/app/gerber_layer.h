#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/gerber_reply.h"
#include "platform/ini_file.h"
#include "plot/design_frame.h"
#include "plot/job_scale.h"

namespace talvoren {

// A Gerber layer by its name alone: .gbr, .gbx, .grb, .gtl, .gbl, .gto, .gbo, .gts, .gbs, .gko,
// .gm1, .art or .pho at its end, in any case.
bool isGerberName(const std::string& path);

// Section "GERBER" of the INI file, read each time a layer is opened.
struct GerberSettings {
  int factor = 1;                                  // "FAKTOR": plot units per pixel
  double marginMm = 2.0;                           // "RAND_MM": white margin around the layer
  double mmPerUnit = JobScale::kDefaultMmPerUnit;  // of the job, which the program knows
  // The layer's scale: the picture has plot units per mm / factor pixels per mm.
  JobScale scale() const { return {factor, factor, mmPerUnit}; }
  double pixelsPerMm() const { return scale().pixelsPerMmX(); }
};
inline constexpr int kMaxGerberFactor = 30;
// The settings, or the German message that names the first unusable key.
struct GerberSettingsResult {
  std::optional<GerberSettings> settings;
  std::string error;
};
GerberSettingsResult readGerberSettings(const IniFile& ini);

// A layer's picture starts half a pixel left of and above its frame: a pixel's plot point is
// its centre, so the frame's corner, plot point (0, 0), is the centre of the top-left pixel, and
// the passes traced through pixel centres land where the copper is.
inline DesignPoint pictureCornerOf(const DesignFrame& frame, double pixelsPerMm) {
  return {frame.x0 - 0.5 / pixelsPerMm, frame.y0 + 0.5 / pixelsPerMm};
}
inline DesignFrame frameOfPicture(const DesignPoint& corner, double pixelsPerMm) {
  return {corner.x + 0.5 / pixelsPerMm, corner.y - 0.5 / pixelsPerMm};
}

// The helper's command line for one layer, rendered from corner when a frame is set.
std::vector<std::string> gerberHelperCommand(const std::string& helper, const std::string& file,
                                             const GerberSettings& settings,
                                             std::optional<DesignPoint> corner);

// The helper's command line that only measures a layer (its extent and its lines' box).
std::vector<std::string> gerberMeasureCommand(const std::string& helper, const std::string& file);

// The helper's command line that asks for the layer's drawing (an outline's lines, arcs as
// chords within kToolPathChordMm / 2 of them) instead of its picture.
std::vector<std::string> gerberDrawingCommand(const std::string& helper, const std::string& file);

// Why the helper gave no usable reply, in German; empty when it ended normally.
std::string helperFailureReason(const ProgramOutcome& outcome, int timeLimitSeconds);

// The refusal of a layer too large for a picture, naming its size and the FAKTOR that fits.
std::string tooBigReason(const GerberReply& reply, const GerberSettings& settings,
                         std::optional<DesignPoint> corner);

}  // namespace talvoren
