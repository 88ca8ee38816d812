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
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// The readings of the move entry "PA"x","y";". They differ on purpose at the edges (a sign, a
// blank, a missing ';', a long number): each caller keeps the reading it always had, so no job
// changes by a byte. Nothing else parses a move entry.

// An entry whose first two characters are "PA" is a move, whatever follows them.
inline bool isMoveEntry(std::string_view entry) {
  return entry.starts_with("PA");
}

// The strict reading: exactly "PA"x","y";" with two decimal integers (a '-' allowed, at most 12
// digits); nullopt for anything else. What must not guess where a garbled move goes reads
// entries so: the machine's G-code, and the recovery of the pixel a converter's move came from.
std::optional<PlotPoint> readMoveEntry(std::string_view entry);

// The path optimiser's reading: x is the text from the third character up to the first ',', y
// the text after it up to the next ';' (what follows is not looked at); each a decimal integer
// with optional leading blanks and a '+' or '-', within 32 bits. The first two characters are
// not examined. nullopt when either text is empty, holds anything else or leaves the 32-bit
// range: such a move's point is unknown to the optimiser, and the bound keeps its squared
// distances inside 64 bits.
std::optional<PlotPoint> readMoveEntry32(std::string_view entry);

// The lenient reading of the preview and the toolpath view, which draw whatever a job holds:
// x from the third character up to the first ',', y the at most 10 characters after it; each
// an optional '-' and the digits up to the first other character, read until the value passes
// 10^8; a missing number is 0. Without a comma x is 0 and y is read from the entry's start.
PixelPoint readMoveEntryLenient(std::string_view entry);

// The two texts of a move entry, kept as they stand.
struct MoveTexts {
  std::string_view x;
  std::string_view y;
  friend bool operator==(const MoveTexts&, const MoveTexts&) = default;
};

// The DXF writer's split, which copies the texts into the file unread: x from the third
// character up to the first ','; empty without one. y after the first ',' (the whole entry
// without one) up to the first ';' there; empty when no ';' follows.
MoveTexts splitMoveTexts(std::string_view entry);

// The plot-file reader's reading of a "PU", "PD" or "PA" token's coordinate pair, whose texts
// become a move entry as they stand: x from the third character up to the first ',' (or,
// without one, the first blank), y the at most 30 characters after it without a final ';'.
// nullopt unless both texts start, after blanks and an optional '-', with a digit: a token
// without such a pair moves nowhere.
std::optional<MoveTexts> readMoveTokenTexts(std::string_view token);

// The move entry "PA"X","Y";" of a point in plot units, or of picture pixel (px, py) with
// X = px * BmpXFaktor, Y = py * BmpYFaktor, in 64 bits so that a wide picture with a large factor
// does not wrap into a negative position. Built in place on the stack, so that writing a move
// allocates nothing.
class MoveEntry {
 public:
  explicit MoveEntry(PlotPoint point) {
    char* const end = chars_ + sizeof chars_;
    char* p = chars_;
    *p++ = 'P';
    *p++ = 'A';
    p = std::to_chars(p, end, point.x).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, point.y).ptr;
    *p++ = ';';
    length_ = static_cast<std::size_t>(p - chars_);
  }
  MoveEntry(long long px, long long py, const ConvertSettings& settings)
      : MoveEntry(PlotPoint{px * settings.BmpXFaktor, py * settings.BmpYFaktor}) {}

  std::string_view text() const { return {chars_, length_}; }

  // The pixel of an entry this class wrote; nullopt for any other text. Both factors must be
  // above 0.
  static std::optional<PixelPoint> pixelOf(std::string_view entry, const ConvertSettings& settings);

 private:
  // "PA", two numbers of at most 20 characters each, ',' and ';'.
  char chars_[2 + 20 + 1 + 20 + 1] = {};
  std::size_t length_ = 0;
};

}  // namespace talvoren
