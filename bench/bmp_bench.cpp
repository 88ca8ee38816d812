#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/bmp_codec.h"

// Reading and writing a 10-megapixel BMP, beside one plain memory pass over the same data.
namespace talvoren {
namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 2500;

// A picture whose colour changes at every pixel, the hardest case for the palette lookup; in 1
// bit, black and white in a pattern that changes at every pixel.
Picture tenMegapixels(PixelFormat format) {
  if (format == PixelFormat::Bits1) {
    Picture p(kWidth, kHeight, PixelFormat::Bits1);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        p.setPixel(x, y, ((x * 53 + y * 17) & 64) != 0 ? clBlack : clWhite);
    return p;
  }
  Picture p(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      p.setPixel(x, y, rgb((x * 53 + y * 17) & 255, (x * 11 + y * 71) & 255, (x ^ y) & 255));
  if (format == PixelFormat::Bits4) p.convertTo4Bit();
  return p;
}

const std::vector<unsigned char>& fileBytes(PixelFormat format) {
  static const std::vector<unsigned char> bits24 = encodeBmp(tenMegapixels(PixelFormat::Bits24));
  static const std::vector<unsigned char> bits4 = encodeBmp(tenMegapixels(PixelFormat::Bits4));
  static const std::vector<unsigned char> bits1 = encodeBmp(tenMegapixels(PixelFormat::Bits1));
  if (format == PixelFormat::Bits1) return bits1;
  return format == PixelFormat::Bits4 ? bits4 : bits24;
}

void BM_BmpRead(benchmark::State& state, PixelFormat format) {
  const std::vector<unsigned char>& bytes = fileBytes(format);
  for (auto _ : state) {
    Picture p = decodeBmp(bytes);
    benchmark::DoNotOptimize(p.pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(BM_BmpRead, 24bit, PixelFormat::Bits24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BmpRead, 4bit, PixelFormat::Bits4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BmpRead, 1bit, PixelFormat::Bits1)->Unit(benchmark::kMillisecond);

void BM_BmpWrite(benchmark::State& state, PixelFormat format) {
  const Picture picture = decodeBmp(fileBytes(format));
  for (auto _ : state) {
    std::vector<unsigned char> bytes = encodeBmp(picture);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK_CAPTURE(BM_BmpWrite, 24bit, PixelFormat::Bits24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BmpWrite, 4bit, PixelFormat::Bits4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BmpWrite, 1bit, PixelFormat::Bits1)->Unit(benchmark::kMillisecond);

// Baseline: one read of the 24-bit file's bytes, summed eight at a time.
void BM_MemoryPassSumFile(benchmark::State& state) {
  const std::vector<unsigned char>& bytes = fileBytes(PixelFormat::Bits24);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      sum += word;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_MemoryPassSumFile)->Unit(benchmark::kMillisecond);

// Baseline: one copy of the picture's pixel array (4 bytes a pixel) into a buffer made once.
void BM_MemoryPassCopyPixels(benchmark::State& state) {
  const Picture picture = decodeBmp(fileBytes(PixelFormat::Bits24));
  const std::vector<Color> pixels = picture.colors();
  std::vector<Color> target(pixels.size());
  for (auto _ : state) {
    std::memcpy(target.data(), pixels.data(), target.size() * sizeof(Color));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(target.size() * sizeof(Color)));
}
BENCHMARK(BM_MemoryPassCopyPixels)->Unit(benchmark::kMillisecond);

// Baseline: a fresh pixel array of the picture's size, as every decoder must make one.
void BM_MemoryPassNewPixels(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Color> pixels(static_cast<std::size_t>(kWidth) * kHeight, clWhite);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_MemoryPassNewPixels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
