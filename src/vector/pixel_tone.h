#pragma once

#include "platform/color.h"

namespace talvoren {

// Dark means every colour channel below 64; everything else, kOutside included, is light. After
// the conversion to 16 colours only clBlack is dark.
constexpr bool isDark(Color c) {
  return (c & 0xC0C0C0u) == 0;
}

}  // namespace talvoren
