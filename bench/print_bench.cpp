#include <benchmark/benchmark.h>

#include "output/pdf_print_job.h"
#include "output/print_picture.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

// Prints the picture into a PDF job and builds the file's bytes, again and again.
void printToPdf(benchmark::State& state, const Picture& picture) {
  test::RecordingHost host;
  host.keepLines = false;
  std::size_t pdfSize = 0;
  for (auto _ : state) {
    PdfPrintJob job("unused.pdf");
    printPicture(host, picture, job);
    pdfSize = job.pdfBytes().size();
    benchmark::DoNotOptimize(pdfSize);
  }
  state.counters["pdf_bytes"] = static_cast<double>(pdfSize);
  state.SetItemsProcessed(state.iterations() * picture.width() * picture.height());
}

// The worst page: every pixel of an 800 x 600 picture black, 480,000 dots.
void BM_PrintFullBlackPictureToPdf(benchmark::State& state) {
  Picture picture(800, 600);
  picture.fill(clBlack);
  printToPdf(state, picture);
}
BENCHMARK(BM_PrintFullBlackPictureToPdf)->Unit(benchmark::kMillisecond);

// A board-like page: black tracks every few pixels, a third of them red.
void BM_PrintBoardPictureToPdf(benchmark::State& state) {
  Picture picture(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (x % 7 < 2 || y % 11 < 3) picture.setPixel(x, y, (x / 50) % 3 == 0 ? clRed : clBlack);
  printToPdf(state, picture);
}
BENCHMARK(BM_PrintBoardPictureToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
