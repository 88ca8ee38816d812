#pragma once

#include "plot/plot_buffer.h"

namespace talvoren::bench {

// A job of worked paths across a board, four entries each ("PU;", a start, "PD;", an end),
// filling entries [0, n) for the largest n <= count that is a multiple of four; "ENDE" at n.
inline PlotBuffer pathJob(std::size_t count) {
  PlotBuffer buffer;
  std::size_t i = 0;
  while (i + 4 <= count) {
    const int x = static_cast<int>((i * 37) % 24000);
    const int y = static_cast<int>((i * 11) % 18000);
    buffer.set(i++, JobEntry::penUp());
    buffer.set(i++, JobEntry::move({x, y}));
    buffer.set(i++, JobEntry::penDown());
    buffer.set(i++, JobEntry::move({x + 300, y + 150}));
  }
  buffer.set(i, JobEntry::end());
  return buffer;
}

}  // namespace talvoren::bench
