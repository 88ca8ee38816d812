#pragma once

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/picture.h"

#include "plot/convert_settings.h"

namespace talvoren {

// The move entry "PA"X","Y";" of picture pixel (x, y), X = x * BmpXFaktor, Y = y * BmpYFaktor,
// built in place so that writing a point allocates nothing.
class PointEntry {
 public:
  PointEntry(int x, int y, const ConvertSettings& settings) {
    char* p = text_;
    *p++ = 'P';
    *p++ = 'A';
    p = std::to_chars(p, end(), static_cast<long long>(x) * settings.BmpXFaktor).ptr;
    *p++ = ',';
    p = std::to_chars(p, end(), static_cast<long long>(y) * settings.BmpYFaktor).ptr;
    *p++ = ';';
    length_ = static_cast<std::size_t>(p - text_);
  }

  std::string_view text() const { return {text_, length_}; }

  // The pixel of an entry this class wrote; nullopt for any other text. Both factors must be
  // above 0.
  static std::optional<Point> pixelOf(std::string_view entry, const ConvertSettings& settings) {
    if (entry.size() < 5 || entry.substr(0, 2) != "PA" || entry.back() != ';') return std::nullopt;
    const char* end = entry.data() + entry.size() - 1;
    long long x = 0;
    long long y = 0;
    auto r = std::from_chars(entry.data() + 2, end, x);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != ',') return std::nullopt;
    r = std::from_chars(r.ptr + 1, end, y);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    if (x % settings.BmpXFaktor != 0 || y % settings.BmpYFaktor != 0) return std::nullopt;
    return Point{static_cast<int>(x / settings.BmpXFaktor),
                 static_cast<int>(y / settings.BmpYFaktor)};
  }

 private:
  char* end() { return text_ + sizeof text_ - 1; }

  // "PA", two numbers of at most 20 characters each, ',' and ';'.
  char text_[2 + 20 + 1 + 20 + 1 + 1] = {};
  std::size_t length_ = 0;
};

}  // namespace talvoren
