/*
 * Prints pictures through the program's own print command into a PDF, then has the Poppler tools
 * read and render that file, so the result is judged by an independent reader. Each test fills a
 * picture, printToPdf runs the command with a PdfPrintJob as the chosen printer, and the rendered
 * dots are compared with the picture. One picture pixel covers 3 by 3 dots on the page, hence the
 * factors of 3 in the rendered areas.
 */
#include "output/pdf_print_job.h"

#include <gtest/gtest.h>

#include <string>

#include "app/morvel.h"
#include "support/pdf_rendering.h"
#include "support/recording_host.h"
#include "support/started_program.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::expectDotsOf;
using test::render;
using test::Rendering;
using test::runCommand;
using test::shellQuote;

// Tests get a started program whose print dialog hands out a PDF job, with every file kept in a
// temporary directory.
class PdfPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, so a missing tool is reported by name and not
    // as a wrong picture.
    ASSERT_TRUE(test::haveProgram("pdftoppm")) << "pdftoppm is needed (Debian poppler-utils)";
    morvel_ = test::startedProgram(host_, dir_.path(), dir_.file("Talvoren.ini"));
  }
  // Prints the working picture through the print dialog into a PDF file; its path.
  std::string printToPdf(const Picture& picture) {
    morvel_->picture() = picture;
    const std::string path = dir_.file("page.pdf");
    // The path is captured by value because the host keeps the function after this method has
    // returned.
    host_.printDialog = [path] { return std::make_unique<PdfPrintJob>(path); };
    morvel_->run(&TMorvel::MenuDruckenClick);
    EXPECT_TRUE(host_.boxes.empty());
    return path;
  }

  // Members are destroyed in reverse order, so the program goes before the host and the directory
  // it was started with. Keep morvel_ last.
  test::TempDir dir_;
  test::RecordingHost host_;
  std::unique_ptr<TMorvel> morvel_;
};

// The four corners show a shift or a lost edge. Red beside lime shows colours running into each
// other, and 254, 254, 254 is one step from white yet must still be printed.
TEST_F(PdfPrintTest, ShowsADotWhereverThePictureIsNotWhite) {
  Picture picture(40, 30);
  for (const PixelPoint p : {PixelPoint{0, 0}, PixelPoint{39, 0}, PixelPoint{0, 29},
                             PixelPoint{39, 29}, PixelPoint{20, 15}})
    picture.setPixel(p.x, p.y, clBlack);
  picture.setPixel(10, 5, clRed);
  picture.setPixel(11, 5, clLime);
  picture.setPixel(5, 10, rgb(254, 254, 254));
  const std::string pdf = printToPdf(picture);

  const auto info = runCommand("pdfinfo " + shellQuote(pdf));
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Page size:       595.2 x 841.92 pts"), std::string::npos) << info.out;
  // The area reaches 6 dots past the picture on the right and below.
  expectDotsOf(picture, render(dir_, pdf, 0, 0, 3 * 40 + 6, 3 * 30 + 6));
}

// Few colours go into a palette of 1, 2, 4 or 8 bits a dot; more than 256 into plain RGB.
class PdfColourCountTest : public PdfPrintTest, public ::testing::WithParamInterface<int> {};

TEST_P(PdfColourCountTest, EveryDotKeepsItsColour) {
  const int colours = GetParam();
  Picture picture(20, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) {
      // Remainder and quotient by 16 go into red and green, so different i give different colours:
      // 299 becomes rgb(176, 216, 100). The 300 pixels are just enough for the largest case.
      const int i = (y * 20 + x) % colours;
      picture.setPixel(x, y, rgb(i % 16 * 16, i / 16 * 12, 100));
    }
  expectDotsOf(picture, render(dir_, printToPdf(picture), 0, 0, 3 * 20 + 3, 3 * 15 + 3));
}

// 14 colours need 4 bits, 200 need 8, and 300 no longer fit a palette.
INSTANTIATE_TEST_SUITE_P(Colours, PdfColourCountTest, ::testing::Values(1, 2, 14, 200, 300));

// The picture has 480000 pixels, so the limit of 20000 bytes holds only if equal dots are stored
// compactly.
TEST_F(PdfPrintTest, AFullBlackBoardStaysSmallAndEndsAtItsLastRowAndColumn) {
  Picture picture(800, 600);
  picture.fill(clBlack);
  const std::string pdf = printToPdf(picture);
  EXPECT_LT(test::readFile(pdf).size(), 20000u);

  // The picture ends at 3 * 800 = 2400 and 3 * 600 = 1800, so this window has 20 black dots and
  // then 10 white ones each way. Coordinates passed to at() count from the page's corner, not the
  // window's.
  const Rendering page = render(dir_, pdf, 2380, 1780, 30, 30);
  for (int y = 1780; y < 1810; ++y)
    for (int x = 2380; x < 2410; ++x)
      ASSERT_EQ(page.at(x, y), x < 2400 && y < 1800 ? clBlack : clWhite) << x << ", " << y;
}

// Without a single dot to draw, the file must still hold one readable page.
TEST_F(PdfPrintTest, AWhitePictureGivesAValidEmptyPage) {
  const std::string pdf = printToPdf(Picture(50, 40));
  const auto info = runCommand("pdfinfo " + shellQuote(pdf));
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  expectDotsOf(Picture(50, 40), render(dir_, pdf, 0, 0, 60, 60));
}

// 900 pixels would take 2700 dots, but a page 595.2 pt wide has 2480 at 300 dots per inch. Column
// 2479 is the last on the page, and row 5 the last of the two picture rows.
TEST_F(PdfPrintTest, APictureWiderThanThePageIsCutAtItsEdge) {
  Picture picture(900, 2);
  picture.fill(clBlack);
  const std::string pdf = printToPdf(picture);
  const Rendering page = render(dir_, pdf, 2470, 0, 10, 6);
  EXPECT_EQ(page.at(2479, 0), clBlack);
  EXPECT_EQ(page.at(2479, 5), clBlack);
}

}  // namespace
}  // namespace talvoren
