// Gerber layers through the menu of the real windows, run with the GTK 3 platform theme named
// (where it is installed): the program links no GDK 2, so the theme cannot clash with it.

#include <QFileDialog>
#include <QMessageBox>
#include <QScrollArea>
#include <cmath>
#include <filesystem>

#include "board/board_fixture.h"
#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

const QString kGerberFilter =
    "Gerber (*.gbr *.gbx *.grb *.gtl *.gbl *.gto *.gbo *.gts *.gbs *.gko *.gm1 *.art *.pho)";

class GerberGuiTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    morvel().setGerberHelper(binDir() + "/talvoren-gerber", 60);
  }
  // Answers the Open dialog with path under the Gerber entry and every box with OK, noting the
  // boxes' texts.
  void openThroughTheMenu(const std::string& path) {
    host->dialogHook = [this, path](QDialog& dialog) {
      if (auto* files = dynamic_cast<QFileDialog*>(&dialog)) {
        files->selectNameFilter(kGerberFilter);
        files->selectFile(QString::fromStdString(path));
      } else if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
        boxes << box->text();
      }
      dialog.accept();
    };
    action("MenuOffnen").trigger();
  }
  QStringList boxes;
};

TEST_F(GerberGuiTest, ALayerOpensThroughTheMenuAndIsShownInThePictureWindow) {
  openThroughTheMenu("/usr/share/doc/gerbv/examples/hellboard/hellboard.front.gbr");
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - hellboard.front.gbr");
  EXPECT_EQ(host->pictureWindow().windowTitle(), "Talvoren - hellboard.front.gbr");
  const Picture& picture = morvel().picture();
  const QImage& shown = host->pictureWindow().view().image();
  ASSERT_EQ(shown.size(), QSize(picture.width(), picture.height()));
  EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));  // the margin
  // The layer, far larger than the window at 1000 dpi, is shown whole.
  const double zoom = host->pictureWindow().view().zoom();
  const QSize room = host->pictureWindow().scrollArea().maximumViewportSize();
  EXPECT_LT(zoom, 1.0);
  EXPECT_LE(PictureView::kOrigin + std::ceil(shown.width() * zoom), room.width());
  EXPECT_LE(PictureView::kOrigin + std::ceil(shown.height() * zoom), room.height());
}

TEST_F(GerberGuiTest, ALayerThatMakesTheHelperAbortShowsTheErrorBoxAndTheProgramGoesOn) {
  const std::string layer =
      dir.write("makro.gbr", "%FSLAX24Y24*%\n%MOIN*%\n%ADD10MISSING*%\nD10*\nX0Y0D03*\nM02*\n");
  const QImage before = host->pictureWindow().view().image();
  openThroughTheMenu(layer);
  EXPECT_EQ(boxes, QStringList{"Gerber-Datei kann nicht gelesen werden: makro.gbr (das "
                               "Hilfsprogramm ist mit Signal 5 abgestürzt)"});
  EXPECT_EQ(host->pictureWindow().view().image(), before);

  boxes.clear();
  openThroughTheMenu("/usr/share/doc/gerbv/examples/hellboard/hellboard.front.gbr");
  EXPECT_TRUE(boxes.isEmpty());
  EXPECT_EQ(morvel().picture().format(), PixelFormat::Bits1);
}

// A board through the menu: opened from one of its files, each job shown in turn (the back as it
// is milled), and every job saved into a folder chosen in the dialog.
TEST_F(GerberGuiTest, ABoardOpensThroughTheMenuShowsItsJobsAndSavesThemAll) {
  hand_board::write(dir.file("platine"));
  std::filesystem::create_directories(dir.file("auftraege"));
  QStringList titles;
  host->dialogHook = [&](QDialog& dialog) {
    titles << dialog.windowTitle();
    if (auto* files = dynamic_cast<QFileDialog*>(&dialog)) {
      const bool folder = files->fileMode() == QFileDialog::Directory;
      files->selectFile(
          QString::fromStdString(dir.file(folder ? "auftraege" : "platine/hand-F_Cu.gbr")));
    } else if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
      boxes << box->text();
    }
    dialog.accept();
  };
  action("MenuPlatineOffnen").trigger();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
  ASSERT_TRUE(morvel().board());
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - Platine: passloecher.nc");
  for (int i = 0; i < 3; ++i)
    action("MenuPlatinenauftrag").trigger();
  EXPECT_EQ(host->mainWindow().windowTitle(), "Talvoren - Platine: rueckseite.nc");
  const Picture& back = morvel().picture();
  const QImage& shown = host->pictureWindow().view().image();
  ASSERT_EQ(shown.size(), QSize(back.width(), back.height()));
  // The window shows the working picture, which is the back turned over.
  const Picture& turned = morvel().board()->back.picture;
  int differing = 0;
  for (int y = 0; y < shown.height(); y += 7)
    for (int x = 0; x < shown.width(); x += 7)
      differing += (shown.pixel(x, y) == qRgb(0, 0, 0)) != (turned.pixel(x, y) == clBlack);
  EXPECT_EQ(differing, 0);

  action("MenuAlleAuftraege").trigger();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
  EXPECT_EQ(titles, (QStringList{"Platine öffnen", "Alle Aufträge speichern"}));
  for (const char* name :
       {"passloecher.nc", "vorderseite.nc", "bohren.nc", "rueckseite.nc", "platine.txt"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("auftraege/") + name))) << name;
}

}  // namespace
}  // namespace talvoren::test
