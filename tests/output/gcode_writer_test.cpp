#include "output/gcode_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "gcode_checker.h"
#include "support/job_entries.h"
#include "support/temp_dir.h"
#include "warped_blank.h"

namespace talvoren {
namespace {

using test::bufferOf;

// The lines between the fixed header and the fixed end.
std::string bodyOf(const std::string& program) {
  // Both texts contain values from the settings, a safe height of 3 and a speed of 10000. A
  // program written with other values there cannot be cut up by this helper.
  const std::string start = "G0 Z3\nM3 S10000\n";
  const std::string end = "G0 Z3\nM5\nM2\n";
  const auto from = program.find(start) + start.size();
  // The end is taken off by its length alone, without comparing it. A job that adds no lines
  // leaves a length of 0 and so an empty body.
  return program.substr(from, program.size() - end.size() - from);
}

// A job at a scale of exactly 0.01 mm a plot unit, so that coordinates read plainly.
PlotBuffer plainJob(const std::vector<std::string>& entries) {
  PlotBuffer buffer = bufferOf(entries);
  buffer.setScale(JobScale(30, 30, 0.01));
  return buffer;
}

// The expected text is the body alone, as bodyOf returns it, without the header and end that every
// program shares.
struct EntryCase {
  std::vector<std::string> entries;
  const char* gcode;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failing case would appear as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) {
  for (const std::string& e : c.entries)
    *os << e << ' ';
}

class GcodeEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(GcodeEntryTest, TranslatesEntriesToLines) {
  EXPECT_EQ(bodyOf(gcodeFromJob(plainJob(GetParam().entries), GcodeSettings{})), GetParam().gcode);
}

INSTANTIATE_TEST_SUITE_P(
    EntryTable, GcodeEntryTest,
    testing::Values(
        EntryCase{{"PU;"}, "G0 Z3\n"}, EntryCase{{"PD;"}, "G1 Z-0.1 F60\n"},
        EntryCase{{"PA150,120;"}, "G0 X1.5 Y-1.2\n"},
        EntryCase{{"PD;", "PA300,150;"}, "G1 Z-0.1 F60\nG1 X3 Y-1.5 F200\n"},
        // a rapid move after cutting lifts the tool first
        EntryCase{{"PD;", "PA300,150;", "PA0,0;", "PD;", "PU;"},
                  "G1 Z-0.1 F60\nG1 X3 Y-1.5 F200\nG0 Z3\nG0 X0 Y0\nG1 Z-1.8 F60\nG0 Z3\n"},
        EntryCase{{"PU;", "PA37000,22500;", "PD;", "PU;"},
                  "G0 Z3\nG0 X370 Y-225\nG1 Z-1.8 F60\nG0 Z3\n"},
        EntryCase{{"DS Bitte Bohrer: 2mm einlegen", "WK;"},
                  "M5\n(MSG, Bitte Bohrer: 2mm einlegen)\nM0\nM3 S10000\n"},
        EntryCase{{"DS Leiterplatte (oben) fr\xe4sen;"}, "(Leiterplatte  oben  fraesen)\n"},
        // GRBL acts on '!', '~' and '?' even inside a comment
        EntryCase{{"DS Bohrer wechseln! Fertig?~;"}, "(Bohrer wechseln  Fertig  )\n"},
        EntryCase{{"SP1;"}, "(Stift 1)\n"}, EntryCase{{"WK;"}, ""},
        EntryCase{{"PA-100,-5;"}, "G0 X-1 Y0.05\n"},
        EntryCase{{"PA12,;"}, "(Eintrag nicht lesbar: PA12,;)\n"},
        EntryCase{{"IN;"}, "(Eintrag nicht lesbar: IN;)\n"}, EntryCase{{""}, ""},
        // Across an entry that cannot be read the tool goes up, travels, and cuts on.
        EntryCase{{"PD;", "PA300,150;", "PA12a,3000;", "PA0,0;", "PA0,100;", "PU;"},
                  "G1 Z-0.1 F60\nG1 X3 Y-1.5 F200\n(Eintrag nicht lesbar: PA12a,3000;)\nG0 Z3\n"
                  "G0 X0 Y0\nG1 Z-0.1 F60\nG1 X0 Y-1 F200\nG0 Z3\n"},
        EntryCase{{"PU;", "PA12a,3000;", "PA0,0;"},
                  "G0 Z3\n(Eintrag nicht lesbar: PA12a,3000;)\nG0 X0 Y0\n"},
        // A path's own depths: its plunge, straight down where the tool stands, a ramp up and
        // a ramp down (at the plunge feed); after "PU;" the next path works at FRAESTIEFE.
        EntryCase{{"PU;", "PA100,100;", "ZA-450;", "PD;", "PA200,100;", "ZA-900;", "PA200,100;",
                   "PA300,100;", "ZA-500;", "PA400,100;", "ZA-1000;", "PA500,100;", "PU;", "PD;"},
                  "G0 Z3\nG0 X1 Y-1\nG1 Z-0.45 F60\nG1 X2 Y-1 F200\nG1 Z-0.9 F60\n"
                  "G1 X3 Y-1 F200\nG1 X4 Y-1 Z-0.5 F200\nG1 X5 Y-1 Z-1 F60\nG0 Z3\n"
                  "G1 Z-0.1 F60\n"},
        // A hole with its own depth, and the next at BOHRTIEFE.
        EntryCase{{"PA100,0;", "ZA-600;", "PD;", "PU;", "PA200,0;", "PD;", "PU;"},
                  "G0 X1 Y0\nG1 Z-0.6 F60\nG0 Z3\nG0 X2 Y0\nG1 Z-1.8 F60\nG0 Z3\n"},
        // Across an entry that cannot be read the tool comes down again to where it was.
        EntryCase{{"PA0,0;", "ZA-700;", "PD;", "PA100,0;", "IN;", "PA200,0;", "PU;"},
                  "G0 X0 Y0\nG1 Z-0.7 F60\nG1 X1 Y0 F200\n(Eintrag nicht lesbar: IN;)\n"
                  "G0 Z3\nG0 X2 Y0\nG1 Z-0.7 F60\nG0 Z3\n"}));

TEST(GcodeWriterTest, AJobToStartItsSpindleAfterAPauseThatHasNoneStartsItBeforeItCuts) {
  PlotBuffer job = plainJob({"PU;", "PA100,0;", "PD;", "PA200,0;", "PU;"});
  job.setMachining({std::nullopt, true});
  const std::string gcode = gcodeFromJob(job, GcodeSettings{});
  EXPECT_NE(gcode.find("G0 X1 Y0\nM3 S10000\nG1 Z-0.1 F60\n"), std::string::npos) << gcode;
}

TEST(GcodeWriterTest, AJobThatBeginsWithAToolChangeStartsTheSpindleAfterItWithItsOwnFeed) {
  PlotBuffer job =
      plainJob({"PU;", "DSFraeser 1 mm einlegen;", "WK;", "PA100,0;", "PD;", "PA200,0;", "PU;",
                "DSBohrer 0,8 mm einlegen;", "WK;", "PA0,0;", "PD;", "PU;"});
  job.setMachining({MmPerMinute{350}, true});
  EXPECT_EQ(gcodeFromJob(job, GcodeSettings{}),
            "(Talvoren G-Code: 12 Eintraege, 2 x 0 mm)\nG21\nG90\nG17\nG0 Z3\nG0 Z3\n"
            "(MSG, Fraeser 1 mm einlegen)\nM0\nM3 S10000\nG0 X1 Y0\nG1 Z-0.1 F60\n"
            "G1 X2 Y0 F350\nG0 Z3\nM5\n(MSG, Bohrer 0,8 mm einlegen)\nM0\nM3 S10000\n"
            "G0 X0 Y0\nG1 Z-1.8 F60\nG0 Z3\nG0 Z3\nM5\nM2\n");
}

TEST(GcodeWriterTest, WritesNumbersWithAtMostFourDecimals) {
  EXPECT_EQ(gcodeNumber(0), "0");
  // Rounded to four decimals this is a negative zero, which must not come out as "-0".
  EXPECT_EQ(gcodeNumber(-0.00001), "0");
  EXPECT_EQ(gcodeNumber(1.5), "1.5");
  EXPECT_EQ(gcodeNumber(-0.1), "-0.1");
  EXPECT_EQ(gcodeNumber(0.76161), "0.7616");
  EXPECT_EQ(gcodeNumber(100), "100");
  // The product may miss 100 by a rounding error in its last bits, which the four decimals hide.
  EXPECT_EQ(gcodeNumber(3939 * (100.0 / 3939.0)), "100");
}

// Values no setting lets through, but a machine's report or a far coordinate may carry: written
// whole, as the C library writes them, never by an overflowing rounding.
TEST(GcodeWriterTest, WritesAnyDoubleWithoutOverflow) {
  auto printed = [](double v) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", v);
    return std::string(text);
  };
  for (const double v :
       {9e14, -9.2e14, 1e15, -1e300, 1e300, std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(gcodeNumber(v), printed(v)) << v;
  EXPECT_EQ(gcodeNumber(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(gcodeNumber(8.99e14 + 0.5), "899000000000000.5");
  EXPECT_EQ(gcodeNumber(-123456789.00004), "-123456789");
}

TEST(GcodeWriterTest, KeepsYWhenFlippingIsOffAndLeavesTheSpindleAloneWithoutSpeed) {
  GcodeSettings s;
  s.flipY = false;
  s.spindleSpeed = 0;
  const std::string program = gcodeFromJob(plainJob({"PA100,200;"}), s);
  EXPECT_NE(program.find("G0 X1 Y2\n"), std::string::npos);
  EXPECT_EQ(program.find("M3"), std::string::npos);
}

// Golden files: a small milling job as the outline conversion writes it, and a drill job with a
// drill change as the drill search writes it.
const char* const kMillingJob[] = {"SP1;",
                                   "PU;",
                                   "DSLeiterplatte 0,0 Montieren;",
                                   "WK;",
                                   "PU;",
                                   "PA150,120;",
                                   "PD;",
                                   "PA300,150;",
                                   "PA270,300;",
                                   "PA120,270;",
                                   "PA120,150;",
                                   "PU;",
                                   "PU;",
                                   "PA600,600;",
                                   "PD;",
                                   "PA900,600;",
                                   "PU;",
                                   "PU;",
                                   "DSFraesteil bearbeitung ist beendet;",
                                   "SP0;"};
// Three holes, each written as PA, PD, PU, and three WK entries: one after the mounting text and
// one after each of the two drill texts.
const char* const kDrillJob[] = {"SP1;",
                                 "PU;",
                                 "DSLeiterplatte 0,0 Montieren;",
                                 "WK;",
                                 "PU;",
                                 "DS Bitte Bohrer: 1mm einlegen",
                                 "WK;",
                                 "PA360,360;",
                                 "PD;",
                                 "PU;",
                                 "PU;",
                                 "PA900,360;",
                                 "PD;",
                                 "PU;",
                                 "PU;",
                                 "DS Bitte Bohrer: 2mm einlegen",
                                 "WK;",
                                 "PA600,900;",
                                 "PD;",
                                 "PU;",
                                 "PU;",
                                 "DS Leiterplatte bohren ist beendet;",
                                 "SP0;"};

template <std::size_t N>
PlotBuffer bufferOf(const char* const (&entries)[N]) {
  return test::bufferOf(std::vector<std::string>(entries, entries + N));
}

// The comparison is exact to the character, so a change to number format, comments, header or
// default settings needs new golden files as well.
TEST(GcodeWriterTest, MatchesTheGoldenMillingAndDrillJobs) {
  const GcodeSettings defaults;
  EXPECT_EQ(gcodeFromJob(bufferOf(kMillingJob), defaults),
            test::readFile(std::string(GCODE_GOLDEN_DIR) + "/milling.nc"));
  EXPECT_EQ(gcodeFromJob(bufferOf(kDrillJob), defaults),
            test::readFile(std::string(GCODE_GOLDEN_DIR) + "/drill.nc"));
}

TEST(GcodeWriterTest, AStrictReaderAcceptsEveryLineAndSeesNoRapidMoveAtDepth) {
  const GcodeSettings defaults;
  // Both jobs go through the same reader, which would report a G0 in XY at or below Z0 as a
  // problem; an empty problem list therefore also proves that the tool was lifted in time.
  for (const PlotBuffer& job : {bufferOf(kMillingJob), bufferOf(kDrillJob)}) {
    const test::GcodeCheck check = test::checkGcode(gcodeFromJob(job, defaults));
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  }
  const test::GcodeCheck drill = test::checkGcode(gcodeFromJob(bufferOf(kDrillJob), defaults));
  // Mounting the board is a pause too, so there is one more than the two drill changes.
  EXPECT_EQ(drill.pauses, 3);
  EXPECT_EQ(drill.messages,
            (std::vector<std::string>{"Leiterplatte 0,0 Montieren", "Bitte Bohrer: 1mm einlegen",
                                      "Bitte Bohrer: 2mm einlegen"}));
}

TEST(GcodeWriterTest, TheCutPointsScaledBackAreTheJobsPoints) {
  const GcodeSettings defaults;
  const test::GcodeCheck check = test::checkGcode(gcodeFromJob(bufferOf(kMillingJob), defaults));
  const std::vector<std::pair<long long, long long>> expected = {
      {300, 150}, {270, 300}, {120, 270}, {120, 150}, {900, 600}};
  ASSERT_EQ(check.cutPoints.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(check.cutPoints[i].first / (100.0 / 3939), static_cast<double>(expected[i].first),
                0.01);
    EXPECT_NEAR(-check.cutPoints[i].second / (100.0 / 3939),
                static_cast<double>(expected[i].second), 0.01);
  }
}

// A board's job has its zero on the board: every position is written from there.
TEST(GcodeWriterTest, PositionsAreWrittenFromTheJobsZero) {
  PlotBuffer job = plainJob({"PU;", "PA100,200;", "PD;", "PU;"});
  job.setScale(job.scale().withZeroAt({40, 50}));
  EXPECT_EQ(bodyOf(gcodeFromJob(job, GcodeSettings{})),
            "G0 Z3\nG0 X0.6 Y-1.5\nG1 Z-1.8 F60\nG0 Z3\n");
}

// The time of each move at its feed, worked out by hand: at 0.01 mm a unit, from the zero at the
// safe height 3: a rapid 5 mm to (3, 4) at 1000 mm/min and down 3.1 mm at 60 mm/min, 4 mm
// across to (3, 8) at 200 mm/min, up 3.1 mm rapidly; a pause; back to the zero rapidly.
TEST(GcodeWriterTest, TheEstimatedTimeAddsEveryMoveAtItsFeedAndCountsThePauses) {
  GcodeSettings s;
  s.rapidFeed = 1000;
  const PlotBuffer job =
      plainJob({"PU;", "PA300,-400;", "PD;", "PA300,-800;", "PU;", "DSweiter;", "WK;", "PA0,0;"});
  const GcodeProgram program = gcodeProgramFromJob(job, s);
  const double minutes =
      5.0 / 1000 + 3.1 / 60 + 4.0 / 200 + 3.1 / 1000 + std::hypot(3.0, 8.0) / 1000;
  EXPECT_NEAR(program.estimate.seconds, minutes * 60, 1e-9);
  EXPECT_EQ(program.estimate.pauses, 1);
  EXPECT_EQ(program.text, gcodeFromJob(job, s));
}

// A plane under the job, 0.1 mm at X0 Y0, rising 0.01 along X and falling 0.02 along Y.
double plane(double x, double y) {
  return 0.1 + 0.01 * x - 0.02 * y;
}

HeightMap planeMap(const HeightMapGrid& grid) {
  return test::sampledMap(grid, plane);
}

std::string z(double value) {
  return " Z" + gcodeNumber(value);
}

// A 10 mm cut along X from the origin, then a hole at X5 Y-5.
const std::vector<std::string> kCutAndHole = {"PU;", "PA0,0;",     "PD;", "PA1000,0;",
                                              "PU;", "PA500,500;", "PD;", "PU;"};

TEST(LevelledGcodeTest, CutsInPiecesEachAtItsDepthAboveTheMapAndTravelsAsBefore) {
  const HeightMap map = planeMap({{-5, -10}, 5, 5, 5, 4});
  const LevelledGcode levelled =
      levelledGcodeFromJob(plainJob(kCutAndHole), GcodeSettings{}, {map, 2.5, 2});
  const std::string expected =
      "G0 Z3\nG0 X0 Y0\nG1" + z(-0.1 + plane(0, 0)) + " F60\n" +  // the plunge
      "G1 X2.5 Y0" + z(-0.1 + plane(2.5, 0)) + " F200\n" + "G1 X5 Y0" + z(-0.1 + plane(5, 0)) +
      " F200\n" + "G1 X7.5 Y0" + z(-0.1 + plane(7.5, 0)) + " F200\n" + "G1 X10 Y0" +
      z(-0.1 + plane(10, 0)) + " F200\n" + "G0 Z3\nG0 X5 Y-5\nG1" + z(-1.8 + plane(5, -5)) +
      " F60\nG0 Z3\n";
  EXPECT_EQ(bodyOf(levelled.gcode), expected);
  EXPECT_EQ(levelled.gcode.substr(0, levelled.gcode.find("\nG21")),
            "(Talvoren G-Code: 8 Eintraege, 10 x 5 mm)\n(Hoehenkarte 5 x 4 Punkte, Teilstuecke bis "
            "2.5 mm)");
  EXPECT_EQ(levelled.pointsOutside, 0u);
  // Saved, the job is as it was.
  EXPECT_EQ(bodyOf(gcodeFromJob(plainJob(kCutAndHole), GcodeSettings{})),
            "G0 Z3\nG0 X0 Y0\nG1 Z-0.1 F60\nG1 X10 Y0 F200\nG0 Z3\nG0 X5 Y-5\nG1 Z-1.8 "
            "F60\nG0 Z3\n");
}

TEST(LevelledGcodeTest, BelowAHighBoundTheTravelFollowsTheMapToo) {
  const HeightMap map = planeMap({{-5, -10}, 5, 5, 5, 4});
  const LevelledGcode levelled =
      levelledGcodeFromJob(plainJob({"PU;", "PA600,0;"}), GcodeSettings{}, {map, 4, 5});
  // The first lift too, at the origin.
  const std::string up = "G0" + z(3 + plane(0, 0)) + "\n";
  EXPECT_NE(levelled.gcode.find("G17\n" + up + "M3 S10000\n" + up + "G0 X3 Y0" +
                                z(3 + plane(3, 0)) + "\nG0 X6 Y0" + z(3 + plane(6, 0)) + "\n"),
            std::string::npos)
      << levelled.gcode;
}

TEST(LevelledGcodeTest, PointsOutsideTheMapTakeTheNearestEdgeAndAreCounted) {
  // The map ends at X5: the cut's pieces at X7.5 and X10 lie 2.5 and 5 mm beyond it.
  const HeightMap map = planeMap({{0, -10}, 5, 5, 2, 3});
  const LevelledGcode levelled =
      levelledGcodeFromJob(plainJob(kCutAndHole), GcodeSettings{}, {map, 2.5, 2});
  EXPECT_NE(levelled.gcode.find("G1 X10 Y0" + z(-0.1 + plane(5, 0)) + " F200\n"), std::string::npos)
      << levelled.gcode;
  EXPECT_EQ(levelled.pointsOutside, 2u);
  EXPECT_DOUBLE_EQ(levelled.farthestOutsideMm, 5);
}

TEST(GcodeGeometryTest, GivesTheWorkedAreaAndTheHolesInTheGcodesCoordinates) {
  const JobGeometry g = gcodeGeometry(plainJob(kCutAndHole), GcodeSettings{});
  ASSERT_TRUE(g.worked);
  EXPECT_EQ(*g.worked, (WorkArea{0, -5, 10, 0}));
  EXPECT_EQ(g.holes, (std::vector<WorkPoint>{{5, -5}}));
  GcodeSettings unflipped;
  unflipped.flipY = false;
  EXPECT_EQ(*gcodeGeometry(plainJob(kCutAndHole), unflipped).worked, (WorkArea{0, 0, 10, 5}));
  EXPECT_FALSE(gcodeGeometry(plainJob({"PU;", "PA100,100;"}), GcodeSettings{}).worked)
      << "travel works nowhere";
}

}  // namespace
}  // namespace talvoren
