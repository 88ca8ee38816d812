/*
 * Checks the BMP encoder and decoder against byte-level expectations. The encoder tests inspect
 * the bytes of encodeBmp() at fixed header offsets and then often decode them again. The decoder
 * tests go the other way: they fill a BmpLayout, let makeBmp() lay it out and compare the colours
 * of the decoded picture, listed from the top row down. The refusal table runs twice, once from
 * memory and once through a file on disk, so both ways in must give the same message. Tests that
 * touch the disk make their own TempDir and share no state.
 */
#include "platform/bmp_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "platform/io_error.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

using test::BmpLayout;
using test::makeBmp;

// Reads a little-endian 32-bit value. Each byte is widened before its shift, because a plain byte
// would become a signed int and a top byte of 0x80 or more shifted by 24 would reach the sign bit.
// The index is unchecked, so the caller must know that four bytes follow.
std::uint32_t u32At(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

// Little-endian as well; here the promotion to int is enough, since a byte shifted by 8 fits
// easily.
std::uint16_t u16At(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct RoundTripCase {
  PixelFormat format;
  int width;
  int height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << static_cast<int>(c.format) << " bit, " << c.width << "x" << c.height;
}

class BmpRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(BmpRoundTripTest, WritesABottomUpInfoHeaderFileThatReadsBackAlike) {
  const RoundTripCase c = GetParam();
  const Picture original = test::patternedPicture(c.format, c.width, c.height);
  const std::vector<unsigned char> bytes = encodeBmp(original);

  const int bits = static_cast<int>(c.format);
  // An indexed picture with its default palette is expected to write the full table, for example
  // 16 entries for 4 bits. Other depths write none.
  const std::size_t paletteCount = isIndexed(c.format) ? std::size_t{1} << bits : 0;
  // Rows are rounded up to whole 32-bit words. A row of 33 one-bit pixels gives (33 + 31) / 32 * 4
  // = 8 bytes, and 9 pixels of 24 bits give (216 + 31) / 32 * 4 = 28.
  const std::size_t stride =
      (static_cast<std::size_t>(c.width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  // 54 is the 14-byte file header plus the 40-byte info header. The check is fatal because the
  // lines below index into the headers without testing the size.
  ASSERT_EQ(bytes.size(), 54 + 4 * paletteCount + stride * static_cast<std::size_t>(c.height));
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(u32At(bytes, 2), bytes.size());
  EXPECT_EQ(u32At(bytes, 10), 54 + 4 * paletteCount);
  EXPECT_EQ(u32At(bytes, 14), 40u);
  EXPECT_EQ(u32At(bytes, 22), static_cast<std::uint32_t>(c.height));  // positive: bottom-up
  EXPECT_EQ(u16At(bytes, 28), bits);
  EXPECT_EQ(u32At(bytes, 30), 0u);  // BI_RGB
  EXPECT_EQ(u32At(bytes, 46), paletteCount);

  const Picture back = decodeBmp(bytes);
  EXPECT_EQ(back.width(), c.width);
  EXPECT_EQ(back.height(), c.height);
  EXPECT_EQ(back.format(), c.format);
  EXPECT_EQ(back.palette(), original.palette());
  // The original's own colours are the reference, not the pattern's, so whatever the picture
  // format already rounded away does not count as a codec error.
  EXPECT_EQ(back.colors(), original.colors());
}

// Crosses six formats with four widths, 24 cases in all. Width 9 gets a single row, the others
// five, so that a one-row picture is covered too.
std::vector<RoundTripCase> roundTripCases() {
  std::vector<RoundTripCase> cases;
  for (PixelFormat f : {PixelFormat::Bits1, PixelFormat::Bits4, PixelFormat::Bits8,
                        PixelFormat::Bits16, PixelFormat::Bits24, PixelFormat::Bits32})
    for (int width : {1, 3, 9, 33})
      cases.push_back({f, width, width == 9 ? 1 : 5});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFormatWeWrite, BmpRoundTripTest, testing::ValuesIn(roundTripCases()));

// Each row is three bytes in blue, green, red order and one byte of padding. Blue, the lower
// pixel, must therefore come first as FF 00 00 00, followed by red as 00 00 FF 00.
TEST(BmpEncodeTest, StoresTheBottomRowFirst) {
  Picture p(1, 2);
  p.setPixel(0, 0, clRed);
  p.setPixel(0, 1, clBlue);
  const std::vector<unsigned char> bytes = encodeBmp(p);
  ASSERT_EQ(bytes.size(), 54u + 8u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 54, bytes.end()),
            (std::vector<unsigned char>{0xFF, 0, 0, 0, 0, 0, 0xFF, 0}));
}

// The table is written with its three entries and not filled up to 256, so the indexes start at 54
// + 3 * 4 = 66. The set colours are slightly off the palette on purpose: rgb(250, 5, 5) must land
// on red, index 0, and rgb(0, 200, 30) on lime, index 1.
TEST(BmpEncodeTest, KeepsAShortOwnPaletteAndItsIndexes) {
  const std::vector<Color> palette = {clRed, clLime, clBlue};
  Picture p(4, 1, PixelFormat::Bits8, palette);
  p.setPixel(0, 0, rgb(250, 5, 5));
  p.setPixel(1, 0, clBlue);
  p.setPixel(2, 0, rgb(0, 200, 30));
  const std::vector<unsigned char> bytes = encodeBmp(p);
  EXPECT_EQ(u32At(bytes, 46), 3u);
  // Palette: 3 entries of 4 bytes, then the indexes; pixel 3 is still white's nearest, red.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 66, bytes.end()),
            (std::vector<unsigned char>{0, 2, 1, 0}));
  const Picture back = decodeBmp(bytes);
  EXPECT_EQ(back.palette(), palette);
  EXPECT_EQ(back.colors(), p.colors());
}

// Blue is at 1 and 3, red at 0 and 2. Taking the first of each packs the two pixels into 0x10,
// while taking the last would give 0x32. The four entries of 4 bytes put the row at 54 + 16.
TEST(BmpEncodeTest, ARepeatedPaletteColourTakesItsFirstIndex) {
  Picture p(2, 1, PixelFormat::Bits4, {clRed, clBlue, clRed, clBlue});
  p.setPixel(0, 0, clBlue);
  p.setPixel(1, 0, clRed);
  const std::vector<unsigned char> bytes = encodeBmp(p);
  EXPECT_EQ(bytes[54 + 16], 0x10);
}

// One bit leaves room for black and white, so red has to be replaced. It is one full channel away
// from black but two from white, hence black. The third pixel was not set and is still white.
TEST(BmpEncodeTest, APaletteLongerThanTheDepthKeepsItsFirstEntriesAndMatchesTheRest) {
  Picture p(3, 1, PixelFormat::Bits1, {clBlack, clWhite, clRed});
  p.setPixel(0, 0, clRed);
  p.setPixel(1, 0, clBlack);
  const Picture back = decodeBmp(encodeBmp(p));
  EXPECT_EQ(back.palette(), (std::vector<Color>{clBlack, clWhite}));
  EXPECT_EQ(back.colors(), (std::vector<Color>{clBlack, clBlack, clWhite}));
}

// Palettes of distinct colours that a hash of the colour may find hard to tell apart: random
// ones, and ones whose colours differ in a single channel or in the lowest bits only.
std::vector<std::vector<Color>> paletteCases(std::size_t count) {
  std::vector<std::vector<Color>> cases;
  // The fixed seed makes the same palettes on each run, so a failure can be repeated.
  std::uint32_t seed = 7;
  for (int n = 0; n < 40; ++n) {
    std::vector<Color> palette;
    while (palette.size() < count) {
      seed = seed * 1664525u + 1013904223u;
      // Dropping the low 8 bits leaves a 24-bit colour and discards the weakest bits of this kind
      // of generator, whose lowest bits repeat after short periods.
      const Color c = seed >> 8;
      // The colours must be distinct: a repeated one would be stored as its first index, and the
      // test that expects each entry's own index would fail.
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    cases.push_back(palette);
  }
  // The steps vary red, green, blue and then all three together as greys. With at most 256 entries
  // the largest value is 255 * 0x10101 = 0xFFFFFF, so no product leaves the 24 colour bits.
  for (Color step : {Color{1}, Color{0x100}, Color{0x10000}, Color{0x10101}}) {
    std::vector<Color> palette;
    for (std::size_t i = 0; i < count; ++i)
      palette.push_back(static_cast<Color>(i) * step);
    cases.push_back(palette);
  }
  return cases;
}

TEST(BmpEncodeTest, EveryColourOfAFullPaletteIsStoredAsItsOwnIndex) {
  for (PixelFormat format : {PixelFormat::Bits1, PixelFormat::Bits4, PixelFormat::Bits8}) {
    const int bits = static_cast<int>(format);
    const std::size_t count = std::size_t{1} << bits;
    for (const std::vector<Color>& palette : paletteCases(count)) {
      // Every entry in a scrambled order, then three more: the last byte is partly filled.
      const int width = static_cast<int>(count) + 3;
      Picture p(width, 1, format, palette);
      std::vector<unsigned> expected;
      for (int x = 0; x < width; ++x) {
        // The factor 5 is odd and count is a power of two, so the first count pixels visit each
        // index exactly once. For 16 entries the order begins 3, 8, 13, 2, 7.
        expected.push_back(static_cast<unsigned>(x * 5 + 3) % static_cast<unsigned>(count));
        p.setPixel(x, 0, palette[expected.back()]);
      }
      const std::vector<unsigned char> bytes = encodeBmp(p);
      // The picture has one row, so its data starts directly after the full colour table and row
      // order plays no part.
      const std::size_t row = 54 + 4 * count;
      for (int x = 0; x < width; ++x) {
        const int bit = x * bits;
        // Takes the index out of its byte, with the leftmost pixel in the highest bits. At 4 bits,
        // pixel 1 starts at bit 4, so the shift is 8 - 4 - 4 = 0 and the mask 15 keeps the low
        // nibble.
        const unsigned stored =
            (bytes[row + static_cast<std::size_t>(bit / 8)] >> (8 - bits - bit % 8)) &
            static_cast<unsigned>(count - 1);
        ASSERT_EQ(stored, expected[static_cast<std::size_t>(x)])
            << bits << " bit, pixel " << x << ", first colour " << palette[0];
      }
      const int usedBits = width * bits;
      // The unused low bits of the last byte must be zero. One bit has 5 pixels and leaves 3 bits,
      // mask 0x07; four bits has 19 pixels and leaves 4, mask 0x0F. At 8 bits the byte is full and
      // there is nothing to check.
      if (usedBits % 8 != 0) {
        EXPECT_EQ(bytes[row + static_cast<std::size_t>(usedBits / 8)] & (0xFF >> (usedBits % 8)),
                  0);
      }
    }
  }
}

TEST(BmpEncodeTest, AColourPastTheFirst256EntriesTakesTheNearestWrittenOne) {
  // Neighbouring steps are 25 in red and green and 60 in blue, so no two of the 300 entries are
  // close until entry 280 is replaced below.
  std::vector<Color> palette;
  for (int i = 0; i < 300; ++i)
    palette.push_back(rgb(i % 10 * 25, i / 10 % 10 * 25, i / 100 * 60));
  // Entry 37 is rgb(175, 75, 0), so entry 280 becomes rgb(176, 75, 0). It lies past the 256
  // entries that are written, which leaves 37 as the nearest.
  palette[280] = palette[37] + 1;  // one step of red from entry 37, far from every other
  Picture p(2, 1, PixelFormat::Bits8, palette);
  p.setPixel(0, 0, palette[280]);
  p.setPixel(1, 0, palette[255]);
  // Makes sure that the picture itself still holds the exact colour of entry 280. Otherwise the
  // replacement could have happened in setPixel() and the encoder would not be tested.
  ASSERT_EQ(p.pixel(0, 0), palette[280]);
  const std::vector<unsigned char> bytes = encodeBmp(p);
  EXPECT_EQ(u32At(bytes, 46), 256u);
  EXPECT_EQ(bytes[54 + 4 * 256], 37);
  // Entry 255 is the last one that fits, so it must keep its own index.
  EXPECT_EQ(bytes[54 + 4 * 256 + 1], 255);
}

TEST(BmpEncodeTest, AnEmptyPictureMakesAFileThatReadsBackEmpty) {
  const Picture back = decodeBmp(encodeBmp(Picture(0, 0)));
  EXPECT_EQ(back.width(), 0);
  EXPECT_EQ(back.height(), 0);
}

// A width of zero empties the picture in both directions: the stored height of 70000 rows must not
// survive as a height.
TEST(BmpDecodeTest, ABitmapWithoutPixelsReadsAsTheEmptyPicture) {
  BmpLayout s;
  s.width = 0;
  s.height = -70000;
  s.pixels = {};
  const Picture p = decodeBmp(makeBmp(s));
  EXPECT_EQ(p.width(), 0);
  EXPECT_EQ(p.height(), 0);
}

TEST(BmpFileTest, WriteAndReadThroughTheDisk) {
  test::TempDir dir;
  const Picture p = test::patternedPicture(PixelFormat::Bits4, 7, 3);
  writeBmpFile(dir.file("a.bmp"), p);
  EXPECT_EQ(readBmpFile(dir.file("a.bmp")).colors(), p.colors());
}

// A file is read in pieces of rows, not whole: large files whose rows fill several pieces, read
// forwards (top-down) and backwards (bottom-up).
struct LargeFileCase {
  const char* name;
  PixelFormat format;
  int width;
  int height;
  bool topDown;
};

class BmpLargeFileTest : public testing::TestWithParam<LargeFileCase> {};

TEST_P(BmpLargeFileTest, ReadsEveryRowFromTheDiskAsStored) {
  const LargeFileCase c = GetParam();
  const Picture original = test::patternedPicture(c.format, c.width, c.height);
  std::vector<unsigned char> bytes = encodeBmp(original);
  // The smallest of these files is the one-bit one: 8003 pixels take 1004 bytes a row, and 1100
  // rows make 1,104,400 bytes against the 1,048,576 asked for here. Keep this in mind when
  // changing the sizes below.
  ASSERT_GT(bytes.size(), std::size_t{1} << 20);  // more than one piece
  if (c.topDown) {
    // The same file with its rows in the other order and a negative height.
    const std::size_t start = u32At(bytes, 10);
    const std::size_t stride = (bytes.size() - start) / static_cast<std::size_t>(c.height);
    // Headers and colour table are copied unchanged; the loop then appends the rows from last to
    // first.
    std::vector<unsigned char> flipped(bytes.begin(), bytes.begin() + start);
    for (int r = c.height - 1; r >= 0; --r)
      flipped.insert(flipped.end(), bytes.begin() + start + r * stride,
                     bytes.begin() + start + (r + 1) * stride);
    // The conversion to unsigned gives the two's complement that the height field at byte 22
    // needs. For 1100 rows this is 0xFFFFFBB4, stored below as B4 FB FF FF.
    const std::uint32_t negative = static_cast<std::uint32_t>(-c.height);
    for (int i = 0; i < 4; ++i)
      flipped[22 + i] = static_cast<unsigned char>(negative >> (8 * i));
    bytes = flipped;
  }
  test::TempDir dir;
  const std::string path = dir.write("large.bmp", std::string(bytes.begin(), bytes.end()));
  const Picture back = readBmpFile(path);
  EXPECT_EQ(back.width(), c.width);
  EXPECT_EQ(back.height(), c.height);
  EXPECT_EQ(back.palette(), original.palette());
  EXPECT_EQ(back.colors(), original.colors());
}

// Widths whose rows end inside a byte (1 bit) or need padding (24 bit).
const LargeFileCase kLargeFileCases[] = {
    {"OneBitBottomUp", PixelFormat::Bits1, 8003, 1100, false},
    {"OneBitTopDown", PixelFormat::Bits1, 8003, 1100, true},
    {"TwentyFourBitsBottomUp", PixelFormat::Bits24, 701, 1600, false},
    {"TwentyFourBitsTopDown", PixelFormat::Bits24, 701, 1600, true},
};

INSTANTIATE_TEST_SUITE_P(Pieces, BmpLargeFileTest, testing::ValuesIn(kLargeFileCases),
                         test::caseName<LargeFileCase>);

TEST(BmpFileTest, PixelDataFarBehindTheHeadersIsFound) {
  BmpLayout s;
  s.width = 3;
  s.height = 1;
  s.bitCount = 8;
  s.palette = {clRed, clLime, clBlue};
  s.pixels = {2, 0, 1, 0};
  std::vector<unsigned char> bytes = makeBmp(s);
  // 100,000 bytes of something else between the colour table and the pixels.
  const std::size_t start = u32At(bytes, 10);
  // The reader must go by the offset field at byte 10. If it carried on right after the colour
  // table, it would take the 0xAA filler for indexes. The size field at byte 2 is left as
  // makeBmp() wrote it.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(start), 100000, 0xAA);
  const std::uint32_t moved = static_cast<std::uint32_t>(start + 100000);
  for (int i = 0; i < 4; ++i)
    bytes[10 + i] = static_cast<unsigned char>(moved >> (8 * i));
  test::TempDir dir;
  const Picture p = readBmpFile(dir.write("gap.bmp", std::string(bytes.begin(), bytes.end())));
  EXPECT_EQ(p.colors(), (std::vector<Color>{clBlue, clRed, clLime}));
}

// Files laid out by hand, one decoder feature each.

TEST(BmpDecodeTest, ReadsAnOs2CoreHeaderWithThreeByteColoursCutAtThePixelData) {
  // A core header has no field for the number of colours, and 8 bits would suggest 256. The
  // decoder must stop the table where the pixel data begins, which leaves the three entries given
  // here.
  BmpLayout s;
  s.headerSize = 12;
  s.width = 4;
  s.height = 2;
  s.bitCount = 8;
  s.palette = {clRed, clLime, clBlue};
  s.pixels = {0, 1, 2, 1, 2, 2, 0, 0};  // bottom row first
  const Picture p = decodeBmp(makeBmp(s));
  EXPECT_EQ(p.format(), PixelFormat::Bits8);
  EXPECT_EQ(p.palette(), s.palette);
  EXPECT_EQ(p.colors(), (std::vector<Color>{clBlue, clBlue, clRed, clRed,  //
                                            clRed, clLime, clBlue, clLime}));
}

TEST(BmpDecodeTest, ReadsTopDownRowsInTheirStoredOrder) {
  BmpLayout s;
  s.width = 2;
  s.height = -2;
  s.pixels = test::rows24({{clRed, clGreen}, {clBlue, clWhite}});
  const Picture p = decodeBmp(makeBmp(s));
  EXPECT_EQ(p.height(), 2);
  EXPECT_EQ(p.colors(), (std::vector<Color>{clRed, clGreen, clBlue, clWhite}));
}

// 24-bit rows are read and written several pixels a step: every width up to two steps and a
// rest, in both row orders, the file ending right after the last row's pixels.
class Bmp24BitWidthTest : public testing::TestWithParam<int> {};

TEST_P(Bmp24BitWidthTest, ReadsAndWritesEveryPixelAsStored) {
  const int width = GetParam();
  std::vector<std::vector<Color>> rows(3);
  std::vector<Color> pictureOrder;
  for (int y = 0; y < 3; ++y) {
    std::vector<Color>& row = rows[static_cast<std::size_t>(y)];
    // The factors keep the channels inside a byte for the widest row: at x = 8 and y = 2, red is
    // 234, green 151 and blue 236.
    for (int x = 0; x < width; ++x)
      row.push_back(rgb(x * 29 + y, 255 - x * 13, x * 7 + 90 * y));
    pictureOrder.insert(pictureOrder.end(), row.begin(), row.end());
  }
  const std::vector<unsigned char> bottomUp = test::rows24({rows[2], rows[1], rows[0]});
  // The outer remainder turns a padding of 4 into 0. Width 1 has 3 bytes and needs 1 more, width 3
  // has 9 and needs 3, width 4 has 12 and needs none.
  const std::size_t padding = static_cast<std::size_t>((4 - width * 3 % 4) % 4);
  for (const bool topDown : {false, true}) {
    BmpLayout s;
    s.width = width;
    s.height = topDown ? -3 : 3;
    s.pixels = topDown ? test::rows24(rows) : bottomUp;
    // Removes the padding of the last stored row, so a decoder that insists on whole rows, or
    // reads a full step of several pixels at the end, runs out of data here.
    s.pixels.resize(s.pixels.size() - padding);
    EXPECT_EQ(decodeBmp(makeBmp(s)).colors(), pictureOrder) << (topDown ? "top-down" : "bottom-up");
  }

  const std::vector<unsigned char> written =
      encodeBmp(Picture::fromMatchedPixels(width, 3, PixelFormat::Bits24, {}, pictureOrder));
  // Written files do keep the padding of the last row. Only the copies in s.pixels were shortened,
  // so bottomUp still has it.
  EXPECT_EQ(std::vector<unsigned char>(written.begin() + 54, written.end()), bottomUp);
}

// The upper bound of Range is excluded, so the widths are 1 to 9.
INSTANTIATE_TEST_SUITE_P(OneToNinePixels, Bmp24BitWidthTest, testing::Range(1, 10));

TEST(BmpDecodeTest, ReadsOneBitRowsMostSignificantBitFirst) {
  BmpLayout s;
  s.width = 10;
  s.bitCount = 1;
  s.palette = {clNavy, clYellow};
  s.colorsUsed = 0;  // the full table of two
  // Ten pixels need two bytes, and two more pad the row. The set bits are 0, 2 and 9 counted from
  // the left, which are the yellow pixels.
  s.pixels = {0b10100000, 0b01000000, 0, 0};
  const Picture p = decodeBmp(makeBmp(s));
  const Color n = clNavy, y = clYellow;
  EXPECT_EQ(p.colors(), (std::vector<Color>{y, n, y, n, n, n, n, n, n, y}));
}

TEST(BmpDecodeTest, AnIndexBeyondTheColourTableReadsAsTheEntryNearestToBlack) {
  BmpLayout s;
  s.width = 2;
  s.bitCount = 8;
  // The first entry is white, so falling back to index 0 would show up as a wrong colour. The
  // second entry is the darkest.
  s.palette = {clWhite, rgb(10, 20, 30), clRed};
  s.pixels = {200, 2, 0, 0};
  EXPECT_EQ(decodeBmp(makeBmp(s)).colors(), (std::vector<Color>{rgb(10, 20, 30), clRed}));
}

// A table that repeats colours: every file index of one colour is kept as that colour's first
// entry, so that equal colours have equal indexes, in plain rows of each depth and in RLE8; the
// file written back is the same table and the same indexes but for the repeats.
TEST(BmpDecodeTest, AColourRepeatedInTheTableIsKeptAsItsFirstEntry) {
  const std::vector<Color> table = {clWhite, clBlack, clWhite, clBlack};
  BmpLayout eight;
  eight.width = 5;
  eight.bitCount = 8;
  eight.palette = table;
  // Indexes 3 and 1 are both black and become 1, while 2 and 0 are white and become 0. Together
  // with the out-of-range 9 this gives 1, 0, 1, 0, 1 in all three layouts.
  eight.pixels = {3, 2, 1, 0, 9, 0, 0, 0};  // 9 lies past the table: the entry nearest to black
  BmpLayout four = eight;
  four.bitCount = 4;
  four.pixels = {0x32, 0x10, 0x90, 0};
  BmpLayout rle = eight;
  rle.compression = 1;
  // Five runs of length one with the same indexes as above, then 0, 1 as the end-of-bitmap escape.
  rle.pixels = {1, 3, 1, 2, 1, 1, 1, 0, 1, 9, 0, 1};
  for (const BmpLayout& s : {eight, four, rle}) {
    const Picture p = decodeBmp(makeBmp(s));
    // Fatal, because indexRow() below is meant for a picture that keeps indexes.
    ASSERT_TRUE(p.storesIndexes());
    const std::uint8_t* row = p.indexRow(0);
    EXPECT_EQ(std::vector<std::uint8_t>(row, row + 5), (std::vector<std::uint8_t>{1, 0, 1, 0, 1}))
        << s.bitCount << " bit, compression " << s.compression;
    EXPECT_EQ(p.colors(), (std::vector<Color>{clBlack, clWhite, clBlack, clWhite, clBlack}));
  }
  const std::vector<unsigned char> written = encodeBmp(decodeBmp(makeBmp(eight)));
  // The row starts after four entries of 4 bytes, so the repeated colours stay in the written
  // table although no index points to the second copies.
  EXPECT_EQ(std::vector<unsigned char>(written.begin() + 54 + 16, written.begin() + 54 + 16 + 5),
            (std::vector<unsigned char>{1, 0, 1, 0, 1}));
}

TEST(BmpDecodeTest, Reads565BitFieldsOfAV4HeaderAsTheSixteenBitPictureKeepsThem) {
  BmpLayout s;
  s.headerSize = 108;
  s.width = 6;
  s.bitCount = 16;
  s.compression = 3;
  s.masks = {0xF800, 0x07E0, 0x001F};
  for (const std::uint16_t v :
       {std::uint16_t{0xFFFF}, std::uint16_t{0xF800}, std::uint16_t{0x07E0}, std::uint16_t{0x001F},
        std::uint16_t{0x0000}, std::uint16_t{0x8410}}) {
    // File values are little-endian, so the low byte goes first.
    s.pixels.push_back(static_cast<unsigned char>(v));
    s.pixels.push_back(static_cast<unsigned char>(v >> 8));
  }
  const Picture p = decodeBmp(makeBmp(s));
  EXPECT_EQ(p.format(), PixelFormat::Bits16);
  // 0x8410 holds 16 in red and blue and 32 in the six-bit green. Green loses its lowest bit and
  // becomes 16 too, and five-bit 16 widens to 16 * 8 + 16 / 4 = 132.
  EXPECT_EQ(p.colors(),
            (std::vector<Color>{clWhite, clRed, clLime, clBlue, clBlack, rgb(132, 132, 132)}));
  // The decoded colours must already be ones that a 16-bit picture can hold, so matching them
  // again changes nothing.
  for (Color c : p.colors())
    EXPECT_EQ(p.matched(c), c);
}

TEST(BmpDecodeTest, ReadsPlainSixteenBitsAs555AndIgnoresTheTopBit) {
  BmpLayout s;
  s.width = 4;
  s.bitCount = 16;
  // The four values are 0x7FFF, 0x7C00, 0x0001 and 0x8000. The last has only the unused top bit
  // set and must read as black.
  s.pixels = {0xFF, 0x7F, 0x00, 0x7C, 0x01, 0x00, 0x00, 0x80};
  EXPECT_EQ(decodeBmp(makeBmp(s)).colors(),
            (std::vector<Color>{clWhite, clRed, rgb(0, 0, 8), clBlack}));
}

TEST(BmpDecodeTest, ReadsThirtyTwoBitsPlainAndWithBitFieldsAfterAnInfoHeader) {
  BmpLayout s;
  s.width = 1;
  s.bitCount = 32;
  s.pixels = {0x11, 0x22, 0x33, 0x44};
  EXPECT_EQ(decodeBmp(makeBmp(s)).pixel(0, 0), rgb(0x33, 0x22, 0x11));
  // The same four bytes with masks that put red in the lowest byte: red and blue change places
  // compared with the plain layout. In both files the fourth byte, 0x44, has no effect on the
  // colour.
  s.compression = 3;
  s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  EXPECT_EQ(decodeBmp(makeBmp(s)).pixel(0, 0), rgb(0x11, 0x22, 0x33));
}

TEST(BmpDecodeTest, ReadsRle8EscapesAndClipsARunAtTheRightEdge) {
  const Color w = clWhite, k = clBlack, r = clRed, l = clLime;
  EXPECT_EQ(decodeBmp(makeBmp(test::rle8Sample())).colors(),
            (std::vector<Color>{l, l, l, l, l, l,  //
                                w, w, r, r, w, w,  //
                                k, k, k, r, l, r}));
}

TEST(BmpDecodeTest, AnRle8JumpBelowTheLastRowEndsThePicture) {
  BmpLayout s = test::rle8Sample();
  // A run of two black pixels, a jump 0 right and 9 rows on, a run of five that has nowhere to go,
  // and the end marker. Rows count in stored order, so the jump leaves the three-row picture at
  // its top. Pixels that no run reached read as index 0, white.
  s.pixels = {2, 1, 0, 2, 0, 9, 5, 2, 0, 1};
  const Color w = clWhite, k = clBlack;
  EXPECT_EQ(decodeBmp(makeBmp(s)).colors(),
            (std::vector<Color>{w, w, w, w, w, w, w, w, w, w, w, w, k, k, w, w, w, w}));
}

TEST(BmpDecodeTest, ReadsRle4RunsOfAlternatingNibblesAndOddLiterals) {
  EXPECT_EQ(decodeBmp(makeBmp(test::rle4Sample())).colors(),
            (std::vector<Color>{clBlue, clAqua, clWhite, clMaroon, clMaroon,  //
                                clRed, clLime, clRed, clLime, clRed}));
}

TEST(BmpDecodeTest, AnRleFileWithoutEndMarkerIsCompleteOnceItsLastRowIsFull) {
  BmpLayout s = test::rle8Sample();
  // Three full rows of six pixels, the last without an end-of-line or end-of-bitmap escape. The
  // refusal case RleEndsBeforeTheLastRow is the counterpart, where a whole row is still to come.
  s.pixels = {6, 1, 0, 0, 6, 2, 0, 0, 6, 3};
  EXPECT_EQ(decodeBmp(makeBmp(s)).pixel(5, 0), clLime);
}

struct RejectCase {
  const char* name;
  // A function, so that the bytes are built inside the running test and not while the table is
  // initialised.
  std::function<std::vector<unsigned char>()> bytes;
  const char* message;
};

void PrintTo(const RejectCase& c, std::ostream* os) {
  *os << c.name;
}

// The valid starting point of most refusal cases: 4 x 4 pixels with 12-byte rows and no padding,
// 54 + 48 = 102 bytes as a file. A case should spoil one thing in it, so that the message can be
// put down to that change.
BmpLayout small24() {
  BmpLayout s;
  s.width = 4;
  s.height = 4;
  s.pixels = test::rows24(std::vector<std::vector<Color>>(4, std::vector<Color>(4, clRed)));
  return s;
}

// Changes the layout before it is laid out, so the headers agree with the new fields. Cases that
// need headers contradicting the data patch the finished bytes instead.
std::vector<unsigned char> with(std::function<void(BmpLayout&)> change) {
  BmpLayout s = small24();
  change(s);
  return makeBmp(s);
}

// The size must not exceed the current one, since resize() would then append zeros instead of
// cutting.
std::vector<unsigned char> cut(std::vector<unsigned char> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

const char* const kInvalid = "Bitmap ist ungültig";
const char* const kUnsupported = "Bitmap-Format wird nicht unterstützt";
const char* const kTruncated = "Bitmap-Datei ist unvollständig";

// The texts also fix which check wins. An empty file counts as invalid, not truncated, whereas a
// cut at 16 bytes, just into the info header, is truncated. INT32_MIN is refused as a height
// because it has no positive counterpart in 32 bits.
const RejectCase kRejectCases[] = {
    {"EmptyFile", [] { return std::vector<unsigned char>{}; }, kInvalid},
    {"NoBmSignature",
     [] {
       auto b = makeBmp(small24());
       b[0] = 'P';
       return b;
     },
     kInvalid},
    {"OnlyTheFileHeader", [] { return cut(makeBmp(small24()), 16); }, kTruncated},
    {"InfoHeaderCut", [] { return cut(makeBmp(small24()), 40); }, kTruncated},
    {"UnknownHeaderSize", [] { return with([](BmpLayout& s) { s.headerSize = 64; }); },
     kUnsupported},
    {"TwoBitsAPixel", [] { return with([](BmpLayout& s) { s.bitCount = 2; }); }, kUnsupported},
    {"JpegCompression", [] { return with([](BmpLayout& s) { s.compression = 4; }); }, kUnsupported},
    {"Rle8OnFourBits",
     [] {
       return with([](BmpLayout& s) {
         s.bitCount = 4;
         s.compression = 1;
         s.palette = {clBlack, clWhite};
       });
     },
     kInvalid},
    {"BitFieldsOnEightBits",
     [] {
       return with([](BmpLayout& s) {
         s.bitCount = 8;
         s.compression = 3;
         s.masks = {0xE0, 0x1C, 0x03};
         s.palette = {clBlack, clWhite};
       });
     },
     kInvalid},
    {"NegativeWidth", [] { return with([](BmpLayout& s) { s.width = -4; }); }, kInvalid},
    {"SmallestHeight", [] { return with([](BmpLayout& s) { s.height = INT32_MIN; }); }, kInvalid},
    {"TooManyPixels",
     [] {
       // 400 million pixels, twice the limit. The message names the height without its sign,
       // although the file is top-down.
       return with([](BmpLayout& s) {
         s.width = 20000;
         s.height = -20000;
       });
     },
     "Bitmap ist zu groß (20000 × 20000 Bildpunkte, erlaubt sind 200000000)"},
    {"TooManyPixelsInRle",
     [] {
       // The product is 2^40 and would wrap to 0 in 32 bits. RLE data can be short for a picture
       // of any size, so the length of the file cannot give this away and the limit has to.
       return with([](BmpLayout& s) {
         s.width = 1 << 20;
         s.height = 1 << 20;
         s.bitCount = 8;
         s.compression = 1;
         s.palette = {clBlack};
         s.pixels = {0, 1};
       });
     },
     "Bitmap ist zu groß (1048576 × 1048576 Bildpunkte, erlaubt sind 200000000)"},
    {"LargeHeaderWithoutPixelData",
     [] {
       // 100 million pixels are within the limit, so the refusal must come from comparing the
       // 300,000,000 bytes they need with the 48 that are there.
       return with([](BmpLayout& s) {
         s.width = 10000;
         s.height = 10000;
       });
     },
     kTruncated},
    {"LastRowMissing", [] { return cut(makeBmp(small24()), makeBmp(small24()).size() - 16); },
     kTruncated},
    {"DataOffsetPastTheEnd",
     [] {
       auto b = makeBmp(small24());
       // Byte 13 is the top byte of the data offset, which puts the pixels some 268 million bytes
       // into the file.
       b[13] = 0x10;
       return b;
     },
     kTruncated},
    {"PixelDataInsideTheHeaders",
     [] {
       auto b = makeBmp(small24());
       // An offset of 20 points into the info header, which ends at byte 54.
       b[10] = 20;
       return b;
     },
     kInvalid},
    {"NoColourTable",
     [] {
       // Zero colours used stands for a full table of 256, yet the palette is empty and no table
       // is laid out.
       return with([](BmpLayout& s) {
         s.bitCount = 8;
         s.colorsUsed = 0;
       });
     },
     kInvalid},
    {"ColourTableCut",
     [] {
       BmpLayout s = small24();
       s.bitCount = 8;
       s.palette.assign(256, clRed);
       // Keeps both headers and 40 bytes of the table, 10 of its 256 entries.
       return cut(makeBmp(s), 14 + 40 + 40);
     },
     kTruncated},
    {"RleEndsBeforeTheLastRow",
     [] {
       BmpLayout s = test::rle8Sample();
       s.pixels = {6, 1, 0, 0, 6, 2};
       return makeBmp(s);
     },
     kTruncated},
    {"RleLiteralCut",
     [] {
       BmpLayout s = test::rle8Sample();
       // The literal announces six indexes and the data ends after two.
       s.pixels = {0, 6, 1, 2};
       return makeBmp(s);
     },
     kTruncated},
    {"RleJumpCut",
     [] {
       BmpLayout s = test::rle8Sample();
       // A jump needs two distances, right and up, and only the first is there.
       s.pixels = {0, 2, 1};
       return makeBmp(s);
     },
     kTruncated},
    {"ScatteredMask",
     [] {
       return with([](BmpLayout& s) {
         s.bitCount = 16;
         s.compression = 3;
         // The red mask has a gap between bits 3 and 12, so it is not one run of bits.
         s.masks = {0xF00F, 0x07E0, 0x0010};
       });
     },
     kInvalid},
    {"SixteenBitMaskBeyondSixteenBits",
     [] {
       return with([](BmpLayout& s) {
         s.bitCount = 16;
         s.compression = 3;
         // The red mask is one run of bits, but it starts at bit 19 and a pixel has 16.
         s.masks = {0xF80000, 0x07E0, 0x001F};
       });
     },
     kInvalid},
};

class BmpRejectTest : public testing::TestWithParam<RejectCase> {};

TEST_P(BmpRejectTest, ThrowsItsGermanTextAndTheCallersPictureStaysAsItWas) {
  Picture picture = test::patternedPicture(PixelFormat::Bits24, 3, 2);
  const std::vector<Color> before = picture.colors();
  const std::vector<unsigned char> bytes = GetParam().bytes();
  try {
    // The exception leaves decodeBmp() before the assignment takes place, which is why the old
    // picture can be compared afterwards. FAIL() reports a file that was accepted; it does not
    // throw, so the handler below does not catch it.
    picture = decodeBmp(bytes);
    FAIL() << "accepted";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
  EXPECT_EQ(picture.width(), 3);
  EXPECT_EQ(picture.colors(), before);
}

// From the disk, where the headers and the rows are read in pieces, the same refusals.
TEST_P(BmpRejectTest, FromAFileThrowsTheSameTextNamingTheFile) {
  const std::vector<unsigned char> bytes = GetParam().bytes();
  test::TempDir dir;
  const std::string path = dir.write("bad.bmp", std::string(bytes.begin(), bytes.end()));
  try {
    readBmpFile(path);
    FAIL() << "accepted";
  } catch (const IoError& e) {
    // what() carries the path after the text, while reason() must return the text alone, equal to
    // the message from memory.
    EXPECT_EQ(e.what(), std::string(GetParam().message) + ": " + path);
    EXPECT_EQ(e.reason(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BmpRejectTest, testing::ValuesIn(kRejectCases),
                         test::caseName<RejectCase>);

// A file the fuzzer made: its rows are read in pieces, and the piece size must not divide by a
// row of 0 bytes.
TEST(BmpFileTest, AFileWhoseRowsHoldNoBytesReadsWithoutDividingByZero) {
  const unsigned char bytes[] = {
      0x42, 0x4d, 0x5a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3e, 0x00, 0x00, 0x00,
      0x28, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5f, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0xff, 0xff, 0x0c, 0xe9, 0x00, 0x00, 0x02, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x1c, 0x00, 0xf0, 0x00, 0x00,
      0xff, 0xf0, 0x00, 0x00, 0xc0, 0x70, 0x00, 0x00, 0xc0, 0x70, 0x00, 0x00, 0xc0, 0x70,
      0x00, 0x00, 0xff, 0xf0, 0x00, 0x00, 0xff, 0xf0, 0x00, 0x00};
  test::TempDir dir;
  const std::string path =
      dir.write("leer.bmp", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  try {
    const Picture picture = readBmpFile(path);
    // Either outcome is fine as long as the test gets here: an empty picture or a refusal. The
    // product is widened first so that it cannot overflow an int.
    EXPECT_EQ(static_cast<long long>(picture.width()) * picture.height(), 0);
  } catch (const IoError& e) {
    // The message must end with ": " and the path: the last place where they occur has to be
    // exactly their length before the end.
    EXPECT_EQ(std::string(e.what()).rfind(": " + path),
              std::string(e.what()).size() - path.size() - 2);
  }
}

TEST(BmpFileTest, AMissingFileIsReportedAsNotFound) {
  test::TempDir dir;
  try {
    readBmpFile(dir.file("fehlt.bmp"));
    FAIL() << "read a missing file";
  } catch (const IoError& e) {
    EXPECT_EQ(e.what(), "Datei nicht gefunden: " + dir.file("fehlt.bmp"));
  }
}

}  // namespace
}  // namespace talvoren
