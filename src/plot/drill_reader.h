#pragma once

#include <optional>
#include <string>

#include "plot/drill_file.h"
#include "plot/plot_file_reader.h"

namespace talvoren {

// Reads the whole file line by line. Units (METRIC, INCH, M71, M72), zeros kept (LZ: numbers
// read from the left with the format's integer digits; TZ: from the right with its decimals),
// the format (000.000 on the units line, ;FILE_FORMAT=a:b, ;FORMAT={a:b/...}; without one 2:4
// in inch and 3:3 in millimetres), decimal points, signs, absolute or incremental positions,
// repeated holes (R). Reading stops at the end code M30 or M00.
//
// A file that declares itself (DrillFile::declared) is held to the format: a number that is not
// sign, digits and at most one point, a position farther than kMostDrillCoordinateMm from the
// design's zero, a drill size not above 0 or above kMostDrillMm, METRIC and INCH in one header,
// ICI without ON or OFF, a hole inside the header, a line longer than kMaxDrillLineLength, more
// than kMostDrillHoles holes, a header never closed and a missing end code are its fault.
DrillFile readDrillFile(const ByteSource& source);

inline constexpr double kMostDrillCoordinateMm = 10000;
inline constexpr double kMostDrillMm = 100;
inline constexpr std::size_t kMostDrillHoles = 1'000'000;
inline constexpr std::size_t kMaxDrillLineLength = 256;

// The fault as the user reads it: "Zeile 7, \"X10,5Y1.0\": Zahl nicht lesbar", or the reason
// alone for the file as a whole.
std::string describeDrillFault(const DrillFault& fault);

// Why the file cannot be opened as a job, in German with its path: a fault of its format, no
// text, nothing in it, nothing but comments; nullopt when it can.
std::optional<std::string> drillFileRefusal(const DrillFile& drill, const std::string& path);

}  // namespace talvoren
