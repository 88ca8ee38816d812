// The picture window on a big board: gerbv's example ekf2 at 1200 dpi (9795 x 6834 pixels, 67
// megapixels) with its isolation job drawn over it, in a window of 1200 x 800, on Qt's offscreen
// platform. Each benchmark times what the GUI thread does: a repaint of the whole viewport at
// "Ganzes Bild" and at 1:1, a pan at 1:1 with the repaint it causes, and a zoom step.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui/qt_host.h"
#include "plot/toolpath.h"
#include "support/board_render.h"
#include "support/temp_dir.h"

namespace talvoren {
namespace {

constexpr int kDpi = 1200;
constexpr QSize kClient(1200, 800);

struct BigBoard {
  test::TempDir dir;
  std::unique_ptr<QtHost> host;

  PictureWindow& window() { return host->pictureWindow(); }
  QWidget& viewport() { return *window().scrollArea().viewport(); }
  QScrollBar& horizontal() { return *window().scrollArea().horizontalScrollBar(); }
  QScrollBar& vertical() { return *window().scrollArea().verticalScrollBar(); }
  std::size_t cuts() {
    return buildToolpath(host->morvel().plotBuffer(), host->morvel().jobScale()).cuts.size();
  }
  // Whatever the last benchmark left: the window's size, the zoom, no repaint pending.
  void reset(double zoom) {
    window().resize(kClient);
    QCoreApplication::processEvents();
    if (zoom == 0)
      window().zoomToFit();
    else
      window().zoomAround(zoom, QPoint(0, 0));
    QCoreApplication::processEvents();
  }
};

// Made once: rendering, opening and isolating the board take a minute.
BigBoard& bigBoard() {
  static BigBoard* board = [] {
    auto* b = new BigBoard;
    std::string error;
    const std::string bmp = test::renderBoardBmp(b->dir, test::kEkf2Layer1, kDpi, error);
    if (bmp.empty()) {
      std::fprintf(stderr, "ekf2 nicht gezeichnet: %s\n", error.c_str());
      std::exit(1);
    }
    // 1200 dpi are 47.2 pixels per mm; PIXPROMM takes whole numbers.
    b->dir.write("Talvoren.ini", "[TALVOREN]\nPUFFERGROESSE=10000000\n[BMPCONVERT]\nPIXPROMM=47\n");
    StartOptions options;
    options.exeDir = b->dir.path() + "/";
    b->host = std::make_unique<QtHost>(options);
    b->host->dialogHook = [](QDialog& dialog) { dialog.accept(); };
    b->host->start();
    b->host->openFile(QString::fromStdString(bmp));
    b->host->runCommand(&TMorvel::MenuBMPIsolierenClick);
    b->window().show();
    return b;
  }();
  return *board;
}

// Paints what the viewport shows, as the window does when uncovered.
void paintViewport(BigBoard& b, QImage& target) {
  PictureView& view = b.window().view();
  const QRect shown(view.mapFrom(&b.viewport(), QPoint(0, 0)), b.viewport().size());
  view.render(&target, QPoint(), QRegion(shown));
}

// Lets the window handle its events, its paints among them; how long that took.
double handleEvents() {
  const auto started = std::chrono::steady_clock::now();
  QCoreApplication::processEvents();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
      .count();
}

// One paint of what the viewport shows, as after the window was uncovered, the job drawn before:
// arg 0 at "Ganzes Bild", arg 1 at 1:1 over the middle of the board.
void BM_RepaintBigBoard(benchmark::State& state) {
  BigBoard& b = bigBoard();
  b.reset(state.range(0) == 0 ? 0 : 1.0);
  if (state.range(0) == 1) {
    b.horizontal().setValue(b.horizontal().maximum() / 2);
    b.vertical().setValue(b.vertical().maximum() / 2);
    QCoreApplication::processEvents();
  }
  PictureView& view = b.window().view();
  QImage target(b.viewport().size(), QImage::Format_RGB32);
  // The tiles of the job are drawn before the timing starts.
  do {
    paintViewport(b, target);
    handleEvents();
  } while (view.toolpathPending());
  for (auto _ : state)
    paintViewport(b, target);
  state.counters["zoom"] = view.zoom();
  state.counters["cuts"] = static_cast<double>(b.cuts());
}
BENCHMARK(BM_RepaintBigBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Panning at 1:1: the picture moves by 40 screen pixels right and down, and the window paints
// what that uncovered, as a drag of the scroll bars or the wheel does.
void BM_PanBigBoardAtOneToOne(benchmark::State& state) {
  BigBoard& b = bigBoard();
  b.reset(1.0);
  int step = 0;
  for (auto _ : state) {
    const int x = (step * 40) % b.horizontal().maximum();
    const int y = (step * 40) % b.vertical().maximum();
    ++step;
    b.horizontal().setValue(x);
    b.vertical().setValue(y);
    handleEvents();
  }
}
BENCHMARK(BM_PanBigBoardAtOneToOne)->Unit(benchmark::kMillisecond);

// One zoom step and the window's paint that follows it, alternately in and out at "Ganzes
// Bild", the worst a user meets, since the whole board is in view: arg 0 times the step and its
// first turn of the event loop, arg 1 the step and every turn until the whole job is drawn. The
// counters give the turns' times: the median, the 95th percentile and the longest.
void BM_ZoomStepBigBoard(benchmark::State& state) {
  BigBoard& b = bigBoard();
  b.reset(0);
  PictureView& view = b.window().view();
  const bool untilDrawn = state.range(0) == 1;
  bool in = true;
  std::vector<double> turns;
  for (auto _ : state) {
    if (in)
      b.window().zoomIn();
    else
      b.window().zoomOut();
    in = !in;
    do
      turns.push_back(handleEvents());
    while (untilDrawn && view.toolpathPending());
  }
  std::sort(turns.begin(), turns.end());
  const auto at = [&](double share) {
    return turns[static_cast<std::size_t>(share * static_cast<double>(turns.size() - 1))];
  };
  state.counters["turns"] =
      benchmark::Counter(static_cast<double>(turns.size()), benchmark::Counter::kAvgIterations);
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["longest_ms"] = turns.back();
}
BENCHMARK(BM_ZoomStepBigBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren
