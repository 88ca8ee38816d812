// The job drawn over the picture: the toolpath is built once per change of a 200,000-entry job,
// and every paint of the view culls and draws it.

#include <benchmark/benchmark.h>

#include <QPixmap>
#include <string>

#include "gui/picture_view.h"
#include "plot/toolpath.h"

namespace talvoren {
namespace {

constexpr std::size_t kEntries = 200000;

// Short worked paths all over a 600-dpi board of 160 x 100 mm (3780 x 2362 pixels at factor 30),
// with the travel between them: a dense outline job.
PlotBuffer denseJob() {
  PlotBuffer buffer(kEntries);
  std::size_t i = 0;
  while (i + 5 <= kEntries) {
    const int x = static_cast<int>((i * 37) % 3700) * 30;
    const int y = static_cast<int>((i * 11) % 2300) * 30;
    buffer.set(i++, JobEntry::penUp());
    buffer.set(i++, JobEntry::move({x, y}));
    buffer.set(i++, JobEntry::penDown());
    buffer.set(i++, JobEntry::move({x + 600, y + 300}));
    buffer.set(i++, JobEntry::move({x + 600, y + 900}));
  }
  buffer.set(i, JobEntry::end());
  return buffer;
}

void BM_BuildToolpath(benchmark::State& state) {
  const PlotBuffer job = denseJob();
  for (auto _ : state)
    benchmark::DoNotOptimize(buildToolpath(job, JobScale(30, 30)));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntries));
}
BENCHMARK(BM_BuildToolpath)->Unit(benchmark::kMillisecond);

// One full paint of a 900 x 600 window's worth of view: arg 0 the whole board fitted (every
// line visible), arg 1 at 1:1 (most lines culled).
void BM_PaintToolpath(benchmark::State& state) {
  Picture board(3780, 2362);
  board.fill(clWhite);
  PictureView view;
  view.refreshWhole(board);
  view.setToolpath(buildToolpath(denseJob(), JobScale(30, 30)));
  view.setZoom(state.range(0) == 0 ? 860.0 / 3780 : 1.0);
  QPixmap target(900, 600);
  for (auto _ : state)
    view.render(&target, QPoint(), QRegion(0, 0, 900, 600));
}
BENCHMARK(BM_PaintToolpath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
