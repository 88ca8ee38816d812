#include "output/pdf_print_job.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "app/morvel.h"
#include "app/scripted_host.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::runCommand;
using test::shellQuote;

constexpr int kPixelsPerUnit = 4;

// A part of the page rendered back from the PDF by pdftoppm, at four pixels per printer device
// unit (poppler smooths images that it enlarges less than four times); a unit reads as one of its
// middle pixels, so that the rounding of the image's edges does not count.
struct Rendering {
  int left = 0;  // device units
  int top = 0;
  int width = 0;
  int height = 0;
  int pixelWidth = 0;
  std::string samples;  // red, green, blue for each pixel, row by row

  // The colour of device unit (x, y) of the page.
  Color at(int x, int y) const {
    const std::size_t px = static_cast<std::size_t>(kPixelsPerUnit * (x - left) + 2);
    const std::size_t py = static_cast<std::size_t>(kPixelsPerUnit * (y - top) + 2);
    const std::size_t i = 3 * (py * static_cast<std::size_t>(pixelWidth) + px);
    return rgb(static_cast<unsigned char>(samples[i]), static_cast<unsigned char>(samples[i + 1]),
               static_cast<unsigned char>(samples[i + 2]));
  }
};

// The device units [left, left + width) x [top, top + height) of the page.
Rendering render(const test::TempDir& dir, const std::string& pdf, int left, int top, int width,
                 int height) {
  const std::string base = dir.file("page");
  const int dpi = PdfPrintJob::kDotsPerInch * kPixelsPerUnit;
  const auto result = runCommand(
      "pdftoppm -r " + std::to_string(dpi) + " -singlefile -x " +
      std::to_string(kPixelsPerUnit * left) + " -y " + std::to_string(kPixelsPerUnit * top) +
      " -W " + std::to_string(kPixelsPerUnit * width) + " -H " +
      std::to_string(kPixelsPerUnit * height) + " " + shellQuote(pdf) + " " + shellQuote(base));
  EXPECT_EQ(result.status, 0) << result.err;
  std::istringstream ppm(test::readFile(base + ".ppm"));
  std::string magic;
  int pixelHeight = 0;
  int maxValue = 0;
  Rendering r;
  r.left = left;
  r.top = top;
  r.width = width;
  r.height = height;
  ppm >> magic >> r.pixelWidth >> pixelHeight >> maxValue;
  ppm.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(r.pixelWidth, kPixelsPerUnit * width);
  EXPECT_EQ(pixelHeight, kPixelsPerUnit * height);
  r.samples.resize(static_cast<std::size_t>(r.pixelWidth) * pixelHeight * 3);
  ppm.read(r.samples.data(), static_cast<std::streamsize>(r.samples.size()));
  return r;
}

bool near(Color a, Color b, int tolerance) {
  return std::abs(redOf(a) - redOf(b)) <= tolerance &&
         std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
         std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

// Every picture pixel must show as its 3 x 3 cell of device units: a black ring around its own
// colour where it is not white, paper where it is; and nothing to the right of the picture or below
// it.
void expectDotsOf(const Picture& picture, const Rendering& page) {
  for (int y = page.top; y < page.top + page.height; ++y) {
    for (int x = page.left; x < page.left + page.width; ++x) {
      const Color source = picture.pixel(x / 3, y / 3);
      const bool centre = x % 3 == 1 && y % 3 == 1;
      Color wanted = clWhite;
      if (source != clWhite && source != kOutside) wanted = centre ? source : clBlack;
      ASSERT_TRUE(near(page.at(x, y), wanted, 8))
          << "device unit (" << x << ", " << y << ") of picture pixel (" << x / 3 << ", " << y / 3
          << "): " << std::hex << page.at(x, y) << " for " << wanted;
    }
  }
}

class PdfPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::haveProgram("pdftoppm")) << "pdftoppm is needed (Debian poppler-utils)";
    StartOptions options;
    options.iniPath = dir_.file("Talvoren.ini");
    options.exeDir = dir_.path() + "/";
    morvel_ = std::make_unique<TMorvel>(host_, options);
    morvel_->start();
  }
  // Prints the working picture through the print dialog into a PDF file; its path.
  std::string printToPdf(const Picture& picture) {
    morvel_->picture() = picture;
    const std::string path = dir_.file("page.pdf");
    host_.printDialog = [path] { return std::make_unique<PdfPrintJob>(path); };
    morvel_->run(&TMorvel::MenuDruckenClick);
    EXPECT_TRUE(host_.boxes.empty());
    return path;
  }

  test::TempDir dir_;
  ScriptedHost host_;
  std::unique_ptr<TMorvel> morvel_;
};

TEST_F(PdfPrintTest, ShowsADotWhereverThePictureIsNotWhite) {
  Picture picture(40, 30);
  for (const Point p : {Point{0, 0}, Point{39, 0}, Point{0, 29}, Point{39, 29}, Point{20, 15}})
    picture.setPixel(p.x, p.y, clBlack);
  picture.setPixel(10, 5, clRed);
  picture.setPixel(11, 5, clLime);
  picture.setPixel(5, 10, rgb(254, 254, 254));
  const std::string pdf = printToPdf(picture);

  const auto info = runCommand("pdfinfo " + shellQuote(pdf));
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Page size:       595.2 x 841.92 pts"), std::string::npos) << info.out;
  expectDotsOf(picture, render(dir_, pdf, 0, 0, 3 * 40 + 6, 3 * 30 + 6));
}

// Few colours go into a palette of 1, 2, 4 or 8 bits a dot; more than 256 into plain RGB.
class PdfColourCountTest : public PdfPrintTest, public ::testing::WithParamInterface<int> {};

TEST_P(PdfColourCountTest, EveryDotKeepsItsColour) {
  const int colours = GetParam();
  Picture picture(20, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) {
      const int i = (y * 20 + x) % colours;
      picture.setPixel(x, y, rgb(i % 16 * 16, i / 16 * 12, 100));
    }
  expectDotsOf(picture, render(dir_, printToPdf(picture), 0, 0, 3 * 20 + 3, 3 * 15 + 3));
}

INSTANTIATE_TEST_SUITE_P(Colours, PdfColourCountTest, ::testing::Values(1, 2, 14, 200, 300));

TEST_F(PdfPrintTest, AFullBlackBoardStaysSmallAndEndsAtItsLastRowAndColumn) {
  Picture picture(800, 600);
  picture.fill(clBlack);
  const std::string pdf = printToPdf(picture);
  EXPECT_LT(test::readFile(pdf).size(), 20000u);

  const Rendering page = render(dir_, pdf, 2380, 1780, 30, 30);
  for (int y = 1780; y < 1810; ++y)
    for (int x = 2380; x < 2410; ++x)
      ASSERT_EQ(page.at(x, y), x < 2400 && y < 1800 ? clBlack : clWhite) << x << ", " << y;
}

TEST_F(PdfPrintTest, AWhitePictureGivesAValidEmptyPage) {
  const std::string pdf = printToPdf(Picture(50, 40));
  const auto info = runCommand("pdfinfo " + shellQuote(pdf));
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  expectDotsOf(Picture(50, 40), render(dir_, pdf, 0, 0, 60, 60));
}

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
