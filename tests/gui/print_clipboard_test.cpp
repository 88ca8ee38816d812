#include <QPrinter>
#include <filesystem>

#include "gui/qt_print_job.h"
#include "gui_fixture.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

TEST_F(GuiTest, CopyThenPasteThroughTheSystemClipboardGivesBackSizeAndPixels) {
  Picture original(37, 23);
  original.setPixel(0, 0, clBlack);
  original.setPixel(36, 22, clRed);
  original.setPixel(10, 5, rgb(1, 2, 254));
  host->setClipboardPicture(original);
  ASSERT_TRUE(host->clipboardHasPicture());
  const std::optional<Picture> pasted = host->clipboardPicture();
  ASSERT_TRUE(pasted.has_value());
  ASSERT_EQ(pasted->width(), 37);
  ASSERT_EQ(pasted->height(), 23);
  EXPECT_EQ(pasted->pixels(), original.pixels());
}

// Prints through a PDF printer and renders the page at 100 dpi, grey, as a PGM.
struct PrintedPage {
  std::uintmax_t pdfBytes = 0;
  int width = 0;
  int height = 0;
  std::string grey;  // one byte a pixel
};

PrintedPage printToPdf(const TempDir& dir, int width, int height, Color c) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(dir.file("seite.pdf")));
  QtPrintJob job(std::move(printer));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      job.dot(x, y, c);
  job.finish();
  PrintedPage page;
  page.pdfBytes = std::filesystem::file_size(dir.file("seite.pdf"));
  const CommandResult render =
      runCommand("pdftoppm -r 100 -gray -singlefile " + shellQuote(dir.file("seite.pdf")) + " " +
                 shellQuote(dir.file("seite")));
  EXPECT_EQ(render.status, 0) << render.err;
  const std::string pgm = readFile(dir.file("seite.pgm"));
  // "P5\n<w> <h>\n255\n" then the pixels.
  std::size_t at = 2;
  auto nextNumber = [&] {
    while (at < pgm.size() && !std::isdigit(static_cast<unsigned char>(pgm[at])))
      ++at;
    std::size_t end = at;
    while (end < pgm.size() && std::isdigit(static_cast<unsigned char>(pgm[end])))
      ++end;
    const int value = std::stoi(pgm.substr(at, end - at));
    at = end;
    return value;
  };
  page.width = nextNumber();
  page.height = nextNumber();
  nextNumber();
  page.grey = pgm.substr(at + 1);
  return page;
}

int darkPixels(const PrintedPage& page) {
  int dark = 0;
  for (const char g : page.grey)
    if (static_cast<unsigned char>(g) < 128) ++dark;
  return dark;
}

TEST_F(GuiTest, AFullBlackPicturePrintsAsOneSmallPdfPageAtThreeUnitsAPixel) {
  const PrintedPage page = printToPdf(dir, 800, 600, clBlack);
  EXPECT_LT(page.pdfBytes, 200u * 1024u);
  // 2,400 x 1,800 units at 1,200 dpi are 2 x 1.5 inches: 200 x 150 pixels at 100 dpi.
  const double expected = 200.0 * 150.0;
  EXPECT_NEAR(darkPixels(page), expected, expected * 0.05);
}

TEST_F(GuiTest, APrintJobWithoutDotsStillGivesAnEmptyPage) {
  const PrintedPage page = printToPdf(dir, 0, 0, clBlack);
  EXPECT_GT(page.width, 0);
  EXPECT_EQ(darkPixels(page), 0);
}

}  // namespace
}  // namespace talvoren::test
