#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace talvoren::test {

// Names a parameterised case by the name field of its parameter.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The fields of a BMP file that a test sets by hand; makeBmp() lays them out as a file would.
struct BmpLayout {
  std::uint32_t headerSize = 40;  // 12 (OS/2 core), 40, 52, 56, 108 or 124
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: top-down
  int bitCount = 24;
  std::uint32_t compression = 0;
  std::vector<Color> palette;         // written as RGBTRIPLE for a core header
  std::int64_t colorsUsed = -1;       // -1: the palette's size
  std::vector<std::uint32_t> masks;   // red, green, blue: in a 52+ byte header, else after it
  std::vector<unsigned char> pixels;  // the pixel data as stored
};

std::vector<unsigned char> makeBmp(const BmpLayout& layout);

// Stored rows of 24-bit pixels, each row padded to 4 bytes; rows as given (first row first).
std::vector<unsigned char> rows24(const std::vector<std::vector<Color>>& rows);

// A picture whose pixels differ from their neighbours in every channel.
Picture patternedPicture(PixelFormat format, int width, int height);

// A 6 x 3 RLE8 file with every escape: runs, a padded literal, end of line, a jump, a run past
// the right edge, end of bitmap. Index 0 is white, 1 black, 2 red, 3 lime.
BmpLayout rle8Sample();

// A 5 x 2 RLE4 file with the standard palette: a run alternating two nibbles, an odd literal and
// a run after it.
BmpLayout rle4Sample();

}  // namespace talvoren::test
