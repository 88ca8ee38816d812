#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/progress.h"
#include "plot/design_frame.h"
#include "plot/job_machining.h"
#include "plot/plot_buffer.h"
#include "vector/outline_contours.h"

namespace talvoren {

// How to cut a board out: section "AUSSCHNEIDEN" of the INI file, and the machine's Y
// direction, which the caller knows.
struct CutoutSettings {
  double toolMm = 1.0;              // "WERKZEUG_MM": the end mill's diameter
  double depthMm = 1.8;             // "TIEFE_MM": the board's thickness and a margin
  double stepMm = 0.5;              // "ZUSTELLUNG_MM": the most one pass goes down
  int tabs = 4;                     // "STEGE": on each outer contour
  double tabWidthMm = 2.0;          // "STEG_BREITE_MM": of the material left standing
  double tabHeightMm = 0.5;         // "STEG_HOEHE_MM": above the bottom of the cut
  std::optional<MmPerMinute> feed;  // "VORSCHUB": else VORSCHUB of [GCODE]
  bool machineYUp = true;           // the G-code writes Y = -y
};

// The chords of the tool's round corners and holes stay this close to the arcs.
inline constexpr double kToolPathChordMm = 0.002;

// What the cut-out did, and what it tells the user about it.
struct CutoutReport {
  int outerContours = 0;
  int innerContours = 0;
  int tabs = 0;
  std::vector<std::string> notices;
};

// The cut-out job from an outline's closed contours in the frame, at the scale's plot units.
// A contour inside an odd number of others is a cut-out of the board: the tool goes round it
// d/2 inside, before the outer contours, which it goes round d/2 outside; both in climb
// milling (the board on the tool's right, seen from above), in equal passes down to the
// depth. Each outer contour keeps its tabs: where a pass runs deeper than their top, it ramps
// up to the top before each tab and down after it. The job's frame: "PU;", "SP1;", "PU;", the
// prompt to put in the end mill and "WK;", the contours, "PU;", the end text, "SP0;", "ENDE"; the
// spindle starts after the prompt, and the job cuts at VORSCHUB of [AUSSCHNEIDEN] when given.
CutoutReport writeCutoutJob(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                            const DesignFrame& frame, const std::vector<Contour>& contours,
                            const CutoutSettings& settings);

// "Fraeser 1,0 mm einlegen": the end mill's prompt, which the drill job's milled holes share.
std::string endMillPrompt(double toolMm);

}  // namespace talvoren
