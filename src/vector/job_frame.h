#pragma once

#include <string_view>

#include "plot/plot_writer.h"

namespace talvoren {

// A converter's job ends with "PU;", its end text, "SP0;" and "ENDE".
inline constexpr std::size_t kJobClosingEntries = 4;

// The job header: "SP1;", "PU;", the converter's mounting prompt and "WK;".
inline void writeJobHeader(PlotWriter& writer, std::string_view prompt) {
  writer.put("SP1;");
  writer.put("PU;");
  writer.put(prompt);
  writer.put("WK;");
}

}  // namespace talvoren
