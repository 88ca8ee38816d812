// A real board under a real X server: gerbv's example copper layer rendered at 600 dpi, opened,
// outlined, and fitted into the picture window with "Ganzes Bild"; the screen, taken by
// ImageMagick's import, shows the whole board with the job's lines over it.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QScrollArea>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/main_window.h"
#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui/qt_host.h"
#include "support/board_render.h"
#include "support/job_entries.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

struct Segment {
  PlotPoint from;
  PlotPoint to;
};

// The job's pen-down moves in plot units, read from its entries.
std::vector<Segment> cutsOf(const std::vector<std::string>& job) {
  std::vector<Segment> cuts;
  bool down = false;
  PlotPoint at;
  for (const std::string& e : job) {
    if (e.rfind("PU", 0) == 0) down = false;
    if (e.rfind("PD", 0) == 0) down = true;
    PlotPoint next;
    if (std::sscanf(e.c_str(), "PA%lld,%lld;", &next.x, &next.y) != 2) continue;
    if (down) cuts.push_back({at, next});
    at = next;
  }
  return cuts;
}

TEST(ScreenshotTest, ABoardAt600DpiFitsTheWindowWithItsOutlineJobDrawnOverIt) {
  TempDir dir;
  std::string error;
  const std::string bmp = renderBoardBmp(dir, kEkf2Layer1, 600, error);
  ASSERT_FALSE(bmp.empty()) << error;
  dir.write("Talvoren.ini", "[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=250000\n");

  StartOptions options;
  options.exeDir = dir.path() + "/";
  QtHost host(options);
  host.start();
  host.openFile(QString::fromStdString(bmp));
  const QSize board = host.pictureWindow().view().image().size();
  ASSERT_GT(board.width(), 1000) << "a 600-dpi board is larger than any window";
  host.mainWindow().menuAction("MenuBMPOutLineVekt")->trigger();
  const std::vector<Segment> cuts = cutsOf(entriesOf(host.morvel().plotBuffer()));
  ASSERT_GT(cuts.size(), 1000u);

  PictureWindow& window = host.pictureWindow();
  window.move(380, 20);
  window.resize(900, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  host.mainWindow().menuAction("MenuGanzesBild")->trigger();
  // The job is drawn over a few paints, and the X server is given time to show the last one.
  QTest::qWait(300);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !host.pictureWindow().view().toolpathPending(); }, 30000));
  QTest::qWait(200);

  PictureView& view = window.view();
  const double zoom = view.zoom();
  const QRect viewport(window.scrollArea().viewport()->mapToGlobal(QPoint(0, 0)),
                       window.scrollArea().viewport()->size());
  const QPoint viewOrigin = view.mapToGlobal(QPoint(0, 0));
  const auto onScreen = [&](double x, double y) {
    return viewOrigin + QPoint(PictureView::kOrigin + static_cast<int>(std::floor(x * zoom)),
                               PictureView::kOrigin + static_cast<int>(std::floor(y * zoom)));
  };
  // The whole board is in the window.
  EXPECT_TRUE(viewport.contains(onScreen(board.width() - 1, board.height() - 1)));

  const std::string shot = dir.file("screen.png");
  const auto taken = runCommand("import -window root " + shellQuote(shot));
  ASSERT_EQ(taken.status, 0) << taken.err;
  const QImage screen = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(screen.isNull());
  if (const char* keep = std::getenv("TALVOREN_KEEP_SCREENSHOT")) screen.save(keep);

  // Every twentieth cut's middle, in pixels (factors 30), shows the toolpath's colour.
  int drawn = 0;
  int looked = 0;
  for (std::size_t i = 0; i < cuts.size(); i += 20) {
    const Segment& c = cuts[i];
    const QPoint at = onScreen((c.from.x + c.to.x) / 60.0 + 0.5, (c.from.y + c.to.y) / 60.0 + 0.5);
    ++looked;
    drawn += screen.pixel(at) == PictureView::kToolpathColor;
  }
  EXPECT_GT(drawn, looked * 9 / 10) << drawn << " of " << looked;
  // Left of the board the window's own face shows, and the board's lower left corner, far from
  // any copper and from the first travel out of machine zero, is the paper's white.
  const QRgb face =
      screen.pixel(viewOrigin + QPoint(PictureView::kOrigin / 2, PictureView::kOrigin / 2));
  EXPECT_NE(face, PictureView::kToolpathColor);
  EXPECT_NE(face, qRgb(255, 255, 255));
  EXPECT_EQ(screen.pixel(onScreen(2, board.height() - 3)), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace talvoren::test
