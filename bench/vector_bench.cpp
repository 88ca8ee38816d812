#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "board_bitmap.h"
#include "support/recording_host.h"
#include "vector/drill_search.h"
#include "vector/inline_vectorizer.h"
#include "vector/isolation.h"
#include "vector/outline_vectorizer.h"

namespace talvoren {
namespace {

using Converter =
    std::function<void(Progress&, PlotBuffer&, Picture&, const ConvertSettings&, const JobScale&)>;

const Picture& board() {
  static const Picture picture = bench::makeBoardPicture();
  return picture;
}

// A buffer large enough for the whole board, so that no conversion is cut short.
PlotBuffer& largeBuffer() {
  static PlotBuffer buffer(2'000'000);
  return buffer;
}

// The time of one memory pass: copying every pixel once into an array of the same size.
double onePassSeconds() {
  const std::vector<Color> pixels = board().colors();
  std::vector<Color> copy(pixels.size());
  double best = 1e9;
  for (int i = 0; i < 10; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::copy(pixels.begin(), pixels.end(), copy.begin());
    benchmark::DoNotOptimize(copy.data());
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Runs one converter on a fresh copy of the board per iteration; reports the entries written
// and the time per conversion in memory passes. The follower's deviation bound is the default
// unless given.
void runConverter(benchmark::State& state, const Converter& convert,
                  double maxDeviation = ConvertSettings{}.MaxAbweichung) {
  test::RecordingHost host;
  host.keepLines = false;
  ConvertSettings settings;
  settings.MaxAbweichung = maxDeviation;
  PlotBuffer& buffer = largeBuffer();
  const double pass = onePassSeconds();
  double converting = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Picture picture = board();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    convert(host, buffer, picture, settings, JobScale(settings.BmpXFaktor, settings.BmpYFaktor));
    converting += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(buffer.at(0).kind());
  }
  state.counters["entries"] = static_cast<double>(buffer.endIndex());
  state.counters["passes"] = converting / static_cast<double>(state.iterations()) / pass;
  state.SetItemsProcessed(state.iterations() * static_cast<long>(board().width()) *
                          board().height());
}

void BM_OutlineVectorisation(benchmark::State& state) {
  runConverter(state, ScanOutLine);
}
BENCHMARK(BM_OutlineVectorisation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CentreLineVectorisation(benchmark::State& state) {
  runConverter(state, ScanInLine);
}
BENCHMARK(BM_CentreLineVectorisation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the angle rule alone (MAXABWEICHUNG=0), the jobs of earlier versions.
void BM_OutlineAngleRuleOnly(benchmark::State& state) {
  runConverter(state, ScanOutLine, 0);
}
BENCHMARK(BM_OutlineAngleRuleOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CentreLineAngleRuleOnly(benchmark::State& state) {
  runConverter(state, ScanInLine, 0);
}
BENCHMARK(BM_CentreLineAngleRuleOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrillSearch(benchmark::State& state) {
  runConverter(state, ScanImg);
}
BENCHMARK(BM_DrillSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two passes of a 0.2 mm tool with 25 % overlap, at the board's 600 dpi (a tool of 4.7 pixels).
void BM_Isolation(benchmark::State& state) {
  // The shipped G-code settings' costs of a step: 200 mm/min cut, 1000 in the air, a plunge of
  // 3.1 mm at 60 mm/min and back up.
  IsolationSettings isolation;
  isolation.steps = StepCosts{60.0 / 200, 60.0 / 1000, 60 * (3.1 / 60 + 3.1 / 1000)};
  // A plot unit a pixel, at the board's own millimetres.
  const JobScale scale(1, 1, 1.0 / board().resolution()->xPerMm);
  runConverter(state, [&](Progress& progress, PlotBuffer& buffer, Picture& picture,
                          const ConvertSettings& settings, const JobScale&) {
    benchmark::DoNotOptimize(ScanIsolation(progress, buffer, picture, settings, scale, isolation));
  });
}
BENCHMARK(BM_Isolation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick of the "passes" counters.
void BM_OnePixelPass(benchmark::State& state) {
  const std::vector<Color> pixels = board().colors();
  std::vector<Color> copy(pixels.size());
  for (auto _ : state) {
    std::copy(pixels.begin(), pixels.end(), copy.begin());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_OnePixelPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace talvoren
