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
  return buffer.kind(i + 1) == EntryKind::PenDown && buffer.kind(i + 2) == EntryKind::PenUp;
}

}  // namespace talvoren
