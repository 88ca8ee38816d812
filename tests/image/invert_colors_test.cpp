/*
 * Checks that InvertColors replaces every pixel in place by its complement, c ^ 0xFFFFFF. Pictures
 * that store colours directly must get the exact value, or come back unchanged after a second
 * pass. Pictures with a palette must get the entry nearest to the complement, which is the exact
 * one wherever the palette holds it. The last tests read the host's record, where each row leaves
 * one message and one pump before the closing message.
 */
#include "image/invert_colors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/recording_host.h"
#include "support/text_picture.h"

namespace talvoren {
namespace {

// Gives neighbouring pixels different colours in all three channels; (1, 1) gets 0x0B0D0F. The
// mask is needed at the far corner: in a 37 x 23 picture (36, 22) adds up to 0x1013B74, which is
// stored as 0x013B74.
Picture varied(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, static_cast<Color>(x * 0x010203 + y * 0x0A0B0C) & 0xFFFFFF);
  return picture;
}

TEST(InvertColorsTest, ReplacesEachChannelByItsComplement) {
  test::RecordingHost r;
  Picture picture(3, 1);
  picture.setPixel(0, 0, 0x123456);
  picture.setPixel(1, 0, clBlack);
  picture.setPixel(2, 0, clRed);
  InvertColors(r, picture);
  EXPECT_EQ(picture.pixel(0, 0), 0xEDCBA9u);
  EXPECT_EQ(picture.pixel(1, 0), clWhite);
  EXPECT_EQ(picture.pixel(2, 0), clAqua);
}

TEST(InvertColorsTest, TwiceRestoresThePictureExactly) {
  for (PixelFormat format : {PixelFormat::Bits24, PixelFormat::Bits32, PixelFormat::Bits16}) {
    test::RecordingHost r;
    Picture picture = varied(37, 23);
    // The format is fixed when a picture is constructed, so the other formats get a new picture
    // filled pixel by pixel.
    if (format != PixelFormat::Bits24) {
      Picture other(37, 23, format);
      for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
          other.setPixel(x, y, picture.pixel(x, y));
      picture = other;
    }
    // Read back after storing, so the 16 bit case is compared with the colours that format could
    // keep, not with those given to setPixel.
    const std::vector<Color> before = picture.colors();
    InvertColors(r, picture);
    // Without this check an inversion that did nothing would pass as restoring the picture.
    EXPECT_NE(picture.colors(), before);
    InvertColors(r, picture);
    EXPECT_EQ(picture.colors(), before) << static_cast<int>(format);
  }
}

TEST(InvertColorsTest, APaletteTakesTheNearestColourOfTheComplement) {
  test::RecordingHost r;
  Picture picture = test::pictureOf({"#.ry"}, PixelFormat::Bits4);
  InvertColors(r, picture);
  EXPECT_EQ(picture.pixel(0, 0), clWhite);
  EXPECT_EQ(picture.pixel(1, 0), clBlack);
  EXPECT_EQ(picture.pixel(2, 0), clAqua);
  EXPECT_EQ(picture.pixel(3, 0), clBlue);
}

TEST(InvertColorsTest, AnEightBitPictureTakesTheComplementsFromItsPalette) {
  test::RecordingHost r;
  Picture picture(216, 2, PixelFormat::Bits8);
  for (int x = 0; x < 216; ++x) {
    // x is read as three digits to base 6, each times 51, so the 216 columns run through all
    // mixtures of the levels 0, 51 to 255. Column 43 has the digits 1, 1, 1 and gets 51, 51, 51;
    // the row below gets 204, 204, 204. As 255 - 51k is 51(5 - k), each complement is again such a
    // mixture.
    picture.setPixel(x, 0, rgb(x / 36 * 51, x / 6 % 6 * 51, x % 6 * 51));
    picture.setPixel(x, 1, rgb(255 - x / 36 * 51, 255 - x / 6 % 6 * 51, 255 - x % 6 * 51));
  }
  const Picture before = picture;
  InvertColors(r, picture);
  for (int x = 0; x < 216; ++x) {
    ASSERT_EQ(picture.pixel(x, 0), before.pixel(x, 1)) << x;
    ASSERT_EQ(picture.pixel(x, 1), before.pixel(x, 0)) << x;
  }
  InvertColors(r, picture);
  EXPECT_EQ(picture.colors(), before.colors());
}

// 128 random colours and their complements, in random places of a palette of 256: the
// complement of every entry is an entry.
std::vector<Color> paletteClosedUnderComplement(std::uint32_t seed) {
  std::vector<Color> palette(256, kNoColor);
  // The unsigned product wraps at 32 bits, and the shift leaves a 24 bit colour. The seed is the
  // function's own copy, so equal seeds give equal palettes.
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Steps on from a random place to the next free one, wrapping at 256. It ends because it is
  // called exactly 256 times for 256 places, so even the last call finds one free.
  auto freePlace = [&] {
    std::size_t at = next() % 256;
    while (palette[at] != kNoColor)
      at = (at + 1) % 256;
    return at;
  };
  for (int pair = 0; pair < 128; ++pair) {
    Color c = next();
    // Draws again until neither the colour nor its complement is present. All 256 entries thus
    // differ, and each has exactly one entry at distance 0 from its complement.
    while (std::find(palette.begin(), palette.end(), c) != palette.end() ||
           std::find(palette.begin(), palette.end(), c ^ 0xFFFFFF) != palette.end())
      c = next();
    palette[freePlace()] = c;
    palette[freePlace()] = c ^ 0xFFFFFF;
  }
  return palette;
}

TEST(InvertColorsTest, EveryEntryOfARandomPaletteTakesItsExactComplement) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    test::RecordingHost r;
    const std::vector<Color> palette = paletteClosedUnderComplement(seed);
    Picture picture(256, 3, PixelFormat::Bits8, palette);
    // 7 and 256 have no common divisor, so every row uses each entry exactly once; y shifts the
    // order by 3 entries a row.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 256; ++x)
        picture.setPixel(x, y, palette[static_cast<std::size_t>((x * 7 + y * 3) % 256)]);
    const Picture before = picture;
    InvertColors(r, picture);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 256; ++x)
        ASSERT_EQ(picture.pixel(x, y), before.pixel(x, y) ^ 0xFFFFFF)
            << "seed " << seed << ", pixel " << x << ", " << y;
  }
}

TEST(InvertColorsTest, APaletteWithoutTheComplementTakesItsNearestEntry) {
  test::RecordingHost r;
  // The complement of 40 is 215, which is 15 away from 200 but 175 from 40. The complement of 200
  // is 55, 15 away from 40, so the two entries change places.
  const Color dark = rgb(40, 40, 40);
  const Color light = rgb(200, 200, 200);
  Picture picture(2, 1, PixelFormat::Bits1, {dark, light});
  picture.setPixel(0, 0, dark);
  picture.setPixel(1, 0, light);
  InvertColors(r, picture);
  EXPECT_EQ(picture.pixel(0, 0), light);
  EXPECT_EQ(picture.pixel(1, 0), dark);
}

TEST(InvertColorsTest, APaletteTooLongForIndexesTakesTheNearestEntryPerPixel) {
  test::RecordingHost r;
  // Greys of every level and beyond 256 entries, with the exact complement of each present.
  std::vector<Color> palette;
  // Entries 256 to 299 repeat the greys 0 to 43. Overwriting 290 and 291 therefore loses no level,
  // as 34 and 35 are still there at their first places.
  for (int i = 0; i < 300; ++i)
    palette.push_back(rgb(i % 256, i % 256, i % 256));
  palette[290] = rgb(255, 0, 0);
  palette[291] = rgb(0, 255, 255);
  Picture picture(3, 1, PixelFormat::Bits8, palette);
  picture.setPixel(0, 0, rgb(30, 30, 30));
  picture.setPixel(1, 0, rgb(0, 255, 255));  // entry 291; its complement is entry 290
  picture.setPixel(2, 0, clWhite);
  // An 8 bit index reaches only 256 entries. This makes sure the test really takes the path
  // without indexes.
  ASSERT_FALSE(picture.storesIndexes());
  InvertColors(r, picture);
  EXPECT_EQ(picture.colors(), (std::vector<Color>{rgb(225, 225, 225), rgb(255, 0, 0), clBlack}));
}

TEST(InvertColorsTest, ReportsEveryRowAndTheEnd) {
  test::RecordingHost r;
  Picture picture(2, 5);
  InvertColors(r, picture);
  // The share is the row number over the last row number: row 1 of 0 to 4 gives 1 * 100 / 4 = 25.
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "Mitteilung: Color invert. 0 % erledigt",
                         "Mitteilung: Color invert. 25 % erledigt",
                         "Mitteilung: Color invert. 50 % erledigt",
                         "Mitteilung: Color invert. 75 % erledigt",
                         "Mitteilung: Color invert. 100 % erledigt",
                         "Mitteilung: konvertieren beendet",
                     }));
  EXPECT_EQ(r.pumps, 5);
}

// With one row the last row number is 0, so the share cannot come from a division by it. The pixel
// ends black because a new picture starts out white.
TEST(InvertColorsTest, APictureOfOneRowIsDoneAtOneHundredPerCent) {
  test::RecordingHost r;
  Picture picture(1, 1);
  InvertColors(r, picture);
  EXPECT_EQ(picture.pixel(0, 0), clBlack);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"Mitteilung: Color invert. 100 % erledigt",
                                               "Mitteilung: konvertieren beendet"}));
}

}  // namespace
}  // namespace talvoren
