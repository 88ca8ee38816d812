#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/picture.h"
#include "plot/convert_settings.h"

namespace talvoren {

// A position in plot units.
struct PlotPoint {
  long long x = 0;
  long long y = 0;
};

// The strict reading of a move entry: exactly "PA"x","y";" with two decimal integers (a sign
// allowed, at most 12 digits); nullopt for anything else. What must not guess where a garbled move
// goes (the machine's G-code) reads entries so. The lenient reading of the preview is
// previewCoordinates (draw_img.h).
std::optional<PlotPoint> readMoveEntry(std::string_view entry);

// The move entry "PA"X","Y";" of picture pixel (px, py), X = px * BmpXFaktor, Y = py * BmpYFaktor,
// in 64 bits so that a wide picture with a large factor does not wrap into a negative position.
// Built in place on the stack, so that writing a move allocates nothing.
class MoveEntry {
 public:
  MoveEntry(long long px, long long py, const ConvertSettings& settings) {
    char* const end = chars_ + sizeof chars_;
    char* p = chars_;
    *p++ = 'P';
    *p++ = 'A';
    p = std::to_chars(p, end, px * settings.BmpXFaktor).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, py * settings.BmpYFaktor).ptr;
    *p++ = ';';
    length_ = static_cast<std::size_t>(p - chars_);
  }

  std::string_view text() const { return {chars_, length_}; }

  // The pixel of an entry this class wrote; nullopt for any other text. Both factors must be
  // above 0.
  static std::optional<Point> pixelOf(std::string_view entry, const ConvertSettings& settings);

 private:
  // "PA", two numbers of at most 20 characters each, ',' and ';'.
  char chars_[2 + 20 + 1 + 20 + 1] = {};
  std::size_t length_ = 0;
};

}  // namespace talvoren
