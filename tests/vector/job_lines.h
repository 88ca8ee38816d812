#pragma once

#include <string>
#include <vector>

#include "platform/picture.h"
#include "plot/plot_buffer.h"
#include "support/recording_host.h"

namespace talvoren::test {

// The job from entry 0 up to and including "ENDE".
std::vector<std::string> jobEntries(const PlotBuffer& buffer);

// The job without its four header and four closing entries.
std::vector<std::string> jobBody(const PlotBuffer& buffer);

// The first fault in a body of worked paths ("PU;", a point, "PD;", one or more points, "PU;"),
// or an empty text when every path is whole.
std::string pathFault(const std::vector<std::string>& body);

// A picture of the given colour with the rectangle [x0, x1] x [y0, y1] (inclusive) painted.
void paintRect(Picture& picture, int x0, int y0, int x1, int y1, Color c);

}  // namespace talvoren::test
