// Streaming to the simulated GRBL machine from the real windows: the panel's progress, Pause,
// Weiter and Abbrechen (by Esc), with the windows answering all the while.

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/machine_panel.h"
#include "gui/picture_view.h"
#include "gui/picture_window.h"
#include "gui_fixture.h"
#include "support/grbl_simulator.h"
#include "support/job_entries.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

// Runs the program against a GRBL simulator with a job of 3000 moves loaded, long enough to be
// paused and then stopped while it streams.
class MachinePanelTest : public GuiTest {
 protected:
  void SetUp() override {
    GrblSimulatorOptions options;
    options.msPerMove = 0.5;
    // Created before the program starts, because the INI text needs the name of the simulator's
    // device. For the same reason SetUp calls startWithIni itself and not GuiTest::SetUp, which
    // would start with another INI.
    machine_ = std::make_unique<GrblSimulator>(options);
    startWithIni("[COMCNC]\nPROTOKOLL=GRBL\nPORT=" + machine_->device() + "\n");
    PlotBuffer& buffer = morvel().plotBuffer();
    std::size_t n = 0;
    for (const char* e : {"SP1;", "PU;", "PA0,0;", "PD;"})
      test::setEntry(buffer, n++, e);
    for (int i = 0; i < 3000; ++i)
      test::setEntry(buffer, n++,
                     "PA" + std::to_string((i * 37) % 3000) + "," + std::to_string(i / 10) + ";");
    test::setEntry(buffer, n++, "PU;");
    test::setEntry(buffer, n, "ENDE");
  }
  // Progress is measured by the job lines that have reached the machine, not by what the panel
  // claims.
  std::size_t linesDone() const { return jobLines(machine_->record().lines).size(); }

  std::unique_ptr<GrblSimulator> machine_;
};

TEST_F(MachinePanelTest, PausesResumesAndStopsSafelyWhileTheWindowsAnswer) {
  // The phase only moves forward, so each button or key is used once: pause after 800 lines,
  // resume after a while in hold, stop after 1800.
  enum { Streaming, Paused, Resumed, Stopping } phase = Streaming;
  int ticks = 0;
  int holdTicks = 0;
  bool panelShown = false;
  bool progressShown = false;
  QString stateInHold;
  MachinePanel& panel = host->machinePanel();
  QTimer timer;
  timer.setInterval(10);
  // The job streams inside trigger() below, so these ticks come only if the program keeps its
  // event loop running meanwhile. That makes the timer both the operator and the proof that the
  // windows answer.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    panelShown = panelShown || panel.isVisible();
    progressShown = progressShown || host->mainWindow().progressBar().isVisible();
    if (phase == Streaming && linesDone() >= 800) {
      panel.pauseButton().click();
      phase = Paused;
    } else if (phase == Paused && machine_->state() == "Hold:0" && ++holdTicks > 30) {
      // holdTicks counts only ticks that find the machine in Hold:0. Waiting for more than 30 of
      // them, about 300 ms, gives the panel time to show the state before it is read.
      stateInHold = panel.stateLabel().text();
      panel.resumeButton().click();
      phase = Resumed;
    } else if (phase == Resumed && linesDone() >= 1800) {
      QTest::keyClick(&panel, Qt::Key_Escape);
      phase = Stopping;
    }
  });
  timer.start();
  // Returns only when the job has ended, here by the stop, so everything below sees the final
  // state.
  action("MenuUbermittelnCNC").trigger();
  timer.stop();

  EXPECT_EQ(phase, Stopping);
  EXPECT_TRUE(panelShown);
  EXPECT_TRUE(progressShown);
  EXPECT_GT(ticks, 50) << "the event loop ran while the job streamed";
  EXPECT_EQ(stateInHold.toStdString(), "Zustand: Hold:0");
  // The panel came up by itself for the job and goes away with it; one opened from the menu stays,
  // as the height map case checks.
  EXPECT_FALSE(panel.isVisible());
  const GrblRecord record = machine_->record();
  EXPECT_EQ(record.holds, 2);  // Pause, and the stop's own feed hold
  EXPECT_EQ(record.resumes, 1);
  EXPECT_TRUE(record.alarms.empty());
  EXPECT_EQ(record.softResets, 1);
  // Guards the index below: size() is unsigned, so with fewer than two lines size() - 2 would wrap
  // to a huge number.
  ASSERT_GE(record.lines.size(), 2u);
  // The order matters: the tool is lifted clear to Z3 first, and only then does M5 stop the
  // spindle.
  EXPECT_EQ(record.lines[record.lines.size() - 2], "G90 G21 G0 Z3");
  EXPECT_EQ(record.lines.back(), "M5");
  EXPECT_FALSE(record.spindleOn);
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text().toStdString(),
            "Übermittlung abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, Spindel "
            "aus");
}

TEST_F(MachinePanelTest, ADrillChangeAsksInABoxAndGoesOnAtOk) {
  PlotBuffer& buffer = morvel().plotBuffer();
  std::size_t n = 0;
  for (const char* e :
       {"SP1;", "PU;", "DSBohrer 1,0 mm einsetzen;", "WK;", "PA100,100;", "PD;", "PU;", "SP0;"})
    test::setEntry(buffer, n++, e);
  // The eight entries fill 0 to 7, so ENDE lands on 8 and closes the short job ahead of anything
  // left there by SetUp's long one.
  test::setEntry(buffer, n, "ENDE");
  QString asked;
  std::string stateWhenAsked;
  host->dialogHook = [&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    asked = box.text();
    // Has to be read inside the hook, while the box is open and the job waits for its answer.
    stateWhenAsked = machine_->state();
    box.button(QMessageBox::Ok)->click();
  };
  action("MenuUbermittelnCNC").trigger();
  EXPECT_TRUE(asked.startsWith("Bohrerwechsel: Bohrer 1,0 mm einsetzen")) << asked.toStdString();
  // The sender holds its own stream: the machine waits at rest, not in GRBL's hold.
  EXPECT_EQ(stateWhenAsked, "Idle");
  EXPECT_EQ(machine_->record().resumes, 0);
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text().toStdString(), "Übermittlung abgeschlosen");
}

TEST_F(MachinePanelTest, TheCheckRunMovesNothing) {
  action("MenuPruflauf").trigger();
  EXPECT_EQ(host->mainWindow().mitteilungLabel().text().toStdString(), "Prüflauf ohne Fehler");
  // The loaded job lowers and lifts the tool, so a real run would have moved Z.
  EXPECT_EQ(machine_->record().z, 0);
}

// A blank that rises 0.01 mm with every mm along X, under a job of one cut 50 mm long (the
// grid over it 7 by 2 nodes).
class HeightMapPanelTest : public GuiTest {
 protected:
  void SetUp() override {
    GrblSimulatorOptions options;
    // The cut spans 2363 - 394 = 1969 units for its 50 mm, about 0.0254 mm a unit, and the surface
    // rises 0.5 mm from one end to the other.
    options.surface = [](double x, double) { return -0.2 + 0.01 * x; };
    machine_ = std::make_unique<GrblSimulator>(options);
    startWithIni("[COMCNC]\nPROTOKOLL=GRBL\nPORT=" + machine_->device() + "\n");
    PlotBuffer& buffer = morvel().plotBuffer();
    std::size_t n = 0;
    for (const char* e : {"SP1;", "PU;", "PA394,394;", "PD;", "PA2363,394;", "PU;"})
      test::setEntry(buffer, n++, e);
    test::setEntry(buffer, n, "ENDE");
  }
  // The file dialogs answer with path.
  void answerFileDialogs(const std::string& path) {
    // Captures path by value, since the hook stays installed after this function has returned and
    // answers later dialogs too.
    host->dialogHook = [path](QDialog& dialog) {
      auto& files = dynamic_cast<QFileDialog&>(dialog);
      files.selectFile(QString::fromStdString(path));
      dialog.accept();
    };
  }
  // What the picture view shows at the point of the picture.
  QRgb shownAt(PixelPosition at) {
    PictureView& view = host->pictureWindow().view();
    QImage image(view.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and render() with empty flags leaves out the widget's
    // background. White therefore means that the view painted nothing there.
    image.fill(Qt::white);
    QPainter painter(&image);
    view.render(&painter, QPoint(), QRegion(view.rect()), QWidget::RenderFlags());
    painter.end();
    // Turns a picture position into one in the widget: scaled by the zoom, then moved by the
    // origin. At zoom 0.5, x = 100 lies 50 pixels right of kOrigin.
    return image.pixel(static_cast<int>(PictureView::kOrigin + at.x * view.zoom()),
                       static_cast<int>(PictureView::kOrigin + at.y * view.zoom()));
  }

  std::unique_ptr<GrblSimulator> machine_;
};

TEST_F(HeightMapPanelTest, TheMachineWindowProbesSavesAndLoadsTheMapThatThePictureShows) {
  action("MenuMaschine").trigger();
  MachinePanel& panel = host->machinePanel();
  ASSERT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.heightMapLabel().text().toStdString(), "Keine Höhenkarte");
  EXPECT_FALSE(panel.stopButton().isEnabled()) << "nothing runs";
  ASSERT_TRUE(panel.probeButton().isEnabled());
  bool buttonsWhileProbing = true;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // Looks only after the fifth probe, when the run is well under way. The flag is carried from
    // tick to tick, so a single wrong state makes it false for good.
    if (machine_->record().probes > 4)
      buttonsWhileProbing =
          buttonsWhileProbing && panel.stopButton().isEnabled() && !panel.probeButton().isEnabled();
  });
  timer.start();
  // Like the job, probing runs inside this call, and the map is complete when click() returns.
  panel.probeButton().click();
  timer.stop();
  EXPECT_TRUE(buttonsWhileProbing);
  ASSERT_TRUE(morvel().heightMap());
  EXPECT_TRUE(panel.isVisible()) << "opened by the operator, it stays";
  EXPECT_TRUE(
      panel.heightMapLabel().text().startsWith(QString::fromUtf8("Höhenkarte: 7 × 2 Punkte")))
      << panel.heightMapLabel().text().toStdString();
  EXPECT_TRUE(panel.probeButton().isEnabled());

  // Under the job, the lowest nodes (on the left) blue, the highest (on the right) red.
  host->mainWindow().viewItems().toolpath->setChecked(false);
  const std::optional<HeightMapPicture> picture = morvel().heightMapPicture();
  ASSERT_TRUE(picture);
  const PixelPosition left = picture->topLeft;
  // Seven columns have six steps between them, so the last node lies 6 * stepX to the right of the
  // first.
  const PixelPosition right{left.x + (picture->columns - 1) * picture->stepX, left.y};
  const QRgb low = shownAt(left);
  const QRgb high = shownAt(right);
  // Asks for a clear lead of one colour over the other and not for exact values, so the shades may
  // change without breaking the test.
  EXPECT_GT(qBlue(low), qRed(low) + 40) << std::hex << low;
  EXPECT_GT(qRed(high), qBlue(high) + 40) << std::hex << high;
  host->mainWindow().viewItems().heightMap->setChecked(false);
  // With the map switched off the same spot is white, which proves that the colour came from the
  // map.
  EXPECT_EQ(shownAt(left), qRgb(255, 255, 255));
  host->mainWindow().viewItems().heightMap->setChecked(true);

  const std::string path = dir.file("platine.hkarte");
  answerFileDialogs(path);
  panel.saveMapButton().click();
  // rfind with position 0 can match only at the start, so this checks that the file begins with
  // its header line.
  EXPECT_EQ(readFile(path).rfind("Talvoren-Hoehenkarte 1\n", 0), 0u);
  // A new document drops the map from the program, the label and the view, so what appears after
  // loading can come only from the file.
  action("MenuNeu").trigger();
  EXPECT_FALSE(morvel().heightMap());
  EXPECT_EQ(panel.heightMapLabel().text().toStdString(), "Keine Höhenkarte");
  EXPECT_TRUE(host->pictureWindow().view().heightMap().empty());
  // The hook set for saving still answers with the same path, so this reads back the map just
  // written.
  panel.loadMapButton().click();
  ASSERT_TRUE(morvel().heightMap());
  EXPECT_TRUE(
      panel.heightMapLabel().text().startsWith(QString::fromUtf8("Höhenkarte: 7 × 2 Punkte")));
  EXPECT_FALSE(host->pictureWindow().view().heightMap().empty());
}

}  // namespace
}  // namespace talvoren::test
