#include "plot/german_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace talvoren {

namespace {

constexpr int kMostDecimals = 20;
// The largest double has 309 digits before its point; a sign, the point and the decimals.
constexpr int kLongestText = std::numeric_limits<double>::max_exponent10 + 1 + 2 + kMostDecimals;

}  // namespace

std::string fixedDecimal(double value, int decimals, char point) {
  decimals = std::clamp(decimals, 0, kMostDecimals);
  char text[kLongestText];
  // to_chars ignores the locale, so the point is always '.' before it becomes the one asked for.
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  // The buffer holds every finite double and "inf" and "nan"; should that ever fail, no byte of
  // it is shown.
  if (result.ec != std::errc()) return "?";
  std::string s(text, result.ptr);
  std::replace(s.begin(), s.end(), '.', point);
  return s;
}

std::string shortDecimal(double value, int decimals, char point) {
  std::string text = fixedDecimal(value, decimals, point);
  if (text.find(point) == std::string::npos) return text;
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == point) text.pop_back();
  // "-0" of a value that rounds to nothing.
  return text == "-0" ? "0" : text;
}

std::string germanDecimal(double value, int decimals) {
  return fixedDecimal(value, decimals, ',');
}

std::string germanShortDecimal(double value, int decimals) {
  return shortDecimal(value, decimals, ',');
}

}  // namespace talvoren
