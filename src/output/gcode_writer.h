#pragma once

#include <string>

#include "output/gcode_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// The job from entry 0 to "ENDE" as G-code for GRBL and LinuxCNC: millimetres at the job's
// scale, absolute coordinates, the tool lifted to the safe height for every travel move, drill
// groups as plunges, operator prompts as M0 pauses with the spindle off. Paths go down to
// FRAESTIEFE and holes to BOHRTIEFE unless the job's depth entries say otherwise (a move after
// one goes up or down while it moves, going down at the plunge feed); the job's own feed and its
// spindle rule (job_machining.h) go before the settings'. An entry that could not be read
// becomes a comment, and the tool goes up across it. Uses only G0, G1, G17, G21, G90, M0, M2, M3,
// M5 and comments, no canned cycle and no tool change that GRBL refuses; lines end in LF.
std::string gcodeFromJob(const PlotBuffer& buffer, const GcodeSettings& settings);

// A number with at most four decimals and no trailing zeros ("1.5", "-0.1", "12").
std::string gcodeNumber(double value);

}  // namespace talvoren
