#include <benchmark/benchmark.h>

#include <string>

#include "app/scripted_host.h"
#include "plot/draw_img.h"

namespace talvoren {
namespace {

// A full default buffer: paths of lines and drill groups across a board-sized picture.
PlotBuffer fullBuffer() {
  PlotBuffer buffer;
  std::size_t i = 0;
  while (i + 4 < buffer.capacity()) {
    const int x = static_cast<int>((i * 37) % 24000);
    const int y = static_cast<int>((i * 11) % 18000);
    buffer.set(i++, "PU;");
    buffer.set(i++, "PA" + std::to_string(x) + "," + std::to_string(y) + ";");
    buffer.set(i++, "PD;");
    buffer.set(i++, "PA" + std::to_string(x + 300) + "," + std::to_string(y + 150) + ";");
  }
  buffer.set(i, "ENDE");
  return buffer;
}

void BM_DrawImgFullBuffer(benchmark::State& state) {
  const PlotBuffer buffer = fullBuffer();
  ScriptedHost host;
  ConvertSettings settings;
  Picture picture(800, 600);
  for (auto _ : state) {
    DrawImg(host, buffer, picture, settings);
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(buffer.capacity()));
}
BENCHMARK(BM_DrawImgFullBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
