#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/scripted_host.h"
#include "platform/picture.h"

namespace talvoren::test {

// Pictures drawn as text, one string a row: 'B' black, 'W' white, 'G' green (red 0), 'M' maroon
// (red exactly 128), 'R' red, 'Y' yellow; any other colour reads back as '?'.
Picture patternPicture(const std::vector<std::string>& rows,
                       PixelFormat format = PixelFormat::Bits24);
std::vector<std::string> patternOf(const Picture& picture);

// A scripted host that keeps every line it reports, in order.
struct RecordingHost {
  std::vector<std::string> lines;
  ScriptedHost host{[this](const std::string& line) { lines.push_back(line); }};
};

}  // namespace talvoren::test
