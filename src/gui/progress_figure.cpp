/*
 * Finds the last percent sign, walks back over the digits before it and builds their value.
 */
#include "gui/progress_figure.h"

#include <algorithm>

namespace talvoren {

std::optional<int> progressFigure(std::string_view text) {
  const std::size_t percent = text.rfind('%');
  if (percent == std::string_view::npos) return std::nullopt;
  std::size_t end = percent;
  if (end > 0 && text[end - 1] == ' ') --end;
  std::size_t begin = end;
  // Stopping at nine digits keeps value at 999999999 or less, which fits a 32-bit int.
  while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9' && end - begin < 9)
    --begin;
  if (begin == end) return std::nullopt;
  int value = 0;
  for (std::size_t i = begin; i < end; ++i)
    value = value * 10 + (text[i] - '0');
  return std::clamp(value, 0, 100);
}

}  // namespace talvoren
