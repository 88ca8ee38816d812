// Reading a plot file and writing a DXF file, each beside plain buffered I/O of the same bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_jobs.h"
#include "output/dxf_writer.h"
#include "platform/file_access.h"
#include "platform/file_io.h"
#include "plot/hpgl_writer.h"
#include "plot/plot_file_reader.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

// A directory for the files of one run, removed with them at exit.
struct BenchDir {
  std::string path = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "talvoren-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  ~BenchDir() { std::filesystem::remove_all(path); }
};

const std::string& benchDir() {
  static const BenchDir dir;
  return dir.path;
}

// A plot file of 50,000 entries: its lines and the frame of a read job fill the buffer.
const std::string& plotFile() {
  static const std::string path = [] {
    const std::string p = benchDir() + "/job.plt";
    writeFileSafely(p, hpglBytes(bench::pathJob(PlotBuffer::kDefaultCapacity - 4)));
    return p;
  }();
  return path;
}

long plotFileSize() {
  return static_cast<long>(std::filesystem::file_size(plotFile()));
}

void BM_ReadPlotFile50000Entries(benchmark::State& state) {
  test::RecordingHost host;
  host.keepLines = false;
  PlotBuffer buffer;
  for (auto _ : state) {
    FileReader file(plotFile());
    readPlotFile(host, buffer, JobScale(),
                 [&file](char* data, std::size_t size) { return file.read(data, size); });
    benchmark::DoNotOptimize(buffer.at(0).kind());
  }
  state.SetBytesProcessed(state.iterations() * plotFileSize());
}
BENCHMARK(BM_ReadPlotFile50000Entries)->Unit(benchmark::kMillisecond);

// Baselines for the same bytes with plain buffered I/O: one byte at a time through stdio, as a
// simple reader takes them; one line at a time; and 64 KiB blocks with every byte looked at once
// (the floor: no reader that looks at its bytes is faster).
void BM_ReadSameBytesByteByByte(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* f = std::fopen(plotFile().c_str(), "rb");
    long semicolons = 0;
    for (int c; (c = std::getc(f)) != EOF;)
      semicolons += c == ';';
    std::fclose(f);
    benchmark::DoNotOptimize(semicolons);
  }
  state.SetBytesProcessed(state.iterations() * plotFileSize());
}
BENCHMARK(BM_ReadSameBytesByteByByte)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytesLineByLine(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(plotFile(), std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
      lines += !line.empty();
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * plotFileSize());
}
BENCHMARK(BM_ReadSameBytesLineByLine)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytesInBlocks(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* f = std::fopen(plotFile().c_str(), "rb");
    static char chunk[1 << 16];
    std::size_t n;
    long semicolons = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      for (std::size_t i = 0; i < n; ++i)
        semicolons += chunk[i] == ';';
    std::fclose(f);
    benchmark::DoNotOptimize(semicolons);
  }
  state.SetBytesProcessed(state.iterations() * plotFileSize());
}
BENCHMARK(BM_ReadSameBytesInBlocks)->Unit(benchmark::kMillisecond);

const PlotBuffer& fullBuffer() {
  static const PlotBuffer buffer = bench::pathJob(PlotBuffer::kDefaultCapacity);
  return buffer;
}

void BM_DxfBytesFullBuffer(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(dxfBytes(fullBuffer()));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(dxfBytes(fullBuffer()).size()));
}
BENCHMARK(BM_DxfBytesFullBuffer)->Unit(benchmark::kMillisecond);

// The whole save: building the bytes, a new file beside the target, fsync, rename.
void BM_SaveAsDxfFullBuffer(benchmark::State& state) {
  const std::string path = benchDir() + "/job.dxf";
  for (auto _ : state)
    SaveAsDXF(fullBuffer(), path);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(dxfBytes(fullBuffer()).size()));
}
BENCHMARK(BM_SaveAsDxfFullBuffer)->Unit(benchmark::kMillisecond);

// The DXF built and written with plain buffered stdio, as the baseline below writes its bytes.
void BM_DxfWrittenBuffered(benchmark::State& state) {
  const std::string path = benchDir() + "/buffered.dxf";
  for (auto _ : state) {
    const std::string bytes = dxfBytes(fullBuffer());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(dxfBytes(fullBuffer()).size()));
}
BENCHMARK(BM_DxfWrittenBuffered)->Unit(benchmark::kMillisecond);

// The same number of bytes written with stdio; Arg(1) also flushes them to disk.
void BM_WriteSameBytesBuffered(benchmark::State& state) {
  const std::string bytes(dxfBytes(fullBuffer()).size(), 'x');
  const std::string path = benchDir() + "/plain.dxf";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    if (state.range(0) == 1) ::fsync(::fileno(f));
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_WriteSameBytesBuffered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same number of bytes through the safe save alone: new file, fsync, rename over the old.
void BM_WriteSameBytesSafely(benchmark::State& state) {
  const std::string bytes(dxfBytes(fullBuffer()).size(), 'x');
  const std::string path = benchDir() + "/safe.dxf";
  for (auto _ : state)
    writeFileSafely(path, bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_WriteSameBytesSafely)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
