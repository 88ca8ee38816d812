#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <filesystem>
#include "output/true_size_print.h"

#include "gui/qt_print_job.h"
#include "gui_fixture.h"
#include "output/pdf_print_job.h"
#include "support/pdf_rendering.h"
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
  EXPECT_EQ(pasted->colors(), original.colors());
}

// A printed PDF page rendered at 100 dpi, grey, one byte a pixel.
struct PrintedPage {
  std::uintmax_t pdfBytes = 0;
  int width = 0;
  int height = 0;
  std::string grey;
};

// pdftoppm adds ".pgm" to the output name it is given, and -singlefile keeps it from adding a page
// number, hence "seite" here and "seite.pgm" below.
PrintedPage renderPdf(const TempDir& dir, const std::string& pdf) {
  PrintedPage page;
  page.pdfBytes = std::filesystem::file_size(pdf);
  const CommandResult render = runCommand("pdftoppm -r 100 -gray -singlefile " + shellQuote(pdf) +
                                          " " + shellQuote(dir.file("seite")));
  EXPECT_EQ(render.status, 0) << render.err;
  const std::string pgm = readFile(dir.file("seite.pgm"));
  // "P5\n<w> <h>\n255\n" then the pixels.
  std::size_t at = 2;
  // Reads the next run of digits and leaves `at` on the character after it, so each call goes on
  // where the last one stopped. It starts at 2 to step over the 5 of "P5".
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
  // The grey maximum, 255, is read only to move past it.
  nextNumber();
  // Exactly one whitespace byte ends the header. Skipping more would lose pixels whose value
  // happens to be that of a blank or newline.
  page.grey = pgm.substr(at + 1);
  return page;
}

// Prints a width x height picture of colour c on the job, as the print command walks it.
void printBlock(PrintJob& job, int width, int height, Color c) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      job.dot(x, y, c);
  job.finish();
}

// The output format and file name are set before the printer moves into the job, which owns it
// from then on.
std::unique_ptr<QtPrintJob> pdfJob(const std::string& pdf) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(pdf));
  return std::make_unique<QtPrintJob>(std::move(printer));
}

int darkPixels(const PrintedPage& page) {
  int dark = 0;
  // Plain char may be signed, and without the cast a light grey of 200 would be -56 and count as
  // dark.
  for (const char g : page.grey)
    if (static_cast<unsigned char>(g) < 128) ++dark;
  return dark;
}

TEST_F(GuiTest, AFullBlackPicturePrintsAsOneSmallPdfPageAtThreeUnitsAPixel) {
  const std::string pdf = dir.file("seite.pdf");
  // The job is a temporary that is destroyed at the end of this statement, before renderPdf opens
  // the file.
  printBlock(*pdfJob(pdf), 800, 600, clBlack);
  const PrintedPage page = renderPdf(dir, pdf);
  // 480,000 dots have to fit in 204,800 bytes, so a PDF that stored every dot as an object of its
  // own would fail here.
  EXPECT_LT(page.pdfBytes, 200u * 1024u);
  // 2,400 x 1,800 units at 1,200 dpi are 2 x 1.5 inches: 200 x 150 pixels at 100 dpi.
  const double expected = 200.0 * 150.0;
  EXPECT_NEAR(darkPixels(page), expected, expected * 0.05);
}

// The GUI's job and the command line's PDF job print a dot alike: each at 300 dpi from the page's
// corner, rendered back by poppler and compared unit by unit, the units around the dots included.
TEST_F(GuiTest, ADotPrintsAsThePdfJobPrintsIt) {
  const std::string guiPdf = dir.file("gui.pdf");
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(guiPdf));
  printer->setResolution(PdfPrintJob::kDotsPerInch);
  printer->setFullPage(true);
  QtPrintJob guiJob(std::move(printer));
  const std::string cliPdf = dir.file("cli.pdf");
  PdfPrintJob cliJob(cliPdf);
  for (PrintJob* job : {static_cast<PrintJob*>(&guiJob), static_cast<PrintJob*>(&cliJob)}) {
    job->dot(2, 1, clRed);
    job->dot(3, 1, clYellow);
    job->finish();
  }
  // Picture pixels 1 to 4 of rows 0 to 2: the two dots and paper all round them.
  const Rendering gui = render(dir, guiPdf, 3, 0, 12, 9);
  const Rendering cli = render(dir, cliPdf, 3, 0, 12, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 3; x < 15; ++x)
      EXPECT_EQ(gui.at(x, y), cli.at(x, y)) << "device unit (" << x << ", " << y << ")";
  EXPECT_EQ(cli.at(6, 3), clBlack) << "the dot's corner";
  EXPECT_EQ(cli.at(7, 4), clRed) << "the dot's middle";
}

// Artwork at its true size prints alike on the GUI's printer and into the command line's PDF:
// 2000 x 1000 pixels of 100 / 3939 mm, framed black, placed 10 mm from the paper's corner.
TEST_F(GuiTest, ArtworkPrintsAtItsTrueSizeAsThePdfJobPrintsIt) {
  Picture board(2000, 1000, PixelFormat::Bits1);
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 2000; ++x)
      if (x < 20 || y < 20 || x >= 1980 || y >= 980) board.setPixel(x, y, clBlack);
  const std::string guiPdf = dir.file("gui.pdf");
  const std::string cliPdf = dir.file("cli.pdf");
  PdfPrintJob cliJob(cliPdf);
  auto guiJob = pdfJob(guiPdf);
  for (PrintJob* job : {static_cast<PrintJob*>(guiJob.get()), static_cast<PrintJob*>(&cliJob)}) {
    ASSERT_FALSE(printTrueSize(board, JobScale(1, 1), TrueSizeSettings{}, *job));
    job->finish();
  }
  // In device units of 1/300 inch: the left edge at 10 mm (118.1), the right one at 60.77 mm
  // (717.8), the top at 118.1; a frame mark 1 to 6 mm left of the top left corner.
  for (const std::string& pdf : {guiPdf, cliPdf}) {
    SCOPED_TRACE(pdf);
    const Rendering page = render(dir, pdf, 100, 100, 640, 40);
    EXPECT_EQ(page.at(120, 125), clBlack);
    EXPECT_EQ(page.at(116, 125), clWhite);
    EXPECT_EQ(page.at(716, 125), clBlack);
    EXPECT_EQ(page.at(720, 125), clWhite);
    EXPECT_EQ(page.at(120, 116), clWhite);
    EXPECT_EQ(page.at(120, 122), clBlack);
    EXPECT_EQ(page.at(100, 118), clBlack);
  }
}

// With a size of 0 x 0 printBlock makes no dot call and goes straight to finish(), which has to
// produce the page alone.
TEST_F(GuiTest, APrintJobWithoutDotsStillGivesAnEmptyPage) {
  const std::string pdf = dir.file("seite.pdf");
  printBlock(*pdfJob(pdf), 0, 0, clBlack);
  const PrintedPage page = renderPdf(dir, pdf);
  EXPECT_GT(page.width, 0);
  EXPECT_EQ(darkPixels(page), 0);
}

TEST_F(GuiTest, ThePrintDialogAnsweredByTheTestPrintsIntoAFileAndCancelPrintsNothing) {
  host->dialogHook = [](QDialog& dialog) {
    ASSERT_NE(dynamic_cast<QPrintDialog*>(&dialog), nullptr);
    dialog.reject();
  };
  EXPECT_EQ(host->runPrintDialog(), nullptr);

  // The printer list ends with printing into a PDF file, whatever printers the machine has.
  const std::string pdf = dir.file("gedruckt.pdf");
  QString title;
  host->dialogHook = [&](QDialog& dialog) {
    title = dialog.windowTitle();
    auto* printers = dialog.findChild<QComboBox*>("printers");
    auto* fileName = dialog.findChild<QLineEdit*>("filename");
    ASSERT_TRUE(printers != nullptr && fileName != nullptr);
    printers->setCurrentIndex(printers->count() - 1);
    fileName->setText(QString::fromStdString(pdf));
    dialog.accept();
  };
  std::unique_ptr<PrintJob> job = host->runPrintDialog();
  EXPECT_EQ(title, "Drucken");
  ASSERT_NE(job, nullptr);
  // This job is still alive when the file is rendered, so finish() itself must have completed the
  // PDF.
  printBlock(*job, 100, 100, clBlue);
  // 300 units at 1,200 dpi are a quarter inch: 25 x 25 pixels at 100 dpi.
  EXPECT_NEAR(darkPixels(renderPdf(dir, pdf)), 625, 625 * 0.1);
}

}  // namespace
}  // namespace talvoren::test
