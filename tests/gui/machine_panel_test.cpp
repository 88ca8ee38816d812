// Streaming to the simulated GRBL machine from the real windows: the panel's progress, Pause,
// Weiter and Abbrechen (by Esc), with the windows answering all the while.

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/machine_panel.h"
#include "gui_fixture.h"
#include "support/grbl_simulator.h"
#include "support/job_entries.h"

namespace talvoren::test {
namespace {

class MachinePanelTest : public GuiTest {
 protected:
  void SetUp() override {
    GrblSimulatorOptions options;
    options.msPerMove = 0.5;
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
  std::size_t linesDone() const { return jobLines(machine_->record().lines).size(); }

  std::unique_ptr<GrblSimulator> machine_;
};

TEST_F(MachinePanelTest, PausesResumesAndStopsSafelyWhileTheWindowsAnswer) {
  enum { Streaming, Paused, Resumed, Stopping } phase = Streaming;
  int ticks = 0;
  int holdTicks = 0;
  bool panelShown = false;
  bool progressShown = false;
  QString stateInHold;
  MachinePanel& panel = host->machinePanel();
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    panelShown = panelShown || panel.isVisible();
    progressShown = progressShown || host->mainWindow().progressBar().isVisible();
    if (phase == Streaming && linesDone() >= 800) {
      panel.pauseButton().click();
      phase = Paused;
    } else if (phase == Paused && machine_->state() == "Hold:0" && ++holdTicks > 30) {
      stateInHold = panel.stateLabel().text();
      panel.resumeButton().click();
      phase = Resumed;
    } else if (phase == Resumed && linesDone() >= 1800) {
      QTest::keyClick(&panel, Qt::Key_Escape);
      phase = Stopping;
    }
  });
  timer.start();
  action("MenuUbermittelnCNC").trigger();
  timer.stop();

  EXPECT_EQ(phase, Stopping);
  EXPECT_TRUE(panelShown);
  EXPECT_TRUE(progressShown);
  EXPECT_GT(ticks, 50) << "the event loop ran while the job streamed";
  EXPECT_EQ(stateInHold.toStdString(), "Zustand: Hold:0");
  EXPECT_FALSE(panel.isVisible());
  const GrblRecord record = machine_->record();
  EXPECT_EQ(record.holds, 2);  // Pause, and the stop's own feed hold
  EXPECT_EQ(record.resumes, 1);
  EXPECT_TRUE(record.alarms.empty());
  EXPECT_EQ(record.softResets, 1);
  ASSERT_GE(record.lines.size(), 2u);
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
  test::setEntry(buffer, n, "ENDE");
  QString asked;
  std::string stateWhenAsked;
  host->dialogHook = [&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    asked = box.text();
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
  EXPECT_EQ(machine_->record().z, 0);
}

}  // namespace
}  // namespace talvoren::test
