#include "plot/move_entry.h"

namespace talvoren {

namespace {

std::optional<long long> parseCoordinate(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  if (i >= text.size() || text.size() - i > 12) return std::nullopt;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

}  // namespace

std::optional<PlotPoint> readMoveEntry(std::string_view entry) {
  if (!entry.starts_with("PA") || entry.empty() || entry.back() != ';') return std::nullopt;
  const std::string_view body = entry.substr(2, entry.size() - 3);
  const std::size_t comma = body.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parseCoordinate(body.substr(0, comma));
  const auto y = parseCoordinate(body.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return PlotPoint{*x, *y};
}

std::optional<Point> MoveEntry::pixelOf(std::string_view entry, const ConvertSettings& settings) {
  const std::optional<PlotPoint> at = readMoveEntry(entry);
  if (!at || at->x % settings.BmpXFaktor != 0 || at->y % settings.BmpYFaktor != 0)
    return std::nullopt;
  return Point{static_cast<int>(at->x / settings.BmpXFaktor),
               static_cast<int>(at->y / settings.BmpYFaktor)};
}

}  // namespace talvoren
