#pragma once

#include <string>
#include <vector>

#include "plot/plot_buffer.h"

namespace talvoren::test {

// The entries of a job from 0 up to and including the first "ENDE".
std::vector<std::string> entriesOf(const PlotBuffer& buffer);

}  // namespace talvoren::test
