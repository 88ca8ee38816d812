/*
 * Compares the codec with ImageMagick as an independent judge, run through the shell as convert
 * and identify. The comparison goes three ways: files that convert makes from a generated image,
 * files laid out by hand that both sides read, and files of our encoder that ImageMagick reads
 * back. All of them end in a pixel comparison with imageMagickPixels(). Where our picture may hold
 * less than the file, the expected colours first go through the picture's matched(). The tests
 * fail, rather than skip, if convert is not installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "platform/bmp_codec.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

// Our reader against BMP files that ImageMagick writes, and ImageMagick as the reader of ours.
namespace talvoren {
namespace {

using test::shellQuote;

// The pixels ImageMagick reads from a file, row by row from the top.
std::vector<Color> imageMagickPixels(const std::string& path) {
  // The rgb: format is bare red, green and blue bytes without a header, and the dash sends them to
  // standard output. Depth 8 makes each channel one byte.
  const test::CommandResult r = test::runCommand("convert " + shellQuote(path) + " -depth 8 rgb:-");
  // Not fatal, since a fatal assertion cannot return from a function with a result. The caller's
  // pixel comparison then fails as well.
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Color> pixels;
  // The condition is written as an addition so that empty output does not wrap the unsigned size.
  // An incomplete last triple is dropped. The casts below matter where char is signed: 0xFF would
  // otherwise arrive as -1.
  for (std::size_t i = 0; i + 2 < r.out.size(); i += 3)
    pixels.push_back(rgb(static_cast<unsigned char>(r.out[i]),
                         static_cast<unsigned char>(r.out[i + 1]),
                         static_cast<unsigned char>(r.out[i + 2])));
  return pixels;
}

// What ImageMagick made: header size, depth and compression as the file says.
struct Layout {
  std::uint32_t headerSize;
  int bitCount;
  std::uint32_t compression;
  // Compares all three fields, so one assertion can check a whole layout.
  friend bool operator==(const Layout&, const Layout&) = default;
};

void PrintTo(const Layout& l, std::ostream* os) {
  *os << "header " << l.headerSize << ", " << l.bitCount << " bit, compression " << l.compression;
}

Layout layoutOf(const std::vector<unsigned char>& b) {
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
  };
  // The size of the info header is its first field, right after the 14-byte file header. It
  // decides where the other fields are.
  const std::uint32_t headerSize = u32(14);
  // A core header stores width and height in 16 bits, which moves the bit count to byte 24. It has
  // no compression field, so 0 is reported.
  if (headerSize == 12) return {headerSize, b[24] | (b[25] << 8), 0};
  return {headerSize, b[28] | (b[29] << 8), u32(30)};
}

struct MadeCase {
  const char* name;
  // The prefix must be the last word, separated by a space, because the test splits the string at
  // its last space.
  const char* options;  // convert's options and output prefix, the file name follows
  Layout layout;
};

void PrintTo(const MadeCase& c, std::ostream* os) {
  *os << c.name;
}

class ImageMagickBmpTest : public testing::TestWithParam<MadeCase> {
 protected:
  // A colourful source with odd width, so that every depth pads its rows.
  void SetUp() override {
    // The fixed seed gives the same image each time. An assertion that fails in SetUp() also keeps
    // the test body from running.
    const test::CommandResult r = test::runCommand("convert -seed 7 -size 61x37 plasma:fractal " +
                                                   shellQuote(dir.file("source.png")));
    ASSERT_EQ(r.status, 0) << "convert (ImageMagick) is needed: " << r.err;
  }
  test::TempDir dir;
};

TEST_P(ImageMagickBmpTest, ReadsTheFileWithThePixelsImageMagickReports) {
  const std::string path = dir.file("made.bmp");
  const std::string options = GetParam().options;
  // The prefix picks the BMP flavour and has to be joined to the path as one shell argument.
  // "-type truecolor BMP3:" splits into "-type truecolor" and "BMP3:", which gives BMP3:<path>.
  const std::string prefix = options.substr(options.rfind(' ') + 1);
  const test::CommandResult r =
      test::runCommand("convert " + shellQuote(dir.file("source.png")) + " " +
                       options.substr(0, options.rfind(' ')) + " " + shellQuote(prefix + path));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<unsigned char> bytes = readFileBytes(path);
  // Confirms that convert really wrote the layout the case is about. Without this, a different
  // default in ImageMagick could leave a decoder branch untested while the pixels still agree.
  ASSERT_EQ(layoutOf(bytes), GetParam().layout);

  const Picture picture = decodeBmp(bytes);
  EXPECT_EQ(picture.width(), 61);
  EXPECT_EQ(picture.height(), 37);
  // Works because the enumerators of PixelFormat have their bit counts as values.
  EXPECT_EQ(static_cast<int>(picture.format()), GetParam().layout.bitCount);
  std::vector<Color> expected = imageMagickPixels(path);
  // Our 16-bit picture keeps 5 bits a channel, so a 5-6-5 file loses green's lowest bit.
  for (Color& c : expected)
    c = picture.matched(c);
  EXPECT_EQ(picture.colors(), expected);
}

// In these cases BMP2: gives the 12-byte header, BMP3: the 40-byte one and BMP: the 124-byte one.
// Indexed BMP3 cases name their compression, while the V5 cases take ImageMagick's choice: RLE for
// 256 colours, none for 16.
const MadeCase kMadeCases[] = {
    {"OneBit", "-monochrome BMP3:", {40, 1, 0}},
    {"FourBits", "-colors 16 -type palette -compress none BMP3:", {40, 4, 0}},
    {"EightBits", "-colors 256 -type palette -compress none BMP3:", {40, 8, 0}},
    {"EightBitsRle", "-colors 256 -type palette -compress RLE BMP3:", {40, 8, 1}},
    {"TwentyFourBits", "-type truecolor BMP3:", {40, 24, 0}},
    {"ThirtyTwoBits", "-alpha on -define bmp3:alpha=true BMP3:", {40, 32, 0}},
    {"FourBitsV5", "-colors 16 -type palette BMP:", {124, 4, 0}},
    {"EightBitsRleV5", "-colors 256 -type palette BMP:", {124, 8, 1}},
    {"TwentyFourBitsV5", "-type truecolor BMP:", {124, 24, 0}},
    {"ThirtyTwoBitFieldsV5", "-alpha on BMP:", {124, 32, 3}},
    {"SixteenBits555", "-define bmp:subtype=RGB555 BMP:", {124, 16, 3}},
    {"SixteenBits565", "-define bmp:subtype=RGB565 BMP:", {124, 16, 3}},
    {"Os2FourBits", "-colors 16 BMP2:", {12, 4, 0}},
    {"Os2TwentyFourBits", "-type truecolor BMP2:", {12, 24, 0}},
};

INSTANTIATE_TEST_SUITE_P(MadeByConvert, ImageMagickBmpTest, testing::ValuesIn(kMadeCases),
                         test::caseName<MadeCase>);

// Layouts that ImageMagick reads but does not write (RLE4, top-down, V4): we make them, both
// read them, and the pixels must agree.
struct HandMadeCase {
  const char* name;
  // A plain function pointer takes both the shared samples and the lambdas in the table, as long
  // as those capture nothing.
  test::BmpLayout (*layout)();
};

void PrintTo(const HandMadeCase& c, std::ostream* os) {
  *os << c.name;
}

class HandMadeBmpTest : public testing::TestWithParam<HandMadeCase> {};

TEST_P(HandMadeBmpTest, ReadsAsImageMagickReadsIt) {
  test::TempDir dir;
  const std::vector<unsigned char> bytes = test::makeBmp(GetParam().layout());
  const std::string path =
      dir.write("hand.bmp", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const Picture picture = decodeBmp(bytes);
  // ImageMagick reads the same bytes from disk that were decoded from memory. The matching below
  // matters for the 5-6-5 case, where it has a finer green than our picture.
  std::vector<Color> expected = imageMagickPixels(path);
  for (Color& c : expected)
    c = picture.matched(c);
  EXPECT_EQ(picture.colors(), expected);
}

const HandMadeCase kHandMadeCases[] = {
    {"Rle4", test::rle4Sample},
    {"Rle8WithJumpAndClippedRun", test::rle8Sample},
    {"TopDownTwentyFourBits",
     [] {
       test::BmpLayout s;
       s.width = 3;
       // Negative, so the rows below are stored from the top.
       s.height = -2;
       s.pixels = test::rows24({{clRed, clLime, clBlue}, {clNavy, clOlive, rgb(1, 2, 3)}});
       return s;
     }},
    {"V4With565BitFields",
     [] {
       test::BmpLayout s;
       s.headerSize = 108;
       s.width = 4;
       s.bitCount = 16;
       s.compression = 3;
       s.masks = {0xF800, 0x07E0, 0x001F};
       // Little-endian values 0xFFFF, 0x8410, 0x001F and 0x07E0: white, a middle grey, blue and
       // lime. The grey shows how both sides widen a partly filled channel.
       s.pixels = {0xFF, 0xFF, 0x10, 0x84, 0x1F, 0x00, 0xE0, 0x07};
       return s;
     }},
};

INSTANTIATE_TEST_SUITE_P(MadeByHand, HandMadeBmpTest, testing::ValuesIn(kHandMadeCases),
                         test::caseName<HandMadeCase>);

class ImageMagickReadsOursTest : public testing::TestWithParam<PixelFormat> {};

TEST_P(ImageMagickReadsOursTest, WithThePixelsWeWrote) {
  test::TempDir dir;
  const Picture picture = test::patternedPicture(GetParam(), 29, 7);
  writeBmpFile(dir.file("ours.bmp"), picture);
  // No matching is needed in this direction: the file holds what the picture holds, so ImageMagick
  // must report exactly these colours.
  EXPECT_EQ(imageMagickPixels(dir.file("ours.bmp")), picture.colors());
}

INSTANTIATE_TEST_SUITE_P(EveryFormatWeWrite, ImageMagickReadsOursTest,
                         testing::Values(PixelFormat::Bits1, PixelFormat::Bits4, PixelFormat::Bits8,
                                         PixelFormat::Bits16, PixelFormat::Bits24,
                                         PixelFormat::Bits32));

TEST(ImageMagickReadsOursTest, AFourBitPictureAfterConversion) {
  test::TempDir dir;
  Picture picture = test::patternedPicture(PixelFormat::Bits24, 61, 37);
  // The picture is compared as it stands after the conversion, so the test covers how it is
  // written and not how well the 16 colours were chosen.
  picture.convertTo4Bit();
  writeBmpFile(dir.file("vier.bmp"), picture);
  const test::CommandResult r =
      test::runCommand("identify -format '%w %h' " + shellQuote(dir.file("vier.bmp")));
  // The size is checked separately, because the pixel list alone does not tell 61 x 37 from 37 x
  // 61.
  EXPECT_EQ(r.out, "61 37");
  EXPECT_EQ(imageMagickPixels(dir.file("vier.bmp")), picture.colors());
}

}  // namespace
}  // namespace talvoren
