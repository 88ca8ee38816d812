#include "plot/move_entry.h"

#include <algorithm>
#include <cstdint>

#include "platform/decimal.h"

namespace talvoren {

namespace {

// An optional '-' and 1 to 12 digits, nothing else.
std::optional<long long> parseCoordinate(std::string_view text) {
  const std::size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
  if (digits > 12) return std::nullopt;
  return parseDecimal<long long>(text);
}

// Leading blanks, then a decimal integer within 32 bits, a '+' allowed before it: the optimiser
// has always taken both, which parseDecimal does not.
std::optional<std::int32_t> parseBlankPaddedInt32(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  return parseDecimal<std::int32_t>(text);
}

// An optional '-' and the digits up to the first other character, until the value passes 10^8.
// Not parseDecimal: the preview draws whatever number an entry begins with and never refuses one.
long long leadingInteger(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// True when the text starts, after blanks and an optional '-', with a digit.
bool startsWithNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i != std::string_view::npos && text[i] == '-') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace

std::optional<PlotPoint> readMoveEntry(std::string_view entry) {
  if (!isMoveEntry(entry) || entry.back() != ';') return std::nullopt;
  const std::string_view body = entry.substr(2, entry.size() - 3);
  const std::size_t comma = body.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parseCoordinate(body.substr(0, comma));
  const auto y = parseCoordinate(body.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return PlotPoint{*x, *y};
}

std::optional<PlotPoint> readMoveEntry32(std::string_view entry) {
  const std::size_t comma = entry.find(',');
  if (comma == std::string_view::npos || comma < 2) return std::nullopt;
  const std::size_t semicolon = entry.find(';', comma + 1);
  if (semicolon == std::string_view::npos) return std::nullopt;
  const auto x = parseBlankPaddedInt32(entry.substr(2, comma - 2));
  const auto y = parseBlankPaddedInt32(entry.substr(comma + 1, semicolon - comma - 1));
  if (!x || !y) return std::nullopt;
  return PlotPoint{*x, *y};
}

PixelPoint readMoveEntryLenient(std::string_view entry) {
  const std::size_t comma = entry.find(',');
  // The x text starts at the third character and is as long as the comma's position; its
  // reading stops at the comma. Without a comma there is none.
  std::string_view xText;
  if (comma != std::string_view::npos && comma >= 1) xText = entry.substr(2, comma);
  const std::string_view yText =
      comma == std::string_view::npos ? entry.substr(0, 10) : entry.substr(comma + 1, 10);
  return {static_cast<int>(leadingInteger(xText.substr(0, 20))),
          static_cast<int>(leadingInteger(yText))};
}

MoveTexts splitMoveTexts(std::string_view entry) {
  std::size_t comma = entry.size();
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == ',') {
      comma = i;
      break;
    }
  }
  const bool hasComma = comma < entry.size();
  const std::size_t yStart = hasComma ? comma + 1 : 0;
  std::size_t semicolon = yStart;
  while (semicolon < entry.size() && entry[semicolon] != ';')
    ++semicolon;
  MoveTexts texts;
  if (hasComma && comma >= 2) texts.x = entry.substr(2, comma - 2);
  if (semicolon < entry.size()) texts.y = entry.substr(yStart, semicolon - yStart);
  return texts;
}

std::optional<MoveTexts> readMoveTokenTexts(std::string_view token) {
  std::size_t separator = token.size();
  std::size_t blank = token.size();
  for (std::size_t i = 2; i < token.size() && separator == token.size(); ++i) {
    if (token[i] == ',') separator = i;
    if (token[i] == ' ' && blank == token.size()) blank = i;
  }
  if (separator == token.size()) separator = blank;
  if (separator == token.size()) return std::nullopt;
  const std::string_view x = token.substr(2, separator - 2);
  std::string_view y = token.substr(separator + 1, 30);
  if (!y.empty() && y.back() == ';') y.remove_suffix(1);
  if (!startsWithNumber(x) || !startsWithNumber(y)) return std::nullopt;
  return MoveTexts{x, y};
}

std::optional<PixelPoint> MoveEntry::pixelOf(std::string_view entry,
                                             const ConvertSettings& settings) {
  const std::optional<PlotPoint> at = readMoveEntry(entry);
  if (!at || at->x % settings.BmpXFaktor != 0 || at->y % settings.BmpYFaktor != 0)
    return std::nullopt;
  return PixelPoint{static_cast<int>(at->x / settings.BmpXFaktor),
                    static_cast<int>(at->y / settings.BmpYFaktor)};
}

}  // namespace talvoren
