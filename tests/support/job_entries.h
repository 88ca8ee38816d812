#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren::test {

// The entries of a job from 0 up to and including the first "ENDE", as a plot file spells them.
std::vector<std::string> entriesOf(const PlotBuffer& buffer);

// Entry i as a plot file spells it.
std::string entryText(const PlotBuffer& buffer, std::size_t i);

// Stores the entry that the text spells, read as a plot file's line is.
void setEntry(PlotBuffer& buffer, std::size_t i, std::string_view text);

// The scale of pictures with the settings' factors, at 39.39 plot units a millimetre.
inline JobScale scaleOf(const ConvertSettings& settings) {
  return {settings.BmpXFaktor, settings.BmpYFaktor};
}

// A buffer of the given capacity holding these entries, then "ENDE" (where it still fits).
PlotBuffer bufferOf(const std::vector<std::string>& entries,
                    std::size_t capacity = PlotBuffer::kDefaultCapacity);

}  // namespace talvoren::test
