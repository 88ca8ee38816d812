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

bool startsDrillGroup(const PlotBuffer& buffer, std::size_t i) {
  return !buffer.isEnd(i + 1) && buffer.at(i + 1).starts_with("PD;") && !buffer.isEnd(i + 2) &&
         buffer.at(i + 2).starts_with("PU;");
}

}  // namespace talvoren
