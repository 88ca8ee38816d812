#include "plot/plot_writer.h"

#include <algorithm>

#include "plot/buffer_usage.h"

namespace talvoren {

PlotWriter::PlotWriter(PlotBuffer& buffer, std::size_t closingEntries, std::size_t start)
    : buffer_(buffer),
      next_(start),
      bodyLimit_(buffer.tableSize() - std::max<std::size_t>(closingEntries, 1)) {}

bool PlotWriter::put(std::string_view text) {
  if (full()) {
    cut_ = true;
    return false;
  }
  buffer_.set(next_++, text);
  return true;
}

bool PlotWriter::putAll(std::initializer_list<std::string_view> texts) {
  if (full(texts.size())) {
    cut_ = true;
    return false;
  }
  for (std::string_view t : texts)
    buffer_.set(next_++, t);
  return true;
}

void PlotWriter::finish(Progress& progress, std::initializer_list<std::string_view> closing) {
  // The reserve was sized for exactly these entries; a longer list still never passes the table.
  std::size_t at =
      std::min(next_, buffer_.tableSize() - 1 - std::min(closing.size(), buffer_.tableSize() - 1));
  for (std::string_view t : closing)
    buffer_.set(at++, t);
  buffer_.set(at, kEndMarker);
  next_ = at;
  ShowBufferUsage(progress, buffer_, at);
  if (cut_) progress.messageBox(bufferFullText(buffer_.capacity()));
}

}  // namespace talvoren
