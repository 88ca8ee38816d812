// Scaling in the real Qt windows: the clicks and the Esc reach the waiting command through the
// picture window while it pumps.

#include <QLabel>
#include <QTest>

#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"

namespace talvoren::test {
namespace {

class ScaleGuiTest : public GuiTest {
 protected:
  // Runs step at the next pump of the waiting command.
  void atNextPump(std::function<void()> step) {
    QMetaObject::invokeMethod(&host->pictureWindow(), std::move(step), Qt::QueuedConnection);
  }
  void click(int x, int y) {
    QTest::mousePress(&host->pictureWindow().view(), Qt::LeftButton, {},
                      QPoint(PictureView::kOrigin + x, PictureView::kOrigin + y));
  }
  QString mitteilung() { return host->mainWindow().mitteilungLabel().text(); }
};

TEST_F(ScaleGuiTest, TwoClicksOnThePictureSetBothFactors) {
  std::vector<QString> prompts;
  atNextPump([&] {
    prompts.push_back(mitteilung());
    click(100, 50);
    atNextPump([&] {
      prompts.push_back(mitteilung());
      click(231, 50);
    });
  });
  action("MenuSkalier").trigger();
  EXPECT_EQ(prompts, (std::vector<QString>{"Skalierung Punkt1 100mm anklicken",
                                           "Skalierung Punkt2 100mm anklicken"}));
  EXPECT_EQ(mitteilung(), "Skalierung:30");
  EXPECT_EQ(morvel().settings().BmpXFaktor, 30);
  EXPECT_EQ(morvel().settings().BmpYFaktor, 30);
}

TEST_F(ScaleGuiTest, EscInThePictureWindowEndsTheWaitWithoutChange) {
  morvel().settings().BmpXFaktor = 17;
  atNextPump([&] {
    click(100, 50);
    atNextPump([&] { QTest::keyClick(&host->pictureWindow().view(), Qt::Key_Escape); });
  });
  action("MenuSkalier").trigger();
  EXPECT_EQ(mitteilung(), "Skalierung abgebrochen");
  EXPECT_EQ(morvel().settings().BmpXFaktor, 17);
  EXPECT_EQ(morvel().settings().BmpYFaktor, 30);
}

TEST_F(ScaleGuiTest, AnEscPressedBeforeTheCommandDoesNotEndItsWait) {
  QTest::keyClick(&host->pictureWindow(), Qt::Key_Escape);
  // The first look at the wait finds no click, so it asks whether the user has given up.
  atNextPump([&] {
    atNextPump([&] {
      click(10, 10);
      atNextPump([&] { click(10, 404); });
    });
  });
  action("MenuSkalier").trigger();
  EXPECT_EQ(mitteilung(), "Skalierung:10");
}

}  // namespace
}  // namespace talvoren::test
