#pragma once

#include <string>
#include <vector>

#include "plot/plot_buffer.h"

namespace talvoren::test {

// A buffer holding these entries, then "ENDE".
PlotBuffer bufferOf(const std::vector<std::string>& entries);

// The entries from 0 up to and including "ENDE".
std::vector<std::string> entriesOf(const PlotBuffer& buffer);

}  // namespace talvoren::test
