#pragma once

#include <cstdint>

namespace talvoren {

// Colours are 0x00BBGGRR: red in the lowest byte.
using Color = std::uint32_t;

// What a read outside a picture gives: its channels read as white, so the surroundings of a
// picture count as paper.
inline constexpr Color kOutside = 0xFFFFFFFFu;
// No colour at all: an empty cache entry, a free slot of a table keyed by colour, an index that
// no colour is written for. Stored colours keep 24 bits, so none of them ever equals it.
inline constexpr Color kNoColor = 0xFFFFFFFFu;

inline constexpr Color clBlack = 0x000000;
inline constexpr Color clMaroon = 0x000080;
inline constexpr Color clGreen = 0x008000;
inline constexpr Color clOlive = 0x008080;
inline constexpr Color clNavy = 0x800000;
inline constexpr Color clPurple = 0x800080;
inline constexpr Color clTeal = 0x808000;
inline constexpr Color clGray = 0x808080;
inline constexpr Color clSilver = 0xC0C0C0;
inline constexpr Color clRed = 0x0000FF;
inline constexpr Color clLime = 0x00FF00;
inline constexpr Color clYellow = 0x00FFFF;
inline constexpr Color clBlue = 0xFF0000;
inline constexpr Color clFuchsia = 0xFF00FF;
inline constexpr Color clAqua = 0xFFFF00;
inline constexpr Color clWhite = 0xFFFFFF;

constexpr int redOf(Color c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(Color c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(Color c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}

// The standard 16-colour palette in the order a 4-bit bitmap stores it.
inline constexpr Color kStandardPalette16[16] = {
    clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
    clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

// White in black and white: a channel sum of 384 or more (a mean of 128).
constexpr bool isLightColor(Color c) {
  return redOf(c) + greenOf(c) + blueOf(c) >= 384;
}

}  // namespace talvoren
