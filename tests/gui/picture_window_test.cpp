#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "support/job_entries.h"

namespace talvoren::test {
namespace {

TEST_F(GuiTest, PictureWindowStandsBesideTheMainWindowWithAWhiteStartPicture) {
  PictureWindow& window = host->pictureWindow();
  const QRect mainFrame = host->mainWindow().frameGeometry();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), QPoint(mainFrame.x() + mainFrame.width() + 10, mainFrame.y()));
  EXPECT_EQ(window.size(), QSize(516, 400));
  EXPECT_EQ(window.windowTitle(), "Bild Ausgabe");
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  // The 984 x 728 picture does not fit, so both scroll bars show once the layout has run.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.scrollArea().horizontalScrollBar()->isVisible());
  EXPECT_TRUE(window.scrollArea().verticalScrollBar()->isVisible());
  const QImage& shown = window.view().image();
  ASSERT_EQ(shown.size(), QSize(984, 728));
  EXPECT_EQ(shown.pixel(983, 727), qRgb(255, 255, 255));
  // The first paint leaves the white pen at (1, 1).
  EXPECT_EQ(morvel().picture().tools().penColor, clWhite);
  EXPECT_EQ(morvel().picture().tools().penPos, (PixelPoint{1, 1}));
}

TEST_F(GuiTest, PreviewToggleHidesAndShowsThePictureWindowAndClosingClearsTheCheckMark) {
  PictureWindow& window = host->pictureWindow();
  QAction& preview = action("MenuVorschau");

  // F6 works from the picture window too, which has no menu of its own.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_F6);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(preview.isChecked());

  host->mainWindow().move(100, 80);
  preview.trigger();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(preview.isChecked());
  EXPECT_EQ(window.windowTitle(), "Talvoren - [namenlos]");
  const QRect mainFrame = host->mainWindow().frameGeometry();
  EXPECT_EQ(window.pos(), QPoint(mainFrame.right() + 1 + 10, mainFrame.y()));

  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(preview.isChecked());
  EXPECT_FALSE(morvel().previewChecked());
  preview.trigger();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(preview.isChecked());
}

TEST_F(GuiTest, AMousePressOfAnyButtonOverThePictureIsOneClickAtThePicturePixel) {
  PictureView& view = host->pictureWindow().view();
  QTest::mousePress(&view, Qt::RightButton, Qt::ShiftModifier,
                    QPoint(PictureView::kOrigin + 120, PictureView::kOrigin + 45));
  EXPECT_EQ(host->takeClick(), (PixelPoint{120, 45}));
  EXPECT_EQ(host->takeClick(), std::nullopt) << "a click is taken once";
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(PictureView::kOrigin, PictureView::kOrigin));
  EXPECT_EQ(host->takeClick(), (PixelPoint{0, 0}));
  // Beside the picture, in the window's margin, a press is not over the picture.
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(host->takeClick(), std::nullopt);
}

TEST_F(GuiTest, EscInThePictureWindowAsksTheRunningCommandOnceToEndItsWait) {
  QTest::keyClick(&host->pictureWindow(), Qt::Key_Escape);
  EXPECT_FALSE(host->takeCancelRequest()) << "no command ran to be ended";

  // The preview of 2,000 entries pumps twice: Esc comes in the first pump, the command's next
  // look at the request is in the second.
  PlotBuffer& buffer = morvel().plotBuffer();
  for (std::size_t i = 0; i < 2000; ++i)
    test::setEntry(buffer, i, "PU;");
  test::setEntry(buffer, 2000, "ENDE");
  std::vector<bool> requests;
  QMetaObject::invokeMethod(
      &host->pictureWindow(),
      [&] {
        // Pressed over the picture: the key travels up through the scroll area to the window.
        QTest::keyClick(&host->pictureWindow().view(), Qt::Key_Escape);
        QMetaObject::invokeMethod(
            &host->pictureWindow(),
            [&] {
              requests.push_back(host->takeCancelRequest());
              requests.push_back(host->takeCancelRequest());
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  host->runCommand(&TMorvel::DrawImg);
  EXPECT_EQ(requests, (std::vector<bool>{true, false}));
}

TEST_F(GuiTest, PumpShowsChangedRowsOnceTheRepaintIntervalHasPassed) {
  Picture& picture = morvel().picture();
  const QImage& shown = host->pictureWindow().view().image();
  picture.setPixel(500, 300, clRed);
  QTest::qWait(60);
  host->pump();
  EXPECT_EQ(shown.pixel(500, 300), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(501, 300), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace talvoren::test
