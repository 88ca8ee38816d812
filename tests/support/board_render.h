#pragma once

#include <string>

#include "support/temp_dir.h"

namespace talvoren::test {

// gerbv's example designs, as the gerbv package installs them.
inline constexpr const char* kEagleTopCopper =
    "/usr/share/doc/gerbv/examples/eaglecad1/top-cop.gbx";
inline constexpr const char* kEkf2Layer1 = "/usr/share/doc/gerbv/examples/ekf2/l1.grb";

// Renders a Gerber layer (gzipped or not) as a user would bring it: gerbv draws it black on
// white at dpi, ImageMagick (netpbm for a board too large for it) makes a 1-bit BMP of it.
// Returns the BMP's path inside dir, or an empty text (and the tools' messages in error) when a
// tool failed.
std::string renderBoardBmp(const TempDir& dir, const std::string& layer, int dpi,
                           std::string& error);

}  // namespace talvoren::test
