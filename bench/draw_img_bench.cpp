#include <benchmark/benchmark.h>

#include "bench_jobs.h"
#include "plot/draw_img.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

// A full default buffer: paths of lines and drill groups across a board-sized picture.
PlotBuffer fullBuffer() {
  return bench::pathJob(PlotBuffer::kDefaultCapacity - 1);
}

void BM_DrawImgFullBuffer(benchmark::State& state) {
  const PlotBuffer buffer = fullBuffer();
  test::RecordingHost host;
  host.keepLines = false;
  const JobScale scale(30, 30);
  Picture picture(800, 600);
  for (auto _ : state) {
    DrawImg(host, buffer, picture, scale);
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(buffer.capacity()));
}
BENCHMARK(BM_DrawImgFullBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
