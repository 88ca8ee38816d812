// Raster milling on large pictures: each command against one plain pass over the pixels, and
// the cost of a long job per entry, with the memory a run allocates.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <numeric>

#include "raster/grey_milling.h"
#include "raster/line_scan.h"
#include "support/recording_host.h"

// Every allocation of the program counted, so that a run can show what it allocates itself.
// GCC takes the replaced pair for a mismatch once it inlines them into the library's callers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::size_t allocationCount = 0;
std::size_t allocatedBytes = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocationCount;
  allocatedBytes += size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace talvoren {
namespace {

// 3,650 x 2,740 pixels: ten million.
constexpr int kWidth = 3650;
constexpr int kHeight = 2740;
constexpr std::size_t kLargeCapacity = 2000000;

// A board-like picture: dark bars 20 pixels wide every 100 columns, and a dark band across
// every 200 rows, so that each row has a few dozen runs of either colour.
Picture boardPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x % 100 < 20 || y % 200 < 10) picture.setPixel(x, y, clBlack);
  return picture;
}

const Picture& tenMegapixels() {
  static const Picture picture = boardPicture(kWidth, kHeight);
  return picture;
}

// The baseline: one read of every pixel of an array of 32-bit colours.
void BM_OneMemoryPass(benchmark::State& state) {
  const std::vector<Color> pixels = tenMegapixels().colors();
  for (auto _ : state)
    benchmark::DoNotOptimize(std::accumulate(pixels.begin(), pixels.end(), Color{0}));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(pixels.size() * sizeof(Color)));
}
BENCHMARK(BM_OneMemoryPass)->Unit(benchmark::kMillisecond);

using RasterCommand = void (*)(Progress&, PlotBuffer&, Picture&, const ConvertSettings&,
                               const JobScale&);

// One command on a fresh copy of the picture each time, since every run marks it red.
void runOnTenMegapixels(benchmark::State& state, RasterCommand command) {
  test::RecordingHost host;
  host.keepLines = false;
  PlotBuffer buffer(kLargeCapacity);
  ConvertSettings settings;
  Picture picture;
  for (auto _ : state) {
    state.PauseTiming();
    picture = tenMegapixels();
    state.ResumeTiming();
    command(host, buffer, picture, settings, JobScale(settings.BmpXFaktor, settings.BmpYFaktor));
  }
  state.counters["entries"] = static_cast<double>(buffer.endIndex());
  state.SetBytesProcessed(state.iterations() * static_cast<long>(picture.width()) *
                          picture.height() * static_cast<long>(sizeof(Color)));
}

void BM_BMPAbtasten(benchmark::State& state) {
  runOnTenMegapixels(state, BMPAbtasten);
}
void BM_BMPAbtastNeg(benchmark::State& state) {
  runOnTenMegapixels(state, BMPAbtastNeg);
}
void BM_BMPGrauWerte(benchmark::State& state) {
  runOnTenMegapixels(state, BMPGrauWerte);
}
BENCHMARK(BM_BMPAbtasten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BMPAbtastNeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BMPGrauWerte)->Unit(benchmark::kMillisecond);

// A line scan whose job has state.range(0) entries: 1,000-pixel rows of 50 one-pixel runs each
// (200 entries a row), as many rows as the job needs. Reports the time per entry and what one
// run allocates besides the buffer table, which is made once beforehand.
void BM_ScanJobOfEntries(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  const int rows = entries / 200;
  Picture original(1000, rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 10; x < 1000; x += 20)
      original.setPixel(x, y, clBlack);
  test::RecordingHost host;
  host.keepLines = false;
  PlotBuffer buffer(static_cast<std::size_t>(entries) + 1000);
  ConvertSettings settings;
  Picture picture;
  std::size_t allocations = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    picture = original;
    const std::size_t countBefore = allocationCount;
    const std::size_t bytesBefore = allocatedBytes;
    state.ResumeTiming();
    BMPAbtasten(host, buffer, picture, settings, JobScale(30, 30));
    state.PauseTiming();
    allocations = allocationCount - countBefore;
    bytes = allocatedBytes - bytesBefore;
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(buffer.endIndex());
  state.counters["ns_per_entry"] = benchmark::Counter(
      static_cast<double>(buffer.endIndex()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.counters["allocs_per_run"] = static_cast<double>(allocations);
  state.counters["alloc_bytes_per_run"] = static_cast<double>(bytes);
  state.counters["table_bytes"] = static_cast<double>(buffer.tableSize() * sizeof(JobEntry));
  // The process's peak so far: meaningful when this benchmark runs alone (--benchmark_filter).
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_bytes"] = static_cast<double>(usage.ru_maxrss) * 1024;
}
BENCHMARK(BM_ScanJobOfEntries)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
