#pragma once

#include <string>
#include <vector>

#include "platform/picture.h"

namespace talvoren::test {

// Pictures drawn as text, one string a row from the top, one character a pixel:
//   '#' black                     '.' white
//   'r' red (255, 0, 0)           'y' yellow (255, 255, 0)
//   'g' green (0, 128, 0)         'm' maroon (128, 0, 0): red exactly 128
//   '+' mid grey (128, 128, 128)  's' a grey so light (254, 254, 254) that only the eye takes
//                                     it for white
// Every row is as long as the first; any other character, or a row of another length, is a
// mistake in the test and throws std::invalid_argument.
Picture pictureOf(const std::vector<std::string>& rows, PixelFormat format = PixelFormat::Bits24);

// The picture in the same characters, one string a row; '?' for a colour the text has none for.
std::vector<std::string> textOf(const Picture& picture);

}  // namespace talvoren::test
