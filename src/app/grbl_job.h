#pragma once

#include <string>

#include "output/grbl_sender.h"

namespace talvoren {

// What goes to a GRBL machine for the job: the G-code that Save as writes, levelled while a
// height map is held, the height a stop lifts the tool to, and the sender's hold at drill changes.
struct GrblJob {
  std::string gcode;
  double safeHeight = 0;
  ToolChange toolChange;
};

}  // namespace talvoren
