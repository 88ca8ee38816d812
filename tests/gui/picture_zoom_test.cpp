// Zoom and the toolpath overlay in the real picture window.

#include <QAction>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/picture_image.h"
#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "platform/bmp_codec.h"
#include "support/job_entries.h"

namespace talvoren::test {
namespace {

class PictureZoomTest : public GuiTest {
 protected:
  PictureWindow& window() { return host->pictureWindow(); }
  PictureView& view() { return host->pictureWindow().view(); }

  void showPicture(Picture picture) {
    morvel().picture() = std::move(picture);
    host->repaintPicture();
  }
  // The screen point in the middle of picture pixel (x, y) at the view's zoom.
  QPoint middleOf(int x, int y) {
    const double z = view().zoom();
    return QPoint(PictureView::kOrigin + static_cast<int>(std::floor((x + 0.5) * z)),
                  PictureView::kOrigin + static_cast<int>(std::floor((y + 0.5) * z)));
  }
  // The view as a paint shows it once the toolpath is drawn whole, over as many paints as that
  // takes.
  QImage shown() {
    QImage image;
    do {
      image = view().grab().toImage().convertToFormat(QImage::Format_RGB32);
      QCoreApplication::processEvents();
    } while (view().toolpathPending());
    return image;
  }
};

// What the window shows of the picture: every picture pixel from (0, 0) to the last one within
// the viewport, and no scroll bar.
void expectShownWhole(PictureWindow& window, const char* what) {
  QCoreApplication::processEvents();
  const QSize picture = window.view().image().size();
  const double zoom = window.view().zoom();
  const QSize viewport = window.scrollArea().viewport()->size();
  EXPECT_LE(PictureView::kOrigin + std::ceil(picture.width() * zoom), viewport.width()) << what;
  EXPECT_LE(PictureView::kOrigin + std::ceil(picture.height() * zoom), viewport.height()) << what;
  EXPECT_FALSE(window.scrollArea().horizontalScrollBar()->isVisible()) << what;
  EXPECT_FALSE(window.scrollArea().verticalScrollBar()->isVisible()) << what;
  EXPECT_EQ(window.scrollArea().horizontalScrollBar()->value(), 0) << what;
  EXPECT_EQ(window.scrollArea().verticalScrollBar()->value(), 0) << what;
}

// The window's frame within the screen's free area.
void expectOnScreen(PictureWindow& window, const char* what) {
  const QRect free = window.screen()->availableGeometry();
  EXPECT_TRUE(free.contains(window.frameGeometry()))
      << what << ": " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
      << window.frameGeometry().width() << "x" << window.frameGeometry().height();
}

class FitOnOpenTest : public PictureZoomTest {
 protected:
  std::string writeBoard(const std::string& name, int width, int height) {
    Picture picture(width, height);
    picture.fill(clWhite);
    for (int x = 0; x < width; ++x) {
      picture.setPixel(x, 0, clBlack);
      picture.setPixel(x, height - 1, clBlack);
    }
    writeBmpFile(dir.file(name), picture);
    return dir.file(name);
  }
  void open(const std::string& path) { host->openFile(QString::fromStdString(path)); }
};

TEST_F(FitOnOpenTest, ALargeBoardOpensWholeInAWindowAsLargeAsTheScreenLets) {
  // 250 x 150 mm at 600 dpi.
  open(writeBoard("gross.bmp", 5906, 3543));
  ASSERT_EQ(view().image().size(), QSize(5906, 3543));
  EXPECT_LT(view().zoom(), 1.0);
  expectShownWhole(window(), "large");
  expectOnScreen(window(), "large");
  // The window grew from where it stands to the screen's edge, on the side that limits the zoom.
  const QRect free = window().screen()->availableGeometry();
  const QRect frame = window().frameGeometry();
  EXPECT_TRUE(frame.right() == free.right() || frame.bottom() == free.bottom())
      << frame.right() << " " << free.right() << " " << frame.bottom() << " " << free.bottom();
  EXPECT_GE(window().width(), PictureWindow::kSmallestWidth);
  EXPECT_GE(window().height(), PictureWindow::kSmallestHeight);
  // The picture fills the window along that side: one zoom step less would leave room.
  const QSize room =
      window().scrollArea().viewport()->size() - QSize(PictureView::kOrigin, PictureView::kOrigin);
  EXPECT_TRUE(std::abs(5906 * view().zoom() - room.width()) < 1.5 ||
              std::abs(3543 * view().zoom() - room.height()) < 1.5)
      << view().zoom();
}

TEST_F(FitOnOpenTest, ASmallBoardOpensAtOneToOneInAWindowOfItsSize) {
  struct Case {
    const char* what;
    int width;
    int height;
    double zoom;
    QSize window;
  };
  const Case cases[] = {
      // The window shrinks to the picture at 1:1 and its margin.
      {"small", 300, 220, 1.0, QSize(340, 260)},
      // A tiny one keeps the smallest window and is enlarged by a whole zoom to fill it.
      {"tiny", 60, 40, 4.0, QSize(PictureWindow::kSmallestWidth, PictureWindow::kSmallestHeight)},
  };
  for (const Case& c : cases) {
    open(writeBoard(std::string(c.what) + ".bmp", c.width, c.height));
    ASSERT_EQ(view().image().size(), QSize(c.width, c.height)) << c.what;
    EXPECT_DOUBLE_EQ(view().zoom(), c.zoom) << c.what;
    EXPECT_EQ(window().size(), c.window) << c.what;
    expectShownWhole(window(), c.what);
    expectOnScreen(window(), c.what);
  }
}

// Commands on the same picture leave the zoom and the part shown where the user put them; the
// next picture opened is shown whole again.
TEST_F(FitOnOpenTest, TheZoomStaysForCommandsOnTheSamePicture) {
  open(writeBoard("gross.bmp", 5906, 3543));
  action("MenuOriginalgroesse").trigger();
  QScrollBar& horizontal = *window().scrollArea().horizontalScrollBar();
  QScrollBar& vertical = *window().scrollArea().verticalScrollBar();
  horizontal.setValue(2000);
  vertical.setValue(1200);
  const std::string job = dir.write("bohren.plt", "PU;\r\nPA300,600;\r\nPD;\r\nPU;\r\n");
  for (const char* item : {"MenuBMPOutLineVekt", "MenuVorschau", "MenuVorschau", "MenuSpiegeln",
                           "MenuInvert", "open bohren.plt"}) {
    if (std::string(item) == "open bohren.plt")
      open(job);
    else
      action(item).trigger();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view().zoom(), 1.0) << item;
    EXPECT_EQ(horizontal.value(), 2000) << item;
    EXPECT_EQ(vertical.value(), 1200) << item;
  }
  open(writeBoard("klein.bmp", 300, 220));
  EXPECT_DOUBLE_EQ(view().zoom(), 1.0);
  expectShownWhole(window(), "the next picture");
}

struct ZoomCase {
  const char* name;
  int stepsIn;  // from "Originalgröße"; negative steps zoom out
  double zoom;
};

TEST_F(PictureZoomTest, AClickGivesThePicturePixelUnderItAtEveryZoom) {
  for (const ZoomCase& c :
       {ZoomCase{"25 %", -4, 0.25}, ZoomCase{"100 %", 0, 1.0}, ZoomCase{"400 %", 4, 4.0}}) {
    action("MenuOriginalgroesse").trigger();
    for (int i = 0; i < std::abs(c.stepsIn); ++i)
      action(c.stepsIn > 0 ? "MenuVergroessern" : "MenuVerkleinern").trigger();
    ASSERT_DOUBLE_EQ(view().zoom(), c.zoom) << c.name;
    EXPECT_EQ(view().size(),
              QSize(PictureView::kOrigin + static_cast<int>(std::ceil(984 * c.zoom)),
                    PictureView::kOrigin + static_cast<int>(std::ceil(728 * c.zoom))))
        << c.name;
    // At 25 % one screen pixel shows four picture pixels; the first of them is the one meant.
    for (const PixelPoint pixel : {PixelPoint{120, 44}, PixelPoint{0, 0}, PixelPoint{980, 724}}) {
      host->takeClick();
      QTest::mousePress(&view(), Qt::LeftButton, {}, middleOf(pixel.x, pixel.y));
      EXPECT_EQ(host->takeClick(), pixel) << c.name << " at " << pixel.x << "," << pixel.y;
    }
    // The last screen pixel of a pixel still belongs to it; the next one to the next pixel.
    const int step = std::max(1, static_cast<int>(1 / c.zoom));
    const int last = PictureView::kOrigin + static_cast<int>(std::ceil((120 + step) * c.zoom)) - 1;
    QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(last, middleOf(0, 44).y()));
    EXPECT_EQ(host->takeClick(), (PixelPoint{120, 44})) << c.name;
    QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(last + 1, middleOf(0, 44).y()));
    EXPECT_EQ(host->takeClick(), (PixelPoint{120 + step, 44})) << c.name;
  }
}

TEST_F(PictureZoomTest, GanzesBildFitsABoardAt600DpiAndScalingByTwoClicksWorksThere) {
  // 200 x 100 mm at 600 dpi; the two points lie 100 mm (2362 pixels) apart.
  showPicture(Picture(4724, 2362));
  window().resize(900, 600);
  QCoreApplication::processEvents();
  action("MenuGanzesBild").trigger();
  QCoreApplication::processEvents();
  const QSize room = window().scrollArea().viewport()->size();
  EXPECT_LE(view().width(), room.width());
  EXPECT_LE(view().height(), room.height());
  EXPECT_FALSE(window().scrollArea().horizontalScrollBar()->isVisible());
  EXPECT_FALSE(window().scrollArea().verticalScrollBar()->isVisible());
  EXPECT_GE(view().width(), room.width() - 2) << "the width is the limit and is used whole";

  const auto clickAtNextPump = [this](QPoint pixel, std::function<void()> then) {
    QMetaObject::invokeMethod(
        &window(),
        [this, pixel, then] {
          QTest::mousePress(&view(), Qt::LeftButton, {}, middleOf(pixel.x(), pixel.y()));
          if (then) then();
        },
        Qt::QueuedConnection);
  };
  // The presses reach the waiting command as they always do; the test listens in.
  std::vector<PixelPoint> clicks;
  const auto deliver = view().onPress;
  view().onPress = [&](int x, int y) {
    clicks.push_back({x, y});
    deliver(x, y);
  };
  // The whole factor 2 makes the job a fifth larger than 1.67 would: a notice says so.
  QString notice;
  host->dialogHook = [&](QDialog& dialog) {
    notice = dynamic_cast<QMessageBox&>(dialog).text();
    dialog.accept();
  };
  clickAtNextPump({100, 50}, [&] { clickAtNextPump({2462, 50}, nullptr); });
  action("MenuSkalier").trigger();
  EXPECT_TRUE(notice.startsWith("Faktor 2 statt 1,668: Der Auftrag wird 19,9 % größer"))
      << notice.toStdString();
  // Zoomed out this far, a screen pixel shows several picture pixels: the click lands on the
  // first of those under the mouse.
  const double span = 1 / view().zoom();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_LE(std::abs(clicks[0].x - 100), span);
  EXPECT_LE(std::abs(clicks[1].x - 2462), span);
  EXPECT_LE(std::abs(clicks[1].y - 50), span);
  // 3939 plot units per 100 mm over 2362 pixels: 1.67, rounded.
  EXPECT_EQ(morvel().settings().BmpXFaktor, 2);
  EXPECT_EQ(morvel().settings().BmpYFaktor, 2);
}

TEST_F(PictureZoomTest, CtrlWheelZoomsAndKeepsThePicturePointUnderTheMouse) {
  action("MenuOriginalgroesse").trigger();
  QWidget* viewport = window().scrollArea().viewport();
  const QPoint mouse(200, 150);
  const QPoint pixelBefore = view().picturePixelAt(view().mapFrom(viewport, QPointF(mouse)));
  QWheelEvent wheel(QPointF(mouse), viewport->mapToGlobal(QPointF(mouse)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &wheel);
  EXPECT_DOUBLE_EQ(view().zoom(), 1.5);
  EXPECT_EQ(view().picturePixelAt(view().mapFrom(viewport, QPointF(mouse))), pixelBefore);
  // Without Ctrl the wheel scrolls as before and the zoom stays.
  QWheelEvent scroll(QPointF(mouse), viewport->mapToGlobal(QPointF(mouse)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &scroll);
  EXPECT_DOUBLE_EQ(view().zoom(), 1.5);
}

// The plot points of the job's pen-down moves, read from its entries.
std::vector<std::pair<PixelPoint, PixelPoint>> cutsOf(const PlotBuffer& buffer) {
  std::vector<std::pair<PixelPoint, PixelPoint>> cuts;
  bool down = false;
  PixelPoint at;
  for (const std::string& e : entriesOf(buffer)) {
    if (e.rfind("PU", 0) == 0) down = false;
    if (e.rfind("PD", 0) == 0) down = true;
    PixelPoint next;
    if (std::sscanf(e.c_str(), "PA%d,%d;", &next.x, &next.y) != 2) continue;
    if (down) cuts.emplace_back(at, next);
    at = next;
  }
  return cuts;
}

int overlayPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixel(x, y) == PictureView::kToolpathColor;
  return n;
}

TEST_F(PictureZoomTest, TheJobIsDrawnInTheViewTwoScreenPixelsWideAndNeverIntoThePicture) {
  Picture board(60, 40);
  board.fill(clWhite);
  for (int y = 10; y < 30; ++y)
    for (int x = 15; x < 45; ++x)
      board.setPixel(x, y, clBlack);
  showPicture(std::move(board));
  action("MenuBMPOutLineVekt").trigger();
  const std::vector<std::pair<PixelPoint, PixelPoint>> cuts = cutsOf(morvel().plotBuffer());
  ASSERT_FALSE(cuts.empty());
  // The longest cut that runs nearly along a row; its middle, in pixels (factors 30).
  std::pair<PixelPoint, PixelPoint> longest;
  for (const auto& c : cuts)
    if (std::abs(c.second.y - c.first.y) * 10 < std::abs(c.second.x - c.first.x) &&
        std::abs(c.second.x - c.first.x) > std::abs(longest.second.x - longest.first.x))
      longest = c;
  ASSERT_GT(std::abs(longest.second.x - longest.first.x), 30 * 10);
  const int column = (longest.first.x + longest.second.x) / 2 / 30;
  const int row = (longest.first.y + longest.second.y) / 2 / 30;

  for (const double zoom : {4.0, 1.0}) {
    window().zoomAround(zoom, {0, 0});
    const QImage screen = shown();
    const QPoint middle = middleOf(column, row);
    int thickness = 0;
    for (int y = middle.y() - 6; y <= middle.y() + 6; ++y)
      thickness += screen.pixel(middle.x(), y) == PictureView::kToolpathColor;
    EXPECT_EQ(thickness, 2) << "at zoom " << zoom;
  }
  // Neither the working picture nor the view's copy of it holds a pixel of the overlay.
  const Picture& picture = morvel().picture();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      ASSERT_NE(toQRgb(picture.pixel(x, y)), PictureView::kToolpathColor);
  EXPECT_EQ(overlayPixels(view().image()), 0);

  action("MenuFraesbahnen").trigger();
  EXPECT_FALSE(action("MenuFraesbahnen").isChecked());
  EXPECT_EQ(overlayPixels(shown()), 0);
  action("MenuFraesbahnen").trigger();
  EXPECT_GT(overlayPixels(shown()), 0);
  // A command that empties the job takes its lines away.
  action("MenuNeu").trigger();
  EXPECT_EQ(overlayPixels(shown()), 0);
}

TEST_F(PictureZoomTest, ADrillGroupIsASmallCircleOfTheSameSizeAtEveryZoom) {
  // One hole at plot point (1500, 900), pixel (50, 30) with factors 30.
  test::setEntry(morvel().plotBuffer(), 0, "PU;");
  test::setEntry(morvel().plotBuffer(), 1, "PA1500,900;");
  test::setEntry(morvel().plotBuffer(), 2, "PD;");
  test::setEntry(morvel().plotBuffer(), 3, "PU;");
  test::setEntry(morvel().plotBuffer(), 4, "ENDE");
  host->runCommand(&TMorvel::FormPaint);  // any command shows the job as it now is
  for (const double zoom : {0.5, 1.0, 4.0}) {
    window().zoomAround(zoom, {0, 0});
    const QImage screen = shown();
    const QPoint centre(PictureView::kOrigin + static_cast<int>(std::floor(50.5 * zoom)),
                        PictureView::kOrigin + static_cast<int>(std::floor(30.5 * zoom)));
    // Blue a few screen pixels out in every direction, the centre itself left free.
    int found = 0;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      bool hit = false;
      for (int r = 2; r <= 6; ++r)
        hit = hit || screen.pixel(centre + step * r) == PictureView::kToolpathColor;
      found += hit;
    }
    EXPECT_EQ(found, 4) << "at zoom " << zoom;
    EXPECT_NE(screen.pixel(centre), PictureView::kToolpathColor) << "at zoom " << zoom;
  }
}

}  // namespace
}  // namespace talvoren::test
