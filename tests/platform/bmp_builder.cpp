/*
 * Assembles BMP files in memory from hand-set fields, so that decoder tests can describe valid and
 * broken files alike. The info header, masks and palette are collected first, because the file
 * header in front needs their total size for the data offset. Pixel bytes are appended exactly as
 * given, and no field is checked against another. The sample functions supply ready layouts and
 * pictures for the tests.
 */
#include "bmp_builder.h"

namespace talvoren::test {

namespace {

// Little-endian, whatever the host. Bits above the low 16 are dropped, which put32 relies on for
// its first half: 0x11223344 comes out as 44 33 22 11.
void put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, v);
  put16(out, v >> 16);
}

void putMasks(std::vector<unsigned char>& out, const std::vector<std::uint32_t>& masks) {
  for (std::uint32_t m : masks)
    put32(out, m);
}

}  // namespace

std::vector<unsigned char> makeBmp(const BmpLayout& layout) {
  // The core header has 16-bit sizes and ends after the bit count: 4 + 4 * 2 = 12 bytes.
  const bool core = layout.headerSize == 12;
  const bool masksInHeader = layout.headerSize >= 52;
  std::vector<unsigned char> header;
  put32(header, layout.headerSize);
  if (core) {
    put16(header, static_cast<std::uint32_t>(layout.width));
    put16(header, static_cast<std::uint32_t>(layout.height));
    put16(header, 1);
    put16(header, static_cast<std::uint32_t>(layout.bitCount));
  } else {
    // The cast keeps the two's complement bits, so a height of -2 is stored as FE FF FF FF.
    put32(header, static_cast<std::uint32_t>(layout.width));
    put32(header, static_cast<std::uint32_t>(layout.height));
    put16(header, 1);
    put16(header, static_cast<std::uint32_t>(layout.bitCount));
    put32(header, layout.compression);
    put32(header, static_cast<std::uint32_t>(layout.pixels.size()));
    put32(header, 2835);
    put32(header, 2835);
    // An explicit 0 is written as 0 and not replaced by the palette's size; only a negative value
    // asks for that.
    put32(header, static_cast<std::uint32_t>(layout.colorsUsed < 0
                                                 ? static_cast<std::int64_t>(layout.palette.size())
                                                 : layout.colorsUsed));
    put32(header, 0);
    if (masksInHeader) putMasks(header, layout.masks);
    // The fields above fill 40 bytes, or 52 with three masks; longer headers are filled up with
    // zeros.
    header.resize(layout.headerSize, 0);
  }
  // Behind a 40-byte header the masks come before the palette and count towards the data offset.
  if (!core && !masksInHeader) putMasks(header, layout.masks);
  for (Color c : layout.palette) {
    header.push_back(static_cast<unsigned char>(blueOf(c)));
    header.push_back(static_cast<unsigned char>(greenOf(c)));
    header.push_back(static_cast<unsigned char>(redOf(c)));
    if (!core) header.push_back(0);
  }

  std::vector<unsigned char> file = {'B', 'M'};
  const std::uint32_t dataOffset = 14 + static_cast<std::uint32_t>(header.size());
  put32(file, dataOffset + static_cast<std::uint32_t>(layout.pixels.size()));
  put32(file, 0);
  put32(file, dataOffset);
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), layout.pixels.begin(), layout.pixels.end());
  return file;
}

std::vector<unsigned char> rows24(const std::vector<std::vector<Color>>& rows) {
  std::vector<unsigned char> out;
  for (const auto& row : rows) {
    for (Color c : row) {
      out.push_back(static_cast<unsigned char>(blueOf(c)));
      out.push_back(static_cast<unsigned char>(greenOf(c)));
      out.push_back(static_cast<unsigned char>(redOf(c)));
    }
    // Testing the whole output works because earlier rows already end on a multiple of 4. Two
    // pixels take 6 bytes and get 2 more.
    while (out.size() % 4 != 0)
      out.push_back(0);
  }
  return out;
}

// The factors make values run past 255 and wrap. Pixel 1,2 gets red 53 + 34 = 87, green 11 + 142 =
// 153 and blue 10 + 3 = 13.
Picture patternedPicture(PixelFormat format, int width, int height) {
  Picture p(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.setPixel(x, y,
                 rgb((x * 53 + y * 17) & 255, (x * 11 + y * 71) & 255, (x * y * 5 + 3 * x) & 255));
  return p;
}

BmpLayout rle8Sample() {
  BmpLayout s;
  s.width = 6;
  s.height = 3;
  s.bitCount = 8;
  s.compression = 1;
  s.palette = {clWhite, clBlack, clRed, clLime};
  s.pixels = {
      3,    1, 0, 3, 2, 3, 2, 0, 0, 0,  // bottom row: 3 black, literal red lime red, end of line
      0,    2, 2, 0, 2, 2, 0, 0,        // middle row: jump 2 right, 2 red, end of line
      0x0A, 3, 0, 1                     // top row: 10 lime cut at the edge, end of bitmap
  };
  return s;
}

BmpLayout rle4Sample() {
  BmpLayout s;
  s.width = 5;
  s.height = 2;
  s.bitCount = 4;
  s.compression = 2;
  s.palette.assign(std::begin(kStandardPalette16), std::end(kStandardPalette16));
  // 5, 0x9A paints 9 A 9 A 9. The literal of three takes C, E and F and leaves the last nibble
  // unused; its two bytes need no further padding.
  s.pixels = {5, 0x9A, 0, 0, 0, 3, 0xCE, 0xF0, 2, 0x11, 0, 1};
  return s;
}

}  // namespace talvoren::test
