#include "plot/german_number.h"

#include <algorithm>
#include <charconv>

namespace talvoren {

std::string germanDecimal(double value, int decimals) {
  char text[64];
  // to_chars ignores the locale, so the point is always '.' before it becomes ','.
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string s(text, result.ptr);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

}  // namespace talvoren
