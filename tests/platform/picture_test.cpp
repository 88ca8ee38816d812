#include "platform/picture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace talvoren {
namespace {

struct StorageCase {
  PixelFormat format;
  Color written;
  Color stored;
};

void PrintTo(const StorageCase& c, std::ostream* os) {
  *os << static_cast<int>(c.format) << " bit, 0x" << std::hex << c.written;
}

class PictureStorageTest : public testing::TestWithParam<StorageCase> {};

TEST_P(PictureStorageTest, AWriteStoresTheColourAsTheFormatHoldsIt) {
  Picture p(2, 2, GetParam().format);
  p.setPixel(1, 0, GetParam().written);
  EXPECT_EQ(p.pixel(1, 0), GetParam().stored);
  EXPECT_EQ(p.matched(GetParam().written), GetParam().stored);
  // The neighbour must stay white: a write may touch only its own pixel, also in formats with less
  // than a byte a pixel.
  EXPECT_EQ(p.pixel(0, 0), clWhite);
}

// At 8 bits the colour cube has steps of 51, so 50, 100, 155 become 51, 102, 153. At 16 bits 0x34
// is 52: 52 >> 3 = 6, and 6 << 3 | 6 >> 2 = 49, which is 0x31.
const StorageCase kStorageCases[] = {
    // Indexed: the nearest entry of the standard palette of the depth.
    {PixelFormat::Bits1, rgb(100, 100, 100), clBlack},
    {PixelFormat::Bits1, rgb(160, 160, 160), clWhite},
    {PixelFormat::Bits4, rgb(250, 10, 10), clRed},
    {PixelFormat::Bits4, rgb(100, 0, 0), clMaroon},
    {PixelFormat::Bits4, rgb(200, 200, 200), clSilver},
    {PixelFormat::Bits4, clTeal, clTeal},
    {PixelFormat::Bits8, rgb(50, 100, 155), rgb(51, 102, 153)},
    // 16 bit: 5 bits a channel, widened by repeating the top bits, so white stays white.
    {PixelFormat::Bits16, clWhite, clWhite},
    {PixelFormat::Bits16, rgb(0x12, 0x34, 0x56), rgb(0x10, 0x31, 0x52)},
    {PixelFormat::Bits16, rgb(7, 8, 255), rgb(0, 8, 255)},
    // 24 and 32 bit: exact; the top byte is not colour.
    {PixelFormat::Bits24, rgb(1, 2, 3), rgb(1, 2, 3)},
    {PixelFormat::Bits24, 0xFF123456u, 0x123456u},
    {PixelFormat::Bits32, rgb(254, 1, 128), rgb(254, 1, 128)},
};

INSTANTIATE_TEST_SUITE_P(EveryFormat, PictureStorageTest, testing::ValuesIn(kStorageCases));

TEST(PictureTest, ReadsOutsideGiveAllBitsSetAndWritesOutsideChangeNothing) {
  Picture p(3, 2);
  p.takeDirtyRows();
  for (PixelPoint q : {PixelPoint{-1, 0}, PixelPoint{3, 0}, PixelPoint{0, -1}, PixelPoint{0, 2},
                       PixelPoint{-5, 99}}) {
    EXPECT_EQ(p.pixel(q.x, q.y), kOutside);
    p.setPixel(q.x, q.y, clBlack);
  }
  EXPECT_EQ(p.colors(), std::vector<Color>(6, clWhite));
  EXPECT_TRUE(p.takeDirtyRows().empty());
}

TEST(PictureTest, ConvertTo4BitKeepsEveryPaletteColourAndTakesTheNearestForOthers) {
  Picture p(20, 1);
  for (int i = 0; i < 16; ++i)
    p.setPixel(i, 0, kStandardPalette16[i]);
  // Four colours that are not in the palette. The red 200 lies 55 below clRed but 72 above the 128
  // of clMaroon, so it becomes clRed.
  p.setPixel(16, 0, rgb(200, 0, 0));
  p.setPixel(17, 0, rgb(90, 90, 90));
  p.setPixel(18, 0, rgb(20, 20, 20));
  p.setPixel(19, 0, rgb(0, 140, 130));
  p.convertTo4Bit();
  EXPECT_EQ(p.format(), PixelFormat::Bits4);
  EXPECT_EQ(p.palette(),
            std::vector<Color>(std::begin(kStandardPalette16), std::end(kStandardPalette16)));
  // Fails if an exact palette colour were moved to a neighbour, or if two entries were swapped.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(p.pixel(i, 0), kStandardPalette16[i]) << i;
  EXPECT_EQ(p.pixel(16, 0), clRed);
  EXPECT_EQ(p.pixel(17, 0), clGray);
  EXPECT_EQ(p.pixel(18, 0), clBlack);
  EXPECT_EQ(p.pixel(19, 0), clTeal);
}

// The source is indexed too, but its indexes belong to another palette. Carried over unchanged
// they would pick unrelated colours.
TEST(PictureTest, ConvertTo4BitOfAnEightBitPictureMatchesFromItsColours) {
  Picture p(2, 1, PixelFormat::Bits8);
  p.setPixel(0, 0, rgb(255, 255, 204));  // a cube colour that lies nearest to white
  p.setPixel(1, 0, rgb(0, 102, 0));
  p.convertTo4Bit();
  EXPECT_EQ(p.pixel(0, 0), clWhite);
  EXPECT_EQ(p.pixel(1, 0), clGreen);
}

// Palette pictures: with every palette colour among the 16 the pixels keep their colours; with
// one that is not, its pixels take the nearest of the 16.
struct IndexedTo4BitCase {
  const char* name;
  PixelFormat format;
  std::vector<Color> palette;
  std::vector<Color> expected;  // the pixels after, for pixels of palette entries 0, 1, 0, 1
};

class IndexedTo4BitTest : public testing::TestWithParam<IndexedTo4BitCase> {};

TEST_P(IndexedTo4BitTest, PixelsTakeTheNearestOfTheSixteen) {
  const IndexedTo4BitCase& c = GetParam();
  Picture p(4, 1, c.format, c.palette);
  for (int x = 0; x < 4; ++x)
    p.setPixel(x, 0, c.palette[static_cast<std::size_t>(x % 2)]);
  p.takeDirtyRows();
  p.convertTo4Bit();
  EXPECT_EQ(p.format(), PixelFormat::Bits4);
  EXPECT_EQ(p.palette(),
            std::vector<Color>(std::begin(kStandardPalette16), std::end(kStandardPalette16)));
  EXPECT_EQ(p.colors(), c.expected);
  EXPECT_EQ(p.takeDirtyRows().bottom, 1);
}

const IndexedTo4BitCase kIndexedTo4BitCases[] = {
    {"BlackAndWhite", PixelFormat::Bits1, {clBlack, clWhite}, {clBlack, clWhite, clBlack, clWhite}},
    {"TwoOfTheSixteen",
     PixelFormat::Bits1,
     {clNavy, clYellow},
     {clNavy, clYellow, clNavy, clYellow}},
    {"OneNotAmongThem",
     PixelFormat::Bits1,
     {clNavy, rgb(250, 250, 250)},
     {clNavy, clWhite, clNavy, clWhite}},
    {"FourBitsOwnPalette",
     PixelFormat::Bits4,
     {rgb(130, 0, 0), clLime},
     {clMaroon, clLime, clMaroon, clLime}},
};

INSTANTIATE_TEST_SUITE_P(Palettes, IndexedTo4BitTest, testing::ValuesIn(kIndexedTo4BitCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PictureTest, SetSizeKeepsTheTopLeftAndFillsTheRestWhite) {
  Picture p(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      p.setPixel(x, y, rgb(x, y, 7));
  p.setSize(5, 2);
  ASSERT_EQ(p.width(), 5);
  ASSERT_EQ(p.height(), 2);
  const Color w = clWhite;
  EXPECT_EQ(p.colors(), (std::vector<Color>{rgb(0, 0, 7), rgb(1, 0, 7), rgb(2, 0, 7), w, w,
                                            rgb(0, 1, 7), rgb(1, 1, 7), rgb(2, 1, 7), w, w}));
}

// Smaller (the array is kept), the same size, much smaller and larger (a new array): every time
// a white picture of the new size in the old format, all of it reported changed.
TEST(PictureTest, ResetToWhiteGivesTheNewSizeAllWhiteInTheSameFormat) {
  Picture p(6, 5, PixelFormat::Bits4);
  for (const PixelPoint size :
       {PixelPoint{4, 5}, PixelPoint{4, 5}, PixelPoint{1, 2}, PixelPoint{7, 9}, PixelPoint{0, 3}}) {
    p.fill(clRed);
    p.takeDirtyRows();
    p.resetToWhite(size.x, size.y);
    EXPECT_EQ(p.width(), size.x);
    EXPECT_EQ(p.height(), size.y);
    EXPECT_EQ(p.format(), PixelFormat::Bits4);
    EXPECT_EQ(p.colors(), std::vector<Color>(static_cast<std::size_t>(size.x * size.y), clWhite));
    const RowRange dirty = p.takeDirtyRows();
    EXPECT_EQ(dirty.top, 0);
    EXPECT_EQ(dirty.bottom, size.y);
  }
}

TEST(PictureTest, LineToLeavesItsEndPointForTheNextSegmentAndThePenThere) {
  Picture p(8, 4);
  p.tools().penColor = clRed;
  p.moveTo(0, 0);
  p.lineTo(5, 0);
  p.lineTo(5, 3);
  EXPECT_EQ(p.tools().penPos, (PixelPoint{5, 3}));
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(p.pixel(x, 0), clRed) << x;
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(p.pixel(5, y), clRed) << y;
  EXPECT_EQ(p.pixel(5, 3), clWhite);
  EXPECT_EQ(p.pixel(6, 0), clWhite);
}

TEST(PictureTest, ALineToThePenPositionSetsNothing) {
  Picture p(3, 3);
  p.takeDirtyRows();
  p.tools().penColor = clBlack;
  p.moveTo(1, 1);
  p.lineTo(1, 1);
  EXPECT_EQ(p.colors(), std::vector<Color>(9, clWhite));
  EXPECT_TRUE(p.takeDirtyRows().empty());
}

TEST(PictureTest, ADiagonalLineSetsOnePixelPerStepAndIsClippedAtTheEdge) {
  Picture p(3, 3);
  p.tools().penColor = clBlack;
  p.moveTo(-2, -2);
  p.lineTo(4, 4);
  const Color k = clBlack, w = clWhite;
  EXPECT_EQ(p.colors(), (std::vector<Color>{k, w, w, w, k, w, w, w, k}));
}

// The pixels of an ellipse in the box [1, 8) x [1, 6) on a 10 x 8 picture.
std::vector<Color> ellipsePixels(bool solid) {
  Picture p(10, 8);
  p.tools().penColor = clRed;
  p.tools().brushColor = clBlue;
  p.tools().brushSolid = solid;
  p.ellipse(1, 1, 8, 6);
  return p.colors();
}

TEST(PictureTest, AnEllipseIsOutlinedWithThePenFilledWithTheBrushAndEndsBeforeRightAndBottom) {
  const std::vector<Color> px = ellipsePixels(true);
  // The rows lie one after another, so the 10 has to stay equal to the picture width in
  // ellipsePixels.
  auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * 10 + x)]; };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      if (x < 1 || x >= 8 || y < 1 || y >= 6) {
        EXPECT_EQ(at(x, y), clWhite) << x << "," << y;
      }
  // The extreme points of each axis are on the outline, the centre is filled.
  EXPECT_EQ(at(1, 3), clRed);
  // Column 7 is the last one, because the right edge 8 is excluded. The same holds for row 5
  // below, with the bottom edge 6.
  EXPECT_EQ(at(7, 3), clRed);
  EXPECT_EQ(at(4, 1), clRed);
  EXPECT_EQ(at(4, 5), clRed);
  EXPECT_EQ(at(4, 3), clBlue);
  EXPECT_EQ(at(1, 1), clWhite);  // the corner of the box lies outside
  // Every row of the box holds outline, and the outline is closed around the fill.
  for (int y = 1; y < 6; ++y) {
    // -1 stands for a row without any coloured pixel. The ASSERT further down stops there, before
    // -1 could be used as a column.
    int first = -1, last = -1;
    for (int x = 0; x < 10; ++x)
      if (at(x, y) != clWhite) {
        if (first < 0) first = x;
        last = x;
      }
    ASSERT_GE(first, 0) << y;
    EXPECT_EQ(at(first, y), clRed) << y;
    EXPECT_EQ(at(last, y), clRed) << y;
  }
}

TEST(PictureTest, AnEllipseWithAClearBrushLeavesItsInsideAlone) {
  const std::vector<Color> solid = ellipsePixels(true);
  const std::vector<Color> clear = ellipsePixels(false);
  // Both pictures may differ only where the solid one is blue; there the clear one must still show
  // the white background.
  for (std::size_t i = 0; i < solid.size(); ++i)
    EXPECT_EQ(clear[i], solid[i] == clBlue ? clWhite : solid[i]) << i;
}

TEST(PictureTest, TakeDirtyRowsReportsTheRowsTouchedSinceTheLastTake) {
  Picture p(4, 10);
  RowRange r = p.takeDirtyRows();
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 10);
  EXPECT_TRUE(p.takeDirtyRows().empty());
  p.setPixel(1, 7, clBlack);
  p.setPixel(2, 3, clBlack);
  r = p.takeDirtyRows();
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.bottom, 8);
  p.setSize(4, 6);
  r = p.takeDirtyRows();
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 6);
}

TEST(PictureTest, FromMatchedPixelsTakesTheArrayAsItIs) {
  // The pixels are passed as colours, not as palette indexes, and come back in the order given.
  const Picture p =
      Picture::fromMatchedPixels(2, 1, PixelFormat::Bits4, {clBlack, clRed}, {clRed, clBlack});
  EXPECT_EQ(p.palette(), (std::vector<Color>{clBlack, clRed}));
  EXPECT_EQ(p.pixel(0, 0), clRed);
  // 2 x 2 needs four pixels. A wrong count is a mistake of the caller and throws a logic_error.
  EXPECT_THROW(Picture::fromMatchedPixels(2, 2, PixelFormat::Bits24, {}, {clRed}),
               std::logic_error);
}

TEST(PictureTest, AnIndexedPictureKeepsTheFirstEntryOfEachColourAndTellsMissingOnes) {
  // Black twice, white twice: the second of each is never stored.
  Picture p(4, 1, PixelFormat::Bits8, {clWhite, clBlack, clWhite, clBlack, clRed});
  ASSERT_TRUE(p.storesIndexes());
  p.setPixel(0, 0, clBlack);
  p.setPixel(1, 0, rgb(250, 250, 250));  // nearest: white
  p.setPixel(2, 0, clRed);
  const std::uint8_t* row = p.indexRow(0);
  EXPECT_EQ(std::vector<std::uint8_t>(row, row + 4), (std::vector<std::uint8_t>{1, 0, 4, 0}));
  EXPECT_EQ(p.colors(), (std::vector<Color>{clBlack, clWhite, clRed, clWhite}));
  EXPECT_EQ(p.storedValueOf(clBlack), 1u);
  EXPECT_EQ(p.storedValueOf(clLime), Picture::kNoIndex);
  EXPECT_EQ(Picture(1, 1).storedValueOf(clLime), clLime);
}

TEST(PictureTest, ConvertTo4BitOfAnIndexedPictureGivesTheIndexesOfTheSixteen) {
  // 1 bit: black is entry 0 in both palettes, white entry 1 here and 15 there.
  Picture p(3, 1, PixelFormat::Bits1);
  p.setPixel(1, 0, clBlack);
  p.convertTo4Bit();
  ASSERT_TRUE(p.storesIndexes());
  const std::uint8_t* row = p.indexRow(0);
  EXPECT_EQ(std::vector<std::uint8_t>(row, row + 3), (std::vector<std::uint8_t>{15, 0, 15}));
  EXPECT_EQ(p.colors(), (std::vector<Color>{clWhite, clBlack, clWhite}));
}

TEST(PictureTest, APaletteLongerThanAByteIndexesKeepsColoursAndMatchesAllOfIt) {
  std::vector<Color> palette(300, clBlack);
  palette[280] = rgb(10, 200, 30);
  Picture p(2, 1, PixelFormat::Bits8, palette);
  EXPECT_FALSE(p.storesIndexes());
  // White is missing: entry 280 lies nearer to it than black.
  EXPECT_EQ(p.pixel(0, 0), palette[280]);
  p.setPixel(1, 0, rgb(5, 5, 5));
  EXPECT_EQ(p.row(0)[1], clBlack);
  p.setPixel(1, 0, rgb(12, 198, 31));
  EXPECT_EQ(p.row(0)[1], palette[280]);
}

TEST(PictureTest, FromIndexesTakesTheIndexesAndRefusesADirectFormatOrAWrongCount) {
  const Picture p = Picture::fromIndexes(2, 1, PixelFormat::Bits4, {clBlack, clRed}, {1, 0});
  EXPECT_EQ(p.colors(), (std::vector<Color>{clRed, clBlack}));
  EXPECT_THROW(Picture::fromIndexes(1, 1, PixelFormat::Bits24, {}, {0}), std::logic_error);
  EXPECT_THROW(Picture::fromIndexes(2, 2, PixelFormat::Bits8, {}, {0}), std::logic_error);
}

// A row of the other storage or outside the picture is a fault of the caller, found in every
// build: it throws instead of handing out a pointer beside the array. Rows inside work.
TEST(PictureTest, ARowOfTheOtherStorageOrOutsideThePictureThrows) {
  Picture direct(4, 3);
  Picture indexed(4, 3, PixelFormat::Bits1);
  const Picture& constDirect = direct;
  const Picture& constIndexed = indexed;
  direct.takeDirtyRows();
  indexed.takeDirtyRows();
  auto message = [](auto access) {
    try {
      access();
    } catch (const std::logic_error& error) {
      return std::string(error.what());
    }
    return std::string("nothing thrown");
  };
  const std::string indexesOfColours = "Bildpunkte als Indizes verlangt, das Bild speichert Farben";
  const std::string coloursOfIndexes = "Bildpunkte als Farben verlangt, das Bild speichert Indizes";
  EXPECT_EQ(message([&] { (void)constDirect.indexRow(0); }), indexesOfColours);
  EXPECT_EQ(message([&] { (void)direct.mutableIndexRow(0); }), indexesOfColours);
  EXPECT_EQ(message([&] { (void)direct.matchedIndex(clBlack); }), indexesOfColours);
  EXPECT_EQ(message([&] { (void)constIndexed.row(0); }), coloursOfIndexes);
  EXPECT_EQ(message([&] { (void)indexed.mutableRow(0); }), coloursOfIndexes);
  for (int y : {-1, 3}) {
    const std::string outside =
        "Bildzeile " + std::to_string(y) + " außerhalb des Bildes mit 3 Zeilen";
    EXPECT_EQ(message([&] { (void)constDirect.row(y); }), outside);
    EXPECT_EQ(message([&] { (void)direct.mutableRow(y); }), outside);
    EXPECT_EQ(message([&] { (void)constIndexed.indexRow(y); }), outside);
    EXPECT_EQ(message([&] { (void)indexed.mutableIndexRow(y); }), outside);
  }
  // A refused row was not marked changed.
  EXPECT_TRUE(direct.takeDirtyRows().empty());
  EXPECT_TRUE(indexed.takeDirtyRows().empty());
  direct.mutableRow(2)[3] = clBlack;
  indexed.mutableIndexRow(2)[3] = indexed.matchedIndex(clBlack);
  EXPECT_EQ(constDirect.row(2)[3], clBlack);
  EXPECT_EQ(constIndexed.indexRow(2)[3], 0);
  EXPECT_EQ(direct.pixel(3, 2), clBlack);
  EXPECT_EQ(indexed.pixel(3, 2), clBlack);
}

// The row order of eight loaded indexes: the count before the first nonzero one, for a nonzero
// byte in every position and every value, is that position.
TEST(PictureTest, ZeroBytesBeforeCountsInTheRowsOrder) {
  for (int position = 0; position <= 8; ++position) {
    for (int value : {1, 0x80, 0xFF}) {
      std::uint8_t bytes[8] = {};
      if (position < 8) bytes[position] = static_cast<std::uint8_t>(value);
      // A later byte must not change the count.
      if (position < 7) bytes[7] = 0xFF;
      ASSERT_EQ(zeroBytesBefore(eightIndexes(bytes)), position) << position << " " << value;
    }
  }
}

// Against a plain search, for an other index at every place of rows around the block's length,
// searches starting at every column: the eight-at-a-time steps neither skip it nor pass the end.
TEST(PictureTest, FirstIndexOtherThanLandsWhereAPlainSearchDoes) {
  for (int end : {0, 1, 7, 8, 9, 16, 17, 25}) {
    for (int other = 0; other <= end; ++other) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(end) + 8, 15);
      row[static_cast<std::size_t>(other)] = 3;  // other == end: beyond the end, never found
      for (int from = 0; from <= end; ++from) {
        int expected = from;
        while (expected < end && row[static_cast<std::size_t>(expected)] == 15)
          ++expected;
        ASSERT_EQ(firstIndexOtherThan(row.data(), from, end, 15), expected)
            << end << " " << other << " " << from;
      }
    }
  }
}

// The blocks and the rest: every index of every length around the block's is changed once, and
// nothing beyond the length is touched.
TEST(PictureTest, TransformIndexesChangesEachIndexOnceAtEveryLength) {
  for (std::size_t count : {0, 1, 63, 64, 65, 127, 128, 200}) {
    std::vector<std::uint8_t> bytes(count + 1);
    for (std::size_t k = 0; k < bytes.size(); ++k)
      bytes[k] = static_cast<std::uint8_t>(k * 7);
    std::vector<std::uint8_t> expected = bytes;
    for (std::size_t k = 0; k < count; ++k)
      expected[k] = static_cast<std::uint8_t>(expected[k] + 1);
    transformIndexes(bytes.data(), count,
                     [](std::uint8_t p) { return static_cast<std::uint8_t>(p + 1); });
    ASSERT_EQ(bytes, expected) << count;
  }
}

}  // namespace
}  // namespace talvoren
