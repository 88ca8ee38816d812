// The job drawn over the picture: the toolpath is built once per change of a 200,000-entry job,
// drawn into the view's tiles once per change of the job or the zoom, and copied from them by
// every paint.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <string>

#include "gui/picture_view.h"
#include "gui/toolpath_tiles.h"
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

// One paint of a 900 x 600 window's worth of view once its tiles are drawn: arg 0 the whole
// board fitted (every line visible), arg 1 at 1:1.
void BM_PaintToolpath(benchmark::State& state) {
  Picture board(3780, 2362);
  board.fill(clWhite);
  PictureView view;
  view.refreshWhole(board);
  view.setToolpath(buildToolpath(denseJob(), JobScale(30, 30)));
  view.setZoom(state.range(0) == 0 ? 860.0 / 3780 : 1.0);
  QPixmap target(900, 600);
  do {
    view.render(&target, QPoint(), QRegion(0, 0, 900, 600));
    QCoreApplication::processEvents();
  } while (view.toolpathPending());
  for (auto _ : state)
    view.render(&target, QPoint(), QRegion(0, 0, 900, 600));
}
BENCHMARK(BM_PaintToolpath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every tile of that view drawn from nothing, the work a change of the job or the zoom brings,
// which the window spreads over paints of a few milliseconds: arg 0 fitted, arg 1 at 1:1.
void BM_DrawToolpathTiles(benchmark::State& state) {
  ToolpathTiles tiles(PictureView::kOrigin);
  tiles.setToolpath(buildToolpath(denseJob(), JobScale(30, 30)));
  const double zoom = state.range(0) == 0 ? 860.0 / 3780 : 1.0;
  QImage target(900, 600, QImage::Format_RGB32);
  bool other = false;
  for (auto _ : state) {
    // A zoom a hair from the last one drops the tiles.
    tiles.setZoom(other ? zoom : zoom * (1 - 1e-9));
    other = !other;
    QPainter painter(&target);
    tiles.paint(painter, target.rect(), ToolpathTiles::Clock::time_point::max());
  }
}
BENCHMARK(BM_DrawToolpathTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
