#pragma once

#include <array>
#include <cstdint>

#include "platform/color.h"
#include "platform/picture.h"

namespace talvoren {

// The two top bits of every colour channel: a pixel with none of them set is dark.
inline constexpr Color kLightBits = 0xC0C0C0u;

// Dark means every colour channel below 64; everything else, kOutside included, is light. After
// the conversion to 16 colours only clBlack is dark.
constexpr bool isDark(Color c) {
  return (c & kLightBits) == 0;
}

// Which of an indexed picture's stored indexes are dark, one table of its palette, so that a row
// of indexes is classified without looking its colours up.
class DarkIndexes {
 public:
  explicit DarkIndexes(const Picture& picture) {
    for (std::size_t i = 0; i < picture.palette().size(); ++i) {
      dark_[i] = isDark(picture.palette()[i]);
      if (dark_[i] && picture.storedValueOf(picture.palette()[i]) == i) {
        ++darkColours_;
        onlyDark_ = static_cast<std::uint32_t>(i);
      }
    }
    if (darkColours_ != 1) onlyDark_ = Picture::kNoIndex;
  }
  bool operator()(std::uint8_t index) const { return dark_[index]; }
  // The one stored index that is dark, kNoIndex when there are none or several: after the
  // conversion to 16 colours black alone is dark, and a test of one value runs many at a time.
  std::uint32_t onlyDark() const { return onlyDark_; }

 private:
  std::array<bool, 256> dark_{};
  int darkColours_ = 0;
  std::uint32_t onlyDark_ = Picture::kNoIndex;
};

}  // namespace talvoren
