/*
 * Puts a phase, a rounded percentage and a tail together into one line.
 */
#include "vector/progress_text.h"

#include "plot/rounding.h"

namespace talvoren {

std::string progressText(std::string_view phase, long long done, long long total,
                         std::string_view tail) {
  // A total of zero or less never reaches percentHalfEven.
  const long long percent = total > 0 ? percentHalfEven(done, total) : 100;
  std::string text(phase);
  text += std::to_string(percent);
  text += tail;
  return text;
}

}  // namespace talvoren
