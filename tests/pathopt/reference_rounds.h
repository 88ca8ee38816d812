#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plot/plot_buffer.h"

namespace talvoren::test {

// The optimiser's rounds done the plain way, for comparison: every round walks the whole job
// and reads every start's point afresh from its text (a start is a move behind a "PU" entry);
// a written path loses its moves in the buffer. Paths the rounds never reach follow in job
// order. Returns the temporary file's text. Knows nothing of prompt groups.
std::string referenceRounds(PlotBuffer buffer);

// The distance between two move entries in plot units, rounded, as the plain rounds measure it
// from the texts ("PA"x","y";", both within 32 bits); 0 when either text does not yield a point.
std::int64_t VektorDistanz(std::string_view a, std::string_view b);

}  // namespace talvoren::test
