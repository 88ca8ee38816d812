#pragma once

#include <string>
#include <vector>

#include "app/board.h"
#include "output/gcode_writer.h"

namespace talvoren {

// The text of platine.txt: the board's size, zero and mirror line, the files it was made of and
// what each was taken for, then every job in the order of work (the turning over before the
// first job of the back) with its tools, tool changes and estimated time. programs holds the
// G-code of each of board.jobs, in their order.
std::string boardSummary(const Board& board, const std::vector<GcodeProgram>& programs);

// "1 h 2 min 5 s", "3 min 0 s", "12 s"
std::string durationText(double seconds);

}  // namespace talvoren
