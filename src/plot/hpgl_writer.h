#pragma once

#include <string>

#include "plot/plot_buffer.h"

namespace talvoren {

// Appends one entry's line as the plot file and the machine get it: its text, then CR LF.
void appendHpglLine(std::string& bytes, const JobEntry& entry);

// The plot file of the job: one line per entry from entry 0 up to, not including, "ENDE". No
// header and no trailer; the empty job gives no bytes.
std::string hpglBytes(const PlotBuffer& buffer);

}  // namespace talvoren
