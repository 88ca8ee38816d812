#pragma once

#include <charconv>
#include <string_view>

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

 private:
  char* end() { return text_ + sizeof text_ - 1; }

  // "PA", two numbers of at most 20 characters each, ',' and ';'.
  char text_[2 + 20 + 1 + 20 + 1 + 1] = {};
  std::size_t length_ = 0;
};

}  // namespace talvoren
