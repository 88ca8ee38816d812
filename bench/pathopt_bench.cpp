// The optimiser's order against the plain rounds, on random and clustered jobs.

#include <benchmark/benchmark.h>

#include "pathopt/path_optimiser.h"
#include "pathopt/reordered_job.h"
#include "random_jobs.h"
#include "reference_rounds.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

// range(0): paths; range(1): 1 for a clustered board, 0 for uniform starts.
PlotBuffer benchJob(const benchmark::State& state) {
  test::RandomJobOptions options;
  options.paths = static_cast<std::size_t>(state.range(0));
  options.clustered = state.range(1) != 0;
  options.capacity = 200000;
  return test::randomJob(options);
}

void jobArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"paths", "clustered"});
  for (int clustered : {0, 1})
    for (int paths : {1000, 5000, 12000})
      b->Args({paths, clustered});
  b->Unit(benchmark::kMillisecond);
}

void BM_Reorder(benchmark::State& state) {
  const PlotBuffer job = benchJob(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(reorderJob(job).lines);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Reorder)->Apply(jobArgs);

void BM_ReferenceRounds(benchmark::State& state) {
  const PlotBuffer job = benchJob(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(test::referenceRounds(job).size());
}
BENCHMARK(BM_ReferenceRounds)->Apply(jobArgs)->Iterations(1);

// The whole command: measuring, the temporary file and reading back included.
void BM_OptimisePaths(benchmark::State& state) {
  const PlotBuffer job = benchJob(state);
  test::RecordingHost host;
  host.keepLines = false;
  for (auto _ : state) {
    state.PauseTiming();
    PlotBuffer buffer = job;
    state.ResumeTiming();
    optimisePaths(host, buffer);
  }
}
BENCHMARK(BM_OptimisePaths)->Apply(jobArgs);

}  // namespace
}  // namespace talvoren
