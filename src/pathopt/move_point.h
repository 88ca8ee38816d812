#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvoren {

// The point of a move entry "PA"x","y";", each coordinate a 32-bit integer.
struct MovePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const MovePoint&, const MovePoint&) = default;
};

// Reads the point of a move entry: x is the text from the third character up to the first ',',
// y the text after it up to the next ';'; each is a decimal integer with optional leading
// blanks and sign. The first two characters are not examined. nullopt when either text is
// empty, holds anything else, or leaves the 32-bit range.
std::optional<MovePoint> parseMovePoint(std::string_view entry);

}  // namespace talvoren
