#pragma once

#include <string>

#include "plot/plot_buffer.h"

namespace talvoren::test {

// The optimiser's rounds done the plain way, for comparison: every round walks the whole job
// and reads every start's point afresh from its text (a start is a move behind a "PU" entry);
// a written path loses its moves in the buffer. Paths the rounds never reach follow in job
// order. Returns the temporary file's text. Knows nothing of prompt groups.
std::string referenceRounds(PlotBuffer buffer);

}  // namespace talvoren::test
