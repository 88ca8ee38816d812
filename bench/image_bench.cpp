#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "image/invert_colors.h"
#include "image/make_mono.h"
#include "image/mirror_picture.h"
#include "image/smooth_contours.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

// About 10 megapixels, the size of a board scanned at a high resolution.
constexpr int kWidth = 3872;
constexpr int kHeight = 2592;

// Board-like artwork: black tracks of a few widths on white, and scattered one-pixel specks.
Picture boardPicture() {
  Picture picture(kWidth, kHeight);
  std::uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    Color* row = picture.mutableRow(y);
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const bool track = (x / 7) % 5 == 0 || (y / 11) % 9 == 0;
      const bool speck = (seed >> 24) < 4;
      row[x] = track != speck ? clBlack : rgb(200, 210, 190);
    }
  }
  return picture;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight *
                          static_cast<std::int64_t>(sizeof(Color)));
}

// The yardstick: reading and writing every pixel once in a plain array.
void BM_OneMemoryPass(benchmark::State& state) {
  std::vector<Color> pixels = boardPicture().colors();
  Color mask = 0x010101;
  benchmark::DoNotOptimize(mask);
  for (auto _ : state) {
    for (Color& p : pixels)
      p ^= mask;
    benchmark::ClobberMemory();
  }
  setBytes(state);
}
BENCHMARK(BM_OneMemoryPass)->Unit(benchmark::kMillisecond);

// The yardstick for a command that needs a new pixel array: copying the pixels into one. The
// first touch of fresh memory (page faults) is part of it, as it is of mirroring.
void BM_CopyIntoNewArray(benchmark::State& state) {
  const std::vector<Color> pixels = boardPicture().colors();
  for (auto _ : state) {
    std::vector<Color> copy(pixels);
    benchmark::DoNotOptimize(copy.data());
  }
  setBytes(state);
}
BENCHMARK(BM_CopyIntoNewArray)->Unit(benchmark::kMillisecond);

void BM_MakeMono(benchmark::State& state) {
  test::RecordingHost host;
  host.keepLines = false;
  PlotBuffer buffer;
  Picture picture = boardPicture();
  for (auto _ : state) {
    MakeMono(host, buffer, picture, JobScale(30, 30));
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  setBytes(state);
}
BENCHMARK(BM_MakeMono)->Unit(benchmark::kMillisecond);

void BM_InvertColors(benchmark::State& state) {
  test::RecordingHost host;
  host.keepLines = false;
  Picture picture = boardPicture();
  for (auto _ : state) {
    InvertColors(host, picture);
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  setBytes(state);
}
BENCHMARK(BM_InvertColors)->Unit(benchmark::kMillisecond);

// A 256-colour picture whose neighbouring pixels differ: every complement is a palette match.
void BM_InvertColorsEightBit(benchmark::State& state) {
  test::RecordingHost host;
  host.keepLines = false;
  Picture picture(kWidth, kHeight, PixelFormat::Bits8);
  std::uint32_t seed = 1;
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = picture.mutableIndexRow(y);
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = static_cast<std::uint8_t>(picture.storedValueOf(picture.palette()[seed >> 24]));
    }
  }
  for (auto _ : state) {
    InvertColors(host, picture);
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  setBytes(state);
}
BENCHMARK(BM_InvertColorsEightBit)->Unit(benchmark::kMillisecond);

// Every run mirrors the result of the one before: 3872 x 2592 and 2592 x 3872 in turn.
void BM_BMPSpiegeln(benchmark::State& state) {
  test::RecordingHost host;
  host.keepLines = false;
  Picture picture = boardPicture();
  for (auto _ : state) {
    BMPSpiegeln(host, picture);
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  setBytes(state);
}
BENCHMARK(BM_BMPSpiegeln)->Unit(benchmark::kMillisecond);

// Every run starts from the same unsmoothed artwork.
void BM_SmoothContours(benchmark::State& state) {
  test::RecordingHost host;
  host.keepLines = false;
  Picture board = boardPicture();
  MakeMono(host, *std::make_unique<PlotBuffer>(), board, JobScale(30, 30));
  Picture picture = board;
  for (auto _ : state) {
    state.PauseTiming();
    picture = board;
    state.ResumeTiming();
    SmoothContours(host, picture);
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  setBytes(state);
}
BENCHMARK(BM_SmoothContours)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
