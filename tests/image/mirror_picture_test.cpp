/*
 * Checks the mirroring of pictures at the main diagonal and the turning over from left to right or
 * top to bottom. BMPSpiegeln swaps width and height, moves pixel (x, y) to (y, x) and reports to
 * the host; the two turning functions work on the picture alone and keep its size. Since each
 * operation undoes itself, a second mirroring must give the original back. Format, palette,
 * resolution and drawing tools have to survive.
 */
#include "image/mirror_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_host.h"
#include "support/text_picture.h"

namespace talvoren {
namespace {

// Every pixel gets a value that tells where it came from: 2003 is column 3 of row 2. The values
// are unique as long as the width does not exceed 1000.
Picture numbered(int width, int height, PixelFormat format = PixelFormat::Bits24) {
  Picture picture(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, static_cast<Color>(y * 1000 + x));
  return picture;
}

struct SizeCase {
  int width;
  int height;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.width << " x " << c.height;
}

class MirrorSizeTest : public testing::TestWithParam<SizeCase> {};

// Sizes around the copying tiles, square and not, a single row and a single pixel.
TEST_P(MirrorSizeTest, PixelXYBecomesTheFormerPixelYXAndTwiceRestores) {
  const auto [w, h] = GetParam();
  test::RecordingHost r;
  const Picture original = numbered(w, h);
  Picture picture = original;
  BMPSpiegeln(r, picture);
  ASSERT_EQ(picture.width(), h);
  ASSERT_EQ(picture.height(), w);
  // The limits are exchanged because the mirrored picture is h wide and w high.
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x)
      ASSERT_EQ(picture.pixel(x, y), original.pixel(y, x)) << x << ", " << y;
  BMPSpiegeln(r, picture);
  EXPECT_EQ(picture.width(), w);
  EXPECT_EQ(picture.colors(), original.colors());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MirrorSizeTest,
                         testing::Values(SizeCase{3, 2}, SizeCase{2, 3}, SizeCase{4, 4},
                                         SizeCase{1, 1}, SizeCase{5, 1}, SizeCase{1, 5},
                                         SizeCase{64, 64}, SizeCase{130, 67}, SizeCase{65, 129}));

TEST(MirrorTest, ReportsTheRowsOfTheSquareAfterTheDiagonal) {
  test::RecordingHost r;
  Picture picture = numbered(3, 2);
  BMPSpiegeln(r, picture);
  // The count follows a square on the longer side, here 3, and leaves out its first row: row 1 of
  // 2 gives 50 per cent and row 2 gives 100.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"Mitteilung: spiegeln 50 % erledigt",
                                               "Mitteilung: spiegeln 100 % erledigt",
                                               "Mitteilung: konvertieren beendet"}));
  EXPECT_EQ(r.pumps, 2);
  EXPECT_GE(r.repaints, 1);
}

TEST(MirrorTest, APictureOfOnePixelHasNoRowToReport) {
  test::RecordingHost r;
  Picture picture = numbered(1, 1);
  // The square has side 1 and so no row after the first, which leaves just the closing message.
  BMPSpiegeln(r, picture);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"Mitteilung: konvertieren beendet"}));
}

TEST(MirrorTest, KeepsTheFormatThePaletteAndTheDrawingTools) {
  test::RecordingHost r;
  Picture picture = test::pictureOf({"#r.", "ygm"}, PixelFormat::Bits4);
  picture.tools().penColor = clRed;
  // The position lies outside the 3 x 2 picture on purpose: it must be neither clipped nor
  // exchanged along with the pixels.
  picture.moveTo(7, 8);
  BMPSpiegeln(r, picture);
  EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{"#y", "rg", ".m"}));
  EXPECT_EQ(picture.format(), PixelFormat::Bits4);
  EXPECT_EQ(picture.palette(), standardPalette(PixelFormat::Bits4));
  EXPECT_EQ(picture.tools().penColor, clRed);
  EXPECT_EQ(picture.tools().penPos, (PixelPoint{7, 8}));
}

// A board's back turned over: its columns or its rows the other way round, in either storage.
TEST(TurnOverTest, ReversesTheColumnsOrTheRowsAndKeepsTheRest) {
  // One format stores palette indexes and the other colours, so both kinds of storage are
  // reversed.
  for (const PixelFormat format : {PixelFormat::Bits4, PixelFormat::Bits24}) {
    Picture picture = test::pictureOf({"#r.", "ygm"}, format);
    picture.setResolution(Resolution{39.39, 39.39});
    turnOverLeftRight(picture);
    EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{".r#", "mgy"}));
    // Works on the result of the first turn, so both reversals show in the expected text.
    turnOverTopBottom(picture);
    EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{"mgy", ".r#"}));
    EXPECT_EQ(picture.format(), format);
    EXPECT_EQ(picture.resolution(), (Resolution{39.39, 39.39}));
  }
  // With an odd number of rows the middle one is its own partner and must stay.
  Picture odd = test::pictureOf({"#", ".", "r"}, PixelFormat::Bits4);
  turnOverTopBottom(odd);
  EXPECT_EQ(test::textOf(odd), (std::vector<std::string>{"r", ".", "#"}));
}

TEST(MirrorTest, ACommandNestedInAPumpWorksOnTheMirroredPicture) {
  test::RecordingHost r;
  Picture picture = numbered(4, 2);
  std::vector<int> widthsSeen;
  r.onPump = [&] { widthsSeen.push_back(picture.width()); };
  BMPSpiegeln(r, picture);
  // The longer side 4 gives three pumps. All of them already see the new width 2, so the mirroring
  // is complete before the first pump lets another command in.
  EXPECT_EQ(widthsSeen, (std::vector<int>{2, 2, 2}));
}

}  // namespace
}  // namespace talvoren
