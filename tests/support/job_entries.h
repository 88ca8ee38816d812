#pragma once

#include <string>
#include <vector>

#include "plot/plot_buffer.h"

namespace talvoren::test {

// The entries of a job from 0 up to and including the first "ENDE".
std::vector<std::string> entriesOf(const PlotBuffer& buffer);

// A buffer of the given capacity holding these entries, then "ENDE" (where it still fits).
PlotBuffer bufferOf(const std::vector<std::string>& entries,
                    std::size_t capacity = PlotBuffer::kDefaultCapacity);

}  // namespace talvoren::test
