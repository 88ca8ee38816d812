// Printing a board at its true size into a PDF, measured back from poppler's rendering of the
// page: the board is as large on paper as it is, mirrored when asked, on paper that holds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bmp_codec.h"
#include "platform/picture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kRenderDpi = 600;

// A board of w x h pixels at dpi: a black frame 20 pixels wide at its edges and a black square
// at its top left, so that a mirrored print shows it top right.
void writeBoard(const std::string& path, int w, int h, double dpi) {
  Picture board(w, h, PixelFormat::Bits1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool frame = x < 20 || y < 20 || x >= w - 20 || y >= h - 20;
      const bool square = x >= 60 && x < 160 && y >= 60 && y < 160;
      if (frame || square) board.setPixel(x, y, clBlack);
    }
  board.setResolution(Resolution{dpi / kMmPerInch, dpi / kMmPerInch});
  writeBmpFile(path, board);
}

// The page rendered by pdftoppm as grey samples, and its size.
struct Page {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> grey;
  bool black(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x] < 128; }
};

Page render(const test::TempDir& dir, const std::string& pdf) {
  const auto r =
      test::runCommand("pdftoppm -r " + std::to_string(kRenderDpi) + " -gray " +
                       test::shellQuote(dir.file(pdf)) + " " + test::shellQuote(dir.file("page")));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string pgm = test::readFile(dir.file("page-1.pgm"));
  Page page;
  int maxval = 0;
  int offset = 0;
  std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &page.width, &page.height, &maxval, &offset);
  page.grey.assign(pgm.begin() + offset + 1, pgm.end());
  return page;
}

double mmOf(int pixels) {
  return pixels * kMmPerInch / kRenderDpi;
}

// The board's black extent along its middle row and column, where no frame mark lies. The marks
// lie alike around the board, so that the middle of all that is black is the board's middle.
struct Extent {
  int left = -1, right = -1, top = -1, bottom = -1;
};
Extent extentOf(const Page& page) {
  int minX = page.width, maxX = 0, minY = page.height, maxY = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.black(x, y)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  Extent e;
  const int row = (minY + maxY) / 2;
  const int column = (minX + maxX) / 2;
  for (int x = 0; x < page.width; ++x)
    if (page.black(x, row)) {
      if (e.left < 0) e.left = x;
      e.right = x + 1;
    }
  for (int y = 0; y < page.height; ++y)
    if (page.black(column, y)) {
      if (e.top < 0) e.top = y;
      e.bottom = y + 1;
    }
  return e;
}

TEST(TrueSizePrintTest, TheBoardIsAsLargeOnPaperAsItIsAndPlacedInsideTheMargin) {
  test::TempDir dir;
  // 1000 dpi: 2000 x 1000 pixels are 50.8 x 25.4 mm.
  writeBoard(dir.file("board.bmp"), 2000, 1000, 1000);
  const auto r = test::runCliIn(dir.path(), "open board.bmp print-1to1 board.pdf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1:1 gedruckt: 50,8 × 25,4 mm"), std::string::npos) << r.err;
  const Page page = render(dir, "board.pdf");
  // A4 upright.
  EXPECT_NEAR(mmOf(page.width), 210, 0.1);
  EXPECT_NEAR(mmOf(page.height), 297, 0.1);
  const Extent e = extentOf(page);
  EXPECT_NEAR(mmOf(e.right - e.left), 50.8, 0.1);
  EXPECT_NEAR(mmOf(e.bottom - e.top), 25.4, 0.1);
  EXPECT_NEAR(mmOf(e.left), 10, 0.1);
  EXPECT_NEAR(mmOf(e.top), 10, 0.1);
  // The square at the top left, 1.5 to 4 mm in from the corner.
  const int at = static_cast<int>(3.0 / kMmPerInch * kRenderDpi);
  EXPECT_TRUE(page.black(e.left + at, e.top + at));
  EXPECT_FALSE(page.black(e.right - at, e.top + at));
  // A frame mark above the top left corner, 1 to 6 mm out.
  EXPECT_TRUE(page.black(e.left, e.top - static_cast<int>(3.0 / kMmPerInch * kRenderDpi)));
}

TEST(TrueSizePrintTest, MirroredForTonerTransferTheSquareIsTopRight) {
  test::TempDir dir;
  writeBoard(dir.file("board.bmp"), 2000, 1000, 1000);
  dir.write("print.ini", "[DRUCK]\nSPIEGELN=1\nRAND_MM=20\n");
  const auto r = test::runCliIn(dir.path(), "--ini print.ini open board.bmp print-1to1 board.pdf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1:1 gedruckt: 50,8 × 25,4 mm, gespiegelt"), std::string::npos) << r.err;
  const Page page = render(dir, "board.pdf");
  const Extent e = extentOf(page);
  EXPECT_NEAR(mmOf(e.left), 20, 0.1);
  EXPECT_NEAR(mmOf(e.right - e.left), 50.8, 0.1);
  const int at = static_cast<int>(3.0 / kMmPerInch * kRenderDpi);
  EXPECT_FALSE(page.black(e.left + at, e.top + at));
  EXPECT_TRUE(page.black(e.right - at, e.top + at));
}

// 250 x 125 mm fits A4 turned on its side; 500 mm fits no paper and is refused. The pictures
// have a whole factor of 4: 9.8475 pixels a millimetre.
TEST(TrueSizePrintTest, TheSmallestPaperThatHoldsTheBoardOrARefusal) {
  test::TempDir dir;
  const double factor4 = 39.39 * kMmPerInch / 4;
  writeBoard(dir.file("wide.bmp"), 2462, 1231, factor4);
  ASSERT_EQ(test::runCliIn(dir.path(), "open wide.bmp print-1to1 wide.pdf").status, 0);
  const Page page = render(dir, "wide.pdf");
  EXPECT_NEAR(mmOf(page.width), 297, 0.1);
  EXPECT_NEAR(mmOf(page.height), 210, 0.1);
  const Extent e = extentOf(page);
  EXPECT_NEAR(mmOf(e.right - e.left), 250, 0.1);

  writeBoard(dir.file("huge.bmp"), 4924, 985, factor4);
  const auto r = test::runCliIn(dir.path(), "open huge.bmp print-1to1 huge.pdf");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MessageBox: Die Platine (500,0 × 100,0 mm) passt nicht auf das Papier "
                       "(210,0 × 297,0 mm, Rand 10 mm)"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("huge.pdf")));
}

}  // namespace
}  // namespace talvoren
