#pragma once

#include <string>

#include "output/gcode_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// The job from entry 0 to "ENDE" as G-code for GRBL and LinuxCNC: millimetres at the job's
// scale, absolute coordinates, the tool lifted to the safe height for every travel move, drill
// groups as plunges, operator prompts as M0 pauses with the spindle off. An entry that could not
// be read becomes a comment, and the tool goes up across it. Uses only G0, G1, G17, G21, G90,
// M0, M2, M3, M5 and comments; lines end in LF.
std::string gcodeFromJob(const PlotBuffer& buffer, const GcodeSettings& settings);

// The G-code of a job and what running it takes: the time its moves need at their feeds (rapid
// moves at EILGANG, from the zero, the operator's pauses not counted) and its pauses (M0).
struct GcodeProgram {
  std::string text;
  double seconds = 0;
  int pauses = 0;
};
GcodeProgram gcodeProgramFromJob(const PlotBuffer& buffer, const GcodeSettings& settings);

// A number with at most four decimals and no trailing zeros ("1.5", "-0.1", "12").
std::string gcodeNumber(double value);

}  // namespace talvoren
