#include <QLabel>
#include <QProgressBar>

#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "support/job_entries.h"

namespace talvoren::test {
namespace {

// A full buffer of drawn lines: the preview pumps after every 1,000 entries of it.
void fillBuffer(PlotBuffer& buffer) {
  const std::size_t n = buffer.capacity();
  test::setEntry(buffer, 0, "SP1;");
  test::setEntry(buffer, 1, "PD;");
  for (std::size_t i = 2; i < n; ++i)
    test::setEntry(buffer, i, i % 2 == 0 ? "PA9000,6000;" : "PA300,21000;");
  test::setEntry(buffer, n, "ENDE");
}

// The menu item is chosen while the preview pumps for the first time.
void chooseDuringThePreview(QtHost& host, QAction& item) {
  QMetaObject::invokeMethod(
      &host.mainWindow(), [&item] { item.trigger(); }, Qt::QueuedConnection);
  host.runCommand(&TMorvel::DrawImg);
}

TEST_F(GuiTest, NewChosenDuringThePreviewRunsNestedAndLeavesAnEmptyJobAndItsPicture) {
  fillBuffer(morvel().plotBuffer());
  chooseDuringThePreview(*host, action("MenuNeu"));
  const PlotBuffer& buffer = morvel().plotBuffer();
  EXPECT_EQ(test::entryText(buffer, 0), "ENDE");
  EXPECT_EQ(buffer.endIndex(), 0u);
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - [Namenlos]");
  // The preview carried on over the old entries into the new picture, and the window shows it.
  EXPECT_EQ(morvel().picture().width(), 800);
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text(), "Zeichnen angeschlossen");
  EXPECT_EQ(host->pictureWindow().view().image().size(), QSize(800, 600));
  EXPECT_EQ(host->pictureWindow().view().image().pixel(300, 200), qRgb(0, 0, 0));
  EXPECT_FALSE(host->mainWindow().progressBar().isVisible());
}

TEST_F(GuiTest, ExitChosenDuringThePreviewClosesTheWindowsAndTheJobStaysWhole) {
  fillBuffer(morvel().plotBuffer());
  chooseDuringThePreview(*host, action("MenuBeenden"));
  EXPECT_FALSE(host->mainWindow().isVisible());
  EXPECT_FALSE(host->pictureWindow().isVisible());
  const PlotBuffer& buffer = morvel().plotBuffer();
  EXPECT_EQ(buffer.endIndex(), buffer.capacity());
  EXPECT_EQ(test::entryText(buffer, buffer.capacity() - 1), "PA300,21000;");
  // The preview ran to its end after the windows had closed.
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text(), "Zeichnen angeschlossen");
}

}  // namespace
}  // namespace talvoren::test
