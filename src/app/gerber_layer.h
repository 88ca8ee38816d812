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

// The helper's command line for one layer, rendered from corner when a frame is set.
std::vector<std::string> gerberHelperCommand(const std::string& helper, const std::string& file,
                                             const GerberSettings& settings,
                                             std::optional<DesignPoint> corner);

// The helper's command line that asks for the layer's drawing (an outline's lines, arcs as
// chords within kToolPathChordMm / 2 of them) instead of its picture.
std::vector<std::string> gerberDrawingCommand(const std::string& helper, const std::string& file);

// Why the helper gave no usable reply, in German; empty when it ended normally.
std::string helperFailureReason(const ProgramOutcome& outcome, int timeLimitSeconds);

// The refusal of a layer too large for a picture, naming its size and the FAKTOR that fits.
std::string tooBigReason(const GerberReply& reply, const GerberSettings& settings,
                         std::optional<DesignPoint> corner);

}  // namespace talvoren
