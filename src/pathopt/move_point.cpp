/*
 * Turns the text of a move entry into a point: parseMovePoint cuts out the two coordinate texts
 * and parseInteger reads each strictly, so one unreadable coordinate makes the whole point
 * nullopt.
 */
#include "pathopt/move_point.h"

#include <limits>

namespace talvoren {

namespace {

// A decimal integer: leading blanks, an optional sign, at least one digit, nothing after.
std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  // One above the largest 32-bit value, so that -2147483648 can be read; without the minus sign
  // that number is refused after the loop. Testing at each digit keeps value from overflowing on
  // long input.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kLimit) return std::nullopt;
  }
  if (!negative && value == kLimit) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::optional<MovePoint> parseMovePoint(std::string_view entry) {
  const std::size_t comma = entry.find(',');
  // With a comma before index 2, comma - 2 would wrap around.
  if (comma == std::string_view::npos || comma < 2) return std::nullopt;
  const std::size_t semicolon = entry.find(';', comma + 1);
  if (semicolon == std::string_view::npos) return std::nullopt;
  const auto x = parseInteger(entry.substr(2, comma - 2));
  const auto y = parseInteger(entry.substr(comma + 1, semicolon - comma - 1));
  if (!x || !y) return std::nullopt;
  return MovePoint{*x, *y};
}

}  // namespace talvoren
