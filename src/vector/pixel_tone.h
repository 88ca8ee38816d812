#pragma once

#include "platform/color.h"

namespace talvoren {

// The two top bits of every colour channel: a pixel with none of them set is dark.
inline constexpr Color kLightBits = 0xC0C0C0u;

// Dark means every colour channel below 64; everything else, kOutside included, is light. After
// the conversion to 16 colours only clBlack is dark.
constexpr bool isDark(Color c) {
  return (c & kLightBits) == 0;
}

}  // namespace talvoren
