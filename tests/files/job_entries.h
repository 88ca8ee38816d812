#pragma once

#include <string>
#include <vector>

#include "plot/plot_buffer.h"
#include "support/job_entries.h"

namespace talvoren::test {

// A buffer holding these entries, then "ENDE".
PlotBuffer bufferOf(const std::vector<std::string>& entries);

}  // namespace talvoren::test
