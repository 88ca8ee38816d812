#include <benchmark/benchmark.h>

#include <QApplication>

#include "gui/qt_host.h"

namespace talvoren {
namespace {

constexpr int kWidth = 3650;
constexpr int kHeight = 2740;  // 10 megapixels

// A converter's rhythm on a 10-megapixel picture: one row painted, then a pump. Arg 1 pumps,
// arg 0 only paints, so the difference is what the window costs per row.
void BM_PaintRowThenPump(benchmark::State& state) {
  const bool pump = state.range(0) != 0;
  QtHost host;
  host.start();
  host.morvel().picture() = Picture(kWidth, kHeight);
  host.repaintPicture();
  int y = 0;
  for (auto _ : state) {
    Picture& picture = host.morvel().picture();
    for (int x = 0; x < kWidth; x += 2)
      picture.setPixel(x, y, clRed);
    if (pump) host.pump();
    y = (y + 1) % kHeight;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintRowThenPump)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace talvoren

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
