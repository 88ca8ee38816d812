// Probing a height map on the simulated GRBL machine over a tilted, bowed blank with a hole, and
// the job sent levelled by it, through the menu commands: the map holds the surface, every fault
// stops the machine safely without a map, the cuts keep their depth below the real surface, the
// map is never applied twice, and a drill change holds the stream, re-probes and keeps the depth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/file_dialogs.h"
#include "gcode_checker.h"
#include "grbl_program.h"
#include "output/gcode_writer.h"
#include "output/grbl_protocol.h"
#include "platform/ini_file.h"
#include "support/grbl_simulator.h"
#include "support/job_entries.h"
#include "support/test_paths.h"
#include "warped_blank.h"

namespace talvoren {
namespace {

using test::GrblMotion;
using test::GrblRecord;
using test::GrblSimulator;
using test::GrblSimulatorOptions;
using test::WarpedBlank;

// 0.025 mm a plot unit: the job's corners lie on whole millimetres.
const JobScale kScale{30, 30, 0.025};
constexpr double kMillDepth = -0.1;
constexpr double kDrillDepth = -1.8;
constexpr test::JobDepths kDepths{kMillDepth, kDrillDepth};

// A 90 x 70 mm rectangle cut from X5 Y-5 to X95 Y-75 with a cross through it, and a hole at X50
// Y-40. The grid over it and 2 mm around: X3 to 97 and Y-77 to -3, 11 x 9 nodes 9.4 and 9.25 mm
// apart; the node X50 Y-40 lies on the hole.
std::vector<std::string> boardJob(const std::vector<std::string>& middle = {}) {
  std::vector<std::string> job = {
      "SP1;",        "PU;",         "PA200,200;", "PD;",          "PA3800,200;", "PA3800,3000;",
      "PA200,3000;", "PA200,200;",  "PU;",        "PA200,1600;",  "PD;",         "PA3800,1600;",
      "PU;",         "PA2000,200;", "PD;",        "PA2000,3000;", "PU;"};
  job.insert(job.end(), middle.begin(), middle.end());
  job.insert(job.end(), {"PA2000,1600;", "PD;", "PU;", "SP0;"});
  return job;
}

constexpr int kSpots = 99;

// The blank: its hole under the job's hole goes through the board, where nothing can be touched.
WarpedBlank drilledBlank() {
  WarpedBlank blank;
  blank.pits.push_back({50, -40, 0.5, -10});
  return blank;
}

// The fifth point probed after the reference point: the fifth node of the first row.
constexpr double kFifthX = 40.6;
constexpr double kFifthY = -77;

class GrblProbingTest : public test::GrblProgramTest {
 protected:
  void start(GrblSimulator& machine, const std::vector<std::string>& job = boardJob(),
             const std::string& hoehenkarte = "") {
    test::GrblProgramTest::start(machine, job, "ANTWORTZEIT=2\n[HOEHENKARTE]\n" + hoehenkarte,
                                 kScale);
  }
  // A machine over the blank, the program started on the job, and the map probed.
  GrblSimulator& probed(const WarpedBlank& blank, const std::vector<std::string>& job = boardJob(),
                        const std::string& hoehenkarte = "") {
    GrblSimulatorOptions options;
    options.surface = blank.surface();
    machine_ = std::make_unique<GrblSimulator>(options);
    start(*machine_, job, hoehenkarte);
    probe();
    return *machine_;
  }
  // The job is now this one, at the test's scale.
  void replaceJob(const std::vector<std::string>& job) {
    PlotBuffer& buffer = program_->morvel->plotBuffer();
    for (std::size_t i = 0; i < job.size(); ++i)
      test::setEntry(buffer, i, job[i]);
    buffer.set(job.size(), JobEntry::end());
    buffer.setScale(kScale);
  }
  void probe() { program_->morvel->run(&TMorvel::MenuHoehenkarteClick); }
  const std::optional<HeightMap>& map() const { return program_->morvel->heightMap(); }
  void saveMap(const std::string& path) {
    host().mapFileAnswers.push_back(path);
    program_->morvel->run(&TMorvel::MenuKarteSpeichernClick);
  }
  void loadMap(const std::string& path) {
    host().mapFileAnswers.push_back(path);
    program_->morvel->run(&TMorvel::MenuKarteLadenClick);
  }
  // The G-code Save as writes for the job now.
  std::string savedGcode() {
    const std::string path = program_->dir.file("again.nc");
    program_->saveAs(path, kSaveGcode);
    return test::readFile(path);
  }

  std::unique_ptr<GrblSimulator> machine_;
};

// The machine's work offset in Z, from where it is and where it says it is in work coordinates.
double workOffsetZ(const GrblRecord& r) {
  return r.z - r.workZ;
}

TEST_F(GrblProbingTest, TheMapHoldsTheSurfaceAtEveryNodeAndTheZeroLiesAtTheReportedContact) {
  const WarpedBlank blank = drilledBlank();
  GrblSimulator& machine = probed(blank);
  ASSERT_EQ(boxes(), "");
  ASSERT_TRUE(map());
  const HeightMapGrid& g = map()->grid();
  EXPECT_EQ(g.columns, 11);
  EXPECT_EQ(g.rows, 9);
  EXPECT_NEAR(g.stepX, 9.4, 1e-9);
  EXPECT_NEAR(g.stepY, 9.25, 1e-9);
  EXPECT_NEAR(g.origin.x, 3, 1e-9);
  EXPECT_NEAR(g.origin.y, -77, 1e-9);
  const WorkPoint reference = map()->reference().touched;
  EXPECT_EQ(reference, (WorkPoint{0, 0}));
  const double base = blank(0, 0);
  // The node on the hole has the height of the copper around it.
  WarpedBlank copper = blank;
  copper.pits.clear();
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column) {
      const WorkPoint node = g.node(column, row);
      const ProbedPoint& p = map()->probed()[g.index(column, row)];
      // A report gives three decimals: each contact is within half a thousandth.
      EXPECT_NEAR(p.contact.z, blank(p.touched.x, p.touched.y), 0.0005) << column << "," << row;
      EXPECT_NEAR(map()->heightAt(column, row), copper(node.x, node.y) - base, 0.0015)
          << column << "," << row;
    }
  // The node on the hole was touched beside it, clear of its edge.
  const ProbedPoint& moved = map()->probed()[g.index(5, 4)];
  EXPECT_GE(std::hypot(moved.touched.x - 50, moved.touched.y + 40), 1.0 - 1e-9);
  EXPECT_LT(std::hypot(moved.touched.x - 50, moved.touched.y + 40), 2.0);
  const GrblRecord record = machine.record();
  EXPECT_TRUE(record.alarms.empty());
  EXPECT_EQ(record.probes, 2 * (kSpots + 1)) << "a seek and a touch for every point";
  EXPECT_EQ(record.softResets, 0);
  // Z0 lies at the contact at the origin, not where the slow touch stopped past it.
  EXPECT_NEAR(workOffsetZ(record), base, 0.0006);
  EXPECT_NEAR(record.workZ, 3, 1e-9) << "up at SICHERE_HOEHE at the end";
  EXPECT_EQ(lastMessage().rfind("Höhenkarte: 11 × 9 Punkte, Abstand 9,4 × 9,25 mm; ", 0), 0u)
      << lastMessage();
  EXPECT_FALSE(host().machineStatus) << "the panel goes with the probing";
}

TEST_F(GrblProbingTest, WithoutNullSetzenTheZeroStaysAndTheHeightsAreTheSame) {
  const WarpedBlank blank;
  GrblSimulator& machine = probed(blank, boardJob(), "NULL_SETZEN=0\nRASTER_MM=50\n");
  ASSERT_TRUE(map());
  const GrblRecord record = machine.record();
  EXPECT_DOUBLE_EQ(workOffsetZ(record), 0);
  EXPECT_EQ(std::count_if(record.lines.begin(), record.lines.end(),
                          [](const std::string& l) { return l.starts_with("G10"); }),
            0);
  const HeightMapGrid& g = map()->grid();
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column) {
      const WorkPoint node = g.node(column, row);
      EXPECT_NEAR(map()->heightAt(column, row), blank(node.x, node.y) - blank(0, 0), 0.0015);
    }
}

TEST_F(GrblProbingTest, RepeatedTouchesAreAveragedAndTheSlowTouchGoesNoDeeperThanTheRetract) {
  const WarpedBlank blank = drilledBlank();
  GrblSimulator& machine =
      probed(blank, boardJob(), "WIEDERHOLEN=3\nRUECKZUG_MM=0.4\nRASTER_MM=50\n");
  ASSERT_EQ(boxes(), "");
  ASSERT_TRUE(map());
  const GrblRecord record = machine.record();
  const std::size_t points = map()->grid().nodeCount() + 1;
  EXPECT_EQ(record.probes, static_cast<int>(4 * points));
  for (const GrblMotion& m : record.motions) {
    if (m.kind != GrblMotion::Probe || m.feed != 20) continue;
    // A touch starts 0.4 mm above the contact and is allowed 0.8 mm.
    EXPECT_NEAR(m.fromZ - blank(m.fromX, m.fromY), 0.4, 0.0006);
  }
}

struct ProbeFaultCase {
  const char* name;
  std::function<void(GrblSimulatorOptions&, WarpedBlank&)> cue;
  const char* expected;  // the point the box names and what went wrong there
  bool alarm;            // GRBL is locked afterwards
};
void PrintTo(const ProbeFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class GrblProbeFaultTest : public GrblProbingTest,
                           public ::testing::WithParamInterface<ProbeFaultCase> {};

// The probe at the fifth point (its probe lines are the 11th, seek, and 12th, touch).
TEST_P(GrblProbeFaultTest, StopsTheMachineSafelyNamesThePointAndKeepsNoMap) {
  const ProbeFaultCase& c = GetParam();
  WarpedBlank blank = drilledBlank();
  GrblSimulatorOptions options;
  c.cue(options, blank);
  options.surface = blank.surface();
  GrblSimulator machine(options);
  start(machine);
  host().unlockAnswer = [](const std::string&) { return true; };
  probe();
  EXPECT_FALSE(map());
  ASSERT_EQ(host().boxes.size(), 1u) << boxes();
  const std::string& box = host().boxes[0];
  EXPECT_NE(box.find(c.expected), std::string::npos) << box;
  EXPECT_NE(box.find("abgebrochen, keine Höhenkarte"), std::string::npos) << box;
  const GrblRecord record = machine.record();
  const std::size_t hold = record.realtime.find('!');
  ASSERT_NE(hold, std::string::npos);
  EXPECT_NE(record.realtime.find('\x18', hold), std::string::npos) << "held, then reset";
  EXPECT_LE(record.peakBuffered, kGrblBufferLimit);
  EXPECT_EQ(record.dropped, 0u);
  EXPECT_FALSE(record.spindleOn);
  EXPECT_NEAR(record.workZ, 3, 1e-9) << "the tool went up";
  EXPECT_EQ(machine.state(), "Idle");
  EXPECT_EQ(host().unlockQuestions.size(), c.alarm ? 1u : 0u);
  if (c.alarm) {
    EXPECT_NE(std::find(record.lines.begin(), record.lines.end(), "$X"), record.lines.end());
    EXPECT_EQ(lastMessage(),
              "Abtasten abgebrochen: Maschine entsperrt ($X), Werkzeug auf sicherer Höhe, "
              "Spindel aus");
  } else {
    EXPECT_EQ(lastMessage(),
              "Abtasten abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, Spindel aus");
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, GrblProbeFaultTest,
    ::testing::Values(
        ProbeFaultCase{
            "NoContact",
            [](auto&, WarpedBlank& b) {
              b.pits.push_back({kFifthX, kFifthY, 1, -10});
            },
            "Punkt 5 von 99 (X40,6 Y-77): GRBL meldet ALARM:5 Antastfehler: kein Kontakt "
            "innerhalb des Weges",
            true},
        ProbeFaultCase{"InContactBeforeTheProbe",
                       [](auto&, WarpedBlank& b) {
                         b.pits.push_back({kFifthX, kFifthY, 1, 2.5});
                       },
                       "Punkt 5 von 99 (X40,6 Y-77): GRBL meldet ALARM:4 Antastfehler", true},
        ProbeFaultCase{"FlagZero", [](auto& o, auto&) { o.probeFlagZeroAt = 11; },
                       "Punkt 5 von 99 (X40,6 Y-77): kein Kontakt: die Tastmeldung auf G90 G38.2 "
                       "Z-3 F100 endet mit :0",
                       false},
        ProbeFaultCase{"NoReport", [](auto& o, auto&) { o.probeWithoutReportAt = 12; },
                       "Punkt 5 von 99 (X40,6 Y-77): keine Tastmeldung [PRB:...] auf G91 G38.2 "
                       "Z-1 F20",
                       false},
        // The fifth point's first line is the 32nd (see below): up to SICHER_MM.
        ProbeFaultCase{"SurplusOk", [](auto& o, auto&) { o.surplusOkAfterLine = 32; },
                       "Punkt 5 von 99 (X40,6 Y-77): unerwartete Antwort der Maschine nach G90 "
                       "G0 Z2: ok\n",
                       false},
        ProbeFaultCase{"LostOk", [](auto& o, auto&) { o.spoiltAnswerAtLine[32] = ""; },
                       "Punkt 5 von 99 (X40,6 Y-77): unerwartete Antwort der Maschine nach G90 "
                       "G0 Z2: [GC:",
                       false},
        ProbeFaultCase{"StepBeyondReason",
                       [](auto&, WarpedBlank& b) {
                         b.pits.push_back({kFifthX, kFifthY, 1, b(kFifthX, kFifthY) - 0.8});
                       },
                       "mm tiefer als Punkt 4 (X31,2 Y-77), mehr als MAX_SPRUNG_MM (0,5 mm)",
                       false},
        ProbeFaultCase{"NoContactAtTheReference",
                       [](auto&, WarpedBlank& b) {
                         b.pits.push_back({0, 0, 1, -10});
                       },
                       "Bezugspunkt X0 Y0: GRBL meldet ALARM:5", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GrblProbingTest, AfterAnAlarmTheMachineStaysLockedUnlessTheOperatorHasItUnlocked) {
  WarpedBlank blank = drilledBlank();
  blank.pits.push_back({kFifthX, kFifthY, 1, -10});
  GrblSimulator& machine = probed(blank);
  EXPECT_FALSE(map());
  ASSERT_EQ(host().unlockQuestions.size(), 1u);
  EXPECT_NE(host().unlockQuestions[0].find("Maschine entsperren ($X)"), std::string::npos);
  const GrblRecord record = machine.record();
  EXPECT_EQ(machine.state(), "Alarm");
  EXPECT_EQ(std::find(record.lines.begin(), record.lines.end(), "$X"), record.lines.end());
  // Stopped where the seek ended, at its deepest point.
  EXPECT_NEAR(record.workZ, -3, 1e-9);
  EXPECT_EQ(lastMessage(),
            "Abtasten abgebrochen: Maschine im Alarm (ALARM:5), Spindel aus, Werkzeug nicht "
            "angehoben; $X entsperrt sie");
}

// The machine reports its state but answers nothing after the fifth point's first line (the
// 32nd: seven lines for the reference point, six for each point), not even the check that went
// with it: that line's answer is never confirmed.
TEST_F(GrblProbingTest, AnAnswerThatDoesNotComeEndsTheProbingAtItsPoint) {
  GrblSimulatorOptions options;
  options.surface = drilledBlank().surface();
  options.unacknowledgedAfterLine = 32;
  GrblSimulator machine(options);
  start(machine);
  probe();
  EXPECT_FALSE(map());
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_NE(host().boxes[0].find("Punkt 5 von 99 (X40,6 Y-77): Keine Antwort der Maschine auf "
                                 "G90 G0 Z2\n(in 2 s, ANTWORTZEIT in [COMCNC])"),
            std::string::npos)
      << host().boxes[0];
  EXPECT_NE(machine.record().realtime.find('\x18'), std::string::npos) << "stopped";
}

TEST_F(GrblProbingTest, AMapHeldDoesNotGoWithAnHpglTransmission) {
  probed(drilledBlank());
  ASSERT_TRUE(map());
  program_->dir.write("Talvoren.ini", "[COMCNC]\nPORT=" + program_->dir.file("plotter") + "\n");
  program_->dir.write("plotter", "");
  send();
  EXPECT_EQ(host().notices,
            std::vector<std::string>{"MessageBox: Die Höhenkarte gilt nur für GRBL "
                                     "(PROTOKOLL=GRBL): die HP-GL-Übermittlung folgt ihr nicht"});
}

TEST_F(GrblProbingTest, TheOperatorsStopEndsTheProbingSafelyWithoutAMap) {
  GrblSimulatorOptions options;
  options.surface = drilledBlank().surface();
  GrblSimulator machine(options);
  start(machine);
  program_->host.machineRequests = [&] {
    const auto& status = host().machineStatus;
    return status && status->acknowledged >= 20 ? MachineRequest::Stop : MachineRequest::None;
  };
  probe();
  EXPECT_FALSE(map());
  EXPECT_EQ(boxes(), "");
  const GrblRecord record = machine.record();
  EXPECT_LT(record.probes, 2 * kSpots);
  EXPECT_NEAR(record.workZ, 3, 1e-9);
  EXPECT_EQ(lastMessage(),
            "Abtasten abgebrochen: Maschine angehalten, Werkzeug auf sicherer Höhe, Spindel aus");
}

TEST_F(GrblProbingTest, TheLevelledJobCutsAtItsDepthBelowTheRealSurfaceAndIsSentTheSameTwice) {
  const WarpedBlank blank = drilledBlank();
  GrblSimulator& machine = probed(blank);
  ASSERT_TRUE(map());
  const std::size_t probingLines = machine.record().lines.size();
  const std::size_t probingMotions = machine.record().motions.size();
  send();
  ASSERT_EQ(boxes(), "");
  const GrblRecord first = machine.record();
  const std::vector<GrblMotion> cuts(first.motions.begin() + probingMotions, first.motions.end());
  std::size_t looked = 0;
  const std::vector<std::string> faults =
      test::depthFaults(cuts, blank, map()->grid(), {0, 0}, kDepths, 0.01, looked);
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_GT(looked, 100u) << "the cuts were split into pieces";
  // The job and the G-code it saves are as they were; the machine got the levelled one.
  EXPECT_EQ(savedGcode(), gcode_);
  const std::vector<std::string> sent(first.lines.begin() + probingLines, first.lines.end());
  EXPECT_NE(test::jobLines(sent), splitGcodeLines(gcode_));
  // A second send gets the same levelled lines: the map is not added twice.
  send();
  const GrblRecord second = machine.record();
  const std::vector<std::string> again(second.lines.begin() + first.lines.size(),
                                       second.lines.end());
  EXPECT_EQ(test::jobLines(again), test::jobLines(sent));
}

TEST_F(GrblProbingTest, TheCheckRunRunsTheLevelledStream) {
  GrblSimulator& machine = probed(drilledBlank());
  ASSERT_TRUE(map());
  const std::size_t probingLines = machine.record().lines.size();
  check();
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(lastMessage(), "Prüflauf ohne Fehler");
  const GrblRecord record = machine.record();
  std::vector<std::string> checked = test::jobLines(
      std::vector<std::string>(record.lines.begin() + probingLines, record.lines.end()));
  checked.erase(std::remove(checked.begin(), checked.end(), "$C"), checked.end());
  const GcodeSettings settings =
      *readGcodeSettings(IniFile::load(program_->dir.file("Talvoren.ini"))).settings;
  const LevelledGcode levelled =
      levelledGcodeFromJob(program_->morvel->plotBuffer(), settings, {*map(), 2.5, 2});
  EXPECT_EQ(checked, splitGcodeLines(levelled.gcode));
}

TEST_F(GrblProbingTest, ASavedMapLoadsAsItWasAndGivesTheSameStreamLoadedOnceOrTwice) {
  GrblSimulator& machine = probed(drilledBlank());
  ASSERT_TRUE(map());
  const HeightMap probed = *map();
  const std::string path = program_->dir.file("platine");
  saveMap(path);
  ASSERT_EQ(boxes(), "");
  const std::string file = test::readFile(path + ".hkarte");
  EXPECT_EQ(file.rfind("Talvoren-Hoehenkarte 1\n", 0), 0u);
  EXPECT_NE(file.find("\nRaster=11 9\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\nEinstellungen=RASTER_MM=10 RAND_MM=2 SICHER_MM=2 TIEFE_MM=-3 "),
            std::string::npos)
      << file;
  const std::size_t before = machine.record().lines.size();
  send();
  const std::size_t afterFirst = machine.record().lines.size();
  loadMap(path + ".hkarte");
  loadMap(path + ".hkarte");
  ASSERT_EQ(boxes(), "");
  ASSERT_TRUE(map());
  EXPECT_TRUE(*map() == probed);
  send();
  const GrblRecord record = machine.record();
  EXPECT_EQ(test::jobLines(std::vector<std::string>(record.lines.begin() + before,
                                                    record.lines.begin() + afterFirst)),
            test::jobLines(
                std::vector<std::string>(record.lines.begin() + afterFirst, record.lines.end())));
}

TEST_F(GrblProbingTest, NewForgetsTheMapAndAMapThatMissesTheJobIsNotLoaded) {
  probed(drilledBlank(), boardJob(), "RAND_MM=0\nRASTER_MM=50\n");
  ASSERT_TRUE(map());
  const std::string path = program_->dir.file("karte.hkarte");
  saveMap(path);
  program_->morvel->run(&TMorvel::MenuNeuClick);
  EXPECT_FALSE(map());
  // A job reaching 1 mm beyond the map on the right.
  replaceJob({"SP1;", "PU;", "PA200,200;", "PD;", "PA3840,200;", "PU;"});
  loadMap(path);
  EXPECT_FALSE(map());
  ASSERT_EQ(host().boxes.size(), 1u);
  EXPECT_EQ(host().boxes[0],
            "MessageBox: Die Höhenkarte karte.hkarte deckt den Auftrag nicht ab: Karte X5,0 bis "
            "95,0, Y-75,0 bis -5,0 mm, Auftrag X5,0 bis 96,0, Y-5,0 bis -5,0 mm; nicht geladen");
}

TEST_F(GrblProbingTest, ADrillChangeHoldsTheStreamGoesToTheChangePositionReprobesAndKeepsTheDepth) {
  const WarpedBlank blank = drilledBlank();
  // Half the cuts, the change to a bit 1.2 mm longer, the other half and the hole.
  GrblSimulator& machine = probed(
      blank,
      boardJob({"DSBohrer 1,0 mm einsetzen;", "WK;", "PA200,2300;", "PD;", "PA3800,2300;", "PU;"}),
      "WECHSEL_X=10\nWECHSEL_Y=20\n");
  ASSERT_TRUE(map());
  struct AtChange {
    double x, y, workZ;
    bool spindleOn;
    std::string state;
  } at{};
  std::size_t motionsAtChange = 0;
  program_->host.toolChangeAnswer = [&](const std::string&) {
    const GrblRecord r = machine.record();
    at = {r.x, r.y, r.workZ, r.spindleOn, machine.state()};
    motionsAtChange = r.motions.size();
    machine.changeTool(1.2);
    return true;
  };
  send();
  ASSERT_EQ(boxes(), "");
  ASSERT_EQ(host().toolChanges.size(), 1u);
  EXPECT_EQ(host().toolChanges[0],
            "Bohrerwechsel: Bohrer 1,0 mm einsetzen\nDanach tastet die Maschine bei X0 Y0 "
            "an und setzt dort den Nullpunkt: Taster anschließen");
  EXPECT_NEAR(at.x, 10, 1e-9);
  EXPECT_NEAR(at.y, 20, 1e-9);
  EXPECT_NEAR(at.workZ, 3, 1e-9);
  EXPECT_FALSE(at.spindleOn);
  EXPECT_EQ(at.state, "Idle");
  const GrblRecord record = machine.record();
  EXPECT_EQ(record.resumes, 0);
  // The zero moved up by the new bit's length less the rounding of the contact's report.
  const std::vector<GrblMotion> after(record.motions.begin() + motionsAtChange,
                                      record.motions.end());
  std::size_t looked = 0;
  EXPECT_EQ(test::depthFaults(after, blank, map()->grid(), {0, 0}, kDepths, 0.01, looked),
            std::vector<std::string>{});
  EXPECT_GT(looked, 10u);
  EXPECT_NEAR(workOffsetZ(record), blank(0, 0) + 1.2, 0.0006);
}

TEST_F(GrblProbingTest, AtAChangeOverAHoleOfTheJobTheZeroIsSetAtTheNearestFreeNode) {
  const WarpedBlank blank = drilledBlank();
  GrblSimulator& machine = probed(blank);
  ASSERT_TRUE(map());
  // The drill job that follows drills at the reference point itself.
  replaceJob({"PU;", "SP1;", "PU;", "DSBohrer 0,8 mm einsetzen;", "WK;", "PA0,0;", "PD;", "PU;",
              "PA400,400;", "PD;", "PU;", "PU;", "SP0;"});
  program_->host.toolChangeAnswer = [&](const std::string&) {
    machine.changeTool(-0.7);
    return true;
  };
  send();
  ASSERT_EQ(host().notices.size(), 1u) << "the hole at the origin lies outside the map";
  ASSERT_EQ(host().toolChanges.size(), 1u);
  // The first node: X3 Y-77, the nearest to the origin that the job leaves whole.
  EXPECT_NE(host().toolChanges[0].find("bei X3 Y-3 an"), std::string::npos)
      << host().toolChanges[0];
  const GrblRecord record = machine.record();
  // The surface there lies at its height in the map: the zero is where the origin's surface is.
  EXPECT_NEAR(workOffsetZ(record), blank(0, 0) - 0.7, 0.0015);
}

// With a set of bits a hole larger than the bits is milled round, not drilled, so the job shows
// no hole there; the drill file's own holes are gone round all the same. Four 0.8 mm holes 40 mm
// apart and one of 3.2 mm in their middle, where a node of the grid falls (44 mm with the margin,
// four spaces of 11 mm).
TEST_F(GrblProbingTest, AHoleMilledWithTheBitsIsProbedBesideToo) {
  WarpedBlank blank;
  GrblSimulatorOptions options;
  options.surface = [&blank](double x, double y) { return blank(x, y); };
  GrblSimulator machine(options);
  start(machine, {}, "RAND_MM=2\nRASTER_MM=12\n[BOHREN]\nBOHRER_MM=0.8\n");
  const std::string drill = program_->dir.write(
      "board.drl",
      "M48\n; FORMAT={-:-/ absolute / metric / decimal}\nFMAT,2\nMETRIC\nT1C0.800\nT2C3.200\n%\n"
      "G90\nG05\nT1\nX10.0Y10.0\nX50.0Y10.0\nX10.0Y50.0\nX50.0Y50.0\nT2\nX30.0Y30.0\nT0\nM30\n");
  program_->open(drill);
  const test::GcodeCheck gcode = test::checkGcode(savedGcode());
  ASSERT_EQ(gcode.plungePoints.size(), 5u) << "four holes drilled, one milled";
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& [x, y] : gcode.plungePoints) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  ASSERT_NEAR(maxX - minX, 40, 0.03) << "to the plot unit, 1/39.37 mm";
  const double middleX = (minX + maxX) / 2;
  const double middleY = (minY + maxY) / 2;
  blank.pits.push_back({middleX, middleY, 1.6, -10});

  probe();
  ASSERT_EQ(boxes(), "");
  ASSERT_TRUE(map());
  const HeightMapGrid& g = map()->grid();
  ASSERT_EQ(g.columns, 5);
  ASSERT_EQ(g.rows, 5);
  const WorkPoint middle = g.node(2, 2);
  EXPECT_NEAR(middle.x, middleX, 0.03);
  EXPECT_NEAR(middle.y, middleY, 0.03);
  const ProbedPoint& moved = map()->probed()[g.index(2, 2)];
  EXPECT_GE(std::hypot(moved.touched.x - middleX, moved.touched.y - middleY), 1.6 + 0.5 - 1e-9);
}

}  // namespace
}  // namespace talvoren
