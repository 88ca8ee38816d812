// The resolution a BMP file declares: read from files that ImageMagick wrote with a density,
// written so that ImageMagick reads it back.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "bmp_builder.h"
#include "platform/bmp_codec.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::shellQuote;

constexpr double kMmPerInch = 25.4;

struct DensityCase {
  const char* name;
  const char* density;  // convert's -density and -units, or nothing
  // What the picture should know, in pixels per inch along x and y; 0 for none.
  double xDpi;
  double yDpi;
};

class BmpDensityTest : public testing::TestWithParam<DensityCase> {};

TEST_P(BmpDensityTest, TakesTheDensityImageMagickWroteAndIgnoresPlaceholders) {
  ASSERT_TRUE(test::haveProgram("convert")) << "ImageMagick is missing: scripts/common.sh";
  const DensityCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.file("board.bmp");
  const test::CommandResult made = test::runCommand(std::string("convert -size 7x5 xc:white ") +
                                                    c.density + " BMP3:" + shellQuote(path));
  ASSERT_EQ(made.status, 0) << made.err;

  const std::optional<Resolution> r = readBmpFile(path).resolution();
  if (c.xDpi == 0) {
    EXPECT_FALSE(r.has_value()) << r->xPerMm;
    return;
  }
  ASSERT_TRUE(r.has_value());
  // The file holds whole pixels per metre: within half of one of them.
  EXPECT_NEAR(r->xPerMm, c.xDpi / kMmPerInch, 0.0005);
  EXPECT_NEAR(r->yPerMm, c.yDpi / kMmPerInch, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagick, BmpDensityTest,
    testing::Values(DensityCase{"Dpi600", "-density 600 -units PixelsPerInch", 600, 600},
                    DensityCase{"Dpi300x600", "-density 300x600 -units PixelsPerInch", 300, 600},
                    DensityCase{"PerCentimetre100", "-density 100 -units PixelsPerCentimeter", 254,
                                254},
                    DensityCase{"Dpi1200", "-density 1200 -units PixelsPerInch", 1200, 1200},
                    // Values that say nothing: none at all, and the 72 and 96 dpi that tools
                    // write when nobody told them (ImageMagick cuts them to 2834 and 3779).
                    DensityCase{"NoDensity", "", 0, 0},
                    DensityCase{"Dpi72", "-density 72 -units PixelsPerInch", 0, 0},
                    DensityCase{"Dpi96", "-density 96 -units PixelsPerInch", 0, 0}),
    test::caseName<DensityCase>);

// A header whose pixels per metre are set by hand: the placeholder values as other tools round
// them, and one axis given alone.
struct HeaderCase {
  const char* name;
  std::int32_t xPerMetre;
  std::int32_t yPerMetre;
  double xPerMm;  // 0: no resolution
  double yPerMm;
};

class BmpDensityHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(BmpDensityHeaderTest, ReadsThePixelsPerMetre) {
  const HeaderCase& c = GetParam();
  test::BmpLayout layout;
  layout.pixels = test::rows24({{clWhite}});
  std::vector<unsigned char> bytes = test::makeBmp(layout);
  auto put = [&](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] =
          static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i));
  };
  put(38, c.xPerMetre);
  put(42, c.yPerMetre);
  const std::optional<Resolution> r = decodeBmp(bytes).resolution();
  if (c.xPerMm == 0) {
    EXPECT_FALSE(r.has_value());
  } else {
    EXPECT_EQ(r, (Resolution{c.xPerMm, c.yPerMm}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BmpDensityHeaderTest,
    testing::Values(HeaderCase{"Zero", 0, 0, 0, 0}, HeaderCase{"Dpi72", 2835, 2835, 0, 0},
                    HeaderCase{"Dpi96", 3780, 3780, 0, 0},
                    HeaderCase{"Negative", -23622, -23622, 0, 0},
                    HeaderCase{"Dpi600", 23622, 23622, 23.622, 23.622},
                    HeaderCase{"OnlyX", 23622, 0, 23.622, 23.622},
                    HeaderCase{"OnlyYBesidePlaceholder", 3780, 11811, 11.811, 11.811},
                    HeaderCase{"Different", 11811, 23622, 11.811, 23.622}),
    test::caseName<HeaderCase>);

// The x and y resolution that ImageMagick reads from a file, in pixels per inch.
std::pair<double, double> imageMagickDpi(const std::string& path) {
  const test::CommandResult r =
      test::runCommand("identify -units PixelsPerInch -format '%x %y' " + shellQuote(path));
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::pair<double, double> dpi{0, 0};
  in >> dpi.first >> dpi.second;
  return dpi;
}

TEST(BmpDensityWriteTest, SavesThePicturesResolutionForImageMagick) {
  ASSERT_TRUE(test::haveProgram("identify")) << "ImageMagick is missing: scripts/common.sh";
  test::TempDir dir;
  Picture picture(9, 4, PixelFormat::Bits1);
  picture.setResolution(Resolution{600 / kMmPerInch, 300 / kMmPerInch});
  const std::string path = dir.file("out.bmp");
  writeBmpFile(path, picture);
  const auto [x, y] = imageMagickDpi(path);
  EXPECT_NEAR(x, 600, 0.02);
  EXPECT_NEAR(y, 300, 0.02);
  EXPECT_EQ(readBmpFile(path).resolution(), (Resolution{23.622, 11.811}));
}

TEST(BmpDensityWriteTest, SavesAPictureWithoutResolutionAt96DpiWhichReadsBackAsNone) {
  ASSERT_TRUE(test::haveProgram("identify")) << "ImageMagick is missing: scripts/common.sh";
  test::TempDir dir;
  const std::string path = dir.file("out.bmp");
  writeBmpFile(path, Picture(3, 3));
  const auto [x, y] = imageMagickDpi(path);
  EXPECT_NEAR(x, 96, 0.02);
  EXPECT_NEAR(y, 96, 0.02);
  EXPECT_FALSE(readBmpFile(path).resolution().has_value());
}

}  // namespace
}  // namespace talvoren
