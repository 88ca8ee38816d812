#pragma once

#include <string>
#include <vector>

namespace talvoren::test {

// A strict reader of the G-code we write: every line is one of the allowed words (G0, G1, G17,
// G21, G90, M0, M2, M3, M5) with its parameters, or a comment (a G1 may ramp, moving in XY and Z
// at once; a G0 never does); it tracks the tool's Z and says where the tool moved in XY below the
// surface without cutting (a rapid move, or a move after a lift-free jump between paths).
struct GcodeCheck {
  std::vector<std::string> problems;
  std::vector<std::pair<double, double>> cutPoints;     // XY of every G1 move below the surface
  std::vector<std::pair<double, double>> travelPoints;  // XY of every G0 move
  std::vector<std::pair<double, double>> plungePoints;  // XY where the tool went below the surface
  int pauses = 0;
  std::vector<std::string> messages;  // the (MSG, ...) texts
};

GcodeCheck checkGcode(const std::string& program);

}  // namespace talvoren::test
