#pragma once

#include <string>
#include <vector>

#include "platform/picture.h"
#include "support/recording_host.h"

namespace talvoren::test {

// Pictures drawn as text, one string a row: 'B' black, 'W' white, 'G' green (red 0), 'M' maroon
// (red exactly 128), 'R' red, 'Y' yellow; any other colour reads back as '?'.
Picture patternPicture(const std::vector<std::string>& rows,
                       PixelFormat format = PixelFormat::Bits24);
std::vector<std::string> patternOf(const Picture& picture);

}  // namespace talvoren::test
