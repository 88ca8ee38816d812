/*
 * Cuts a byte stream into numbered lines, chunk by chunk, reusing one line buffer; the view passed
 * to take therefore holds only during that call.
 */
#include "plot/line_reader.h"

#include <string>

namespace talvoren {

void readLines(const ByteSource& source, std::size_t maxLength,
               const std::function<void(std::string_view line, std::size_t number)>& take) {
  char chunk[1 << 16];
  std::string line;
  line.reserve(maxLength);
  std::size_t number = 1;
  // Kept across chunks, so that a CR LF split between two reads still ends one line.
  bool afterCr = false;
  for (std::size_t n = source(chunk, sizeof chunk); n > 0; n = source(chunk, sizeof chunk)) {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      // The LF of a CR LF ends nothing more.
      if (c == '\n' && afterCr) {
        afterCr = false;
        continue;
      }
      afterCr = c == '\r';
      if (c == '\r' || c == '\n') {
        take(line, number++);
        line.clear();
      } else if (line.size() < maxLength) {
        line.push_back(c);
      }
    }
  }
  // A last line without an ending is still delivered.
  if (!line.empty()) take(line, number);
}

}  // namespace talvoren
