#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace talvoren {

// The whole text as a decimal integer of type T: digits with a '-' before them for a signed T,
// nothing before or after them (no blank, no '+'), within T's range; nullopt for anything else.
// Readers that want more (blanks, '+', hexadecimal, a number at the start of a longer text)
// say so in a function of their own.
template <std::integral T>
std::optional<T> parseDecimal(std::string_view text) {
  T value{};
  const char* const end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

// The whole text as a finite number in decimal or exponent form ("12", "-0.5", "1e3"): nothing
// before or after it, no '+', no "inf" or "nan"; nullopt for anything else.
inline std::optional<double> parseFiniteDouble(std::string_view text) {
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace talvoren
