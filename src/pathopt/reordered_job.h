#pragma once

#include <cstddef>
#include <string>

#include "plot/plot_buffer.h"

namespace talvoren {

// The job with its paths in the optimised order, as the lines of the temporary file (each ended
// by CR LF): "SP1;", "PU;", "PA0,0;", "PU;", then group by group its prompt and "WK;" (the
// first group has none) and its paths, each as "PU;", its non-empty entries, "PU;".
struct ReorderedJob {
  std::string text;
  std::size_t lines = 0;
};

ReorderedJob reorderJob(const PlotBuffer& buffer);

}  // namespace talvoren
