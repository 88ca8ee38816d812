#pragma once

#include <string>
#include <vector>

#include "app/scripted_host.h"
#include "platform/picture.h"
#include "plot/plot_buffer.h"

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

// A host that records every line it reports.
struct RecordingHost {
  std::vector<std::string> lines;
  ScriptedHost host{[this](const std::string& line) { lines.push_back(line); }};

  // The recorded lines that start with prefix.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;
};

}  // namespace talvoren::test
