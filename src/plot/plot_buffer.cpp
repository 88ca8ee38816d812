/*
 * Allocates the job table and finds the job's end by scanning from entry 0.
 */
#include "plot/plot_buffer.h"

namespace talvoren {

PlotBuffer::PlotBuffer(std::size_t capacity) : entries_(capacity + 1) {
  clear();
}

std::size_t PlotBuffer::endIndex() const {
  std::size_t i = 0;
  while (!isEnd(i))
    ++i;
  return i;
}

}  // namespace talvoren
