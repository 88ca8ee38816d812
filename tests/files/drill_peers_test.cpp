// gerbv's example drill files at their true size: our holes against gerbv's own reading of the
// same files, and the G-code of a drill file read back by LinuxCNC's interpreter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

constexpr double kUnitsPerMm = 39.39;
constexpr double kInch = 25.4;
const std::string kExamples = "/usr/share/doc/gerbv/examples/";

// A point in millimetres.
struct Spot {
  double x;
  double y;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A tool the test needs and CI installs: missing, it fails the test with its package's name.
// The holes of a dumped job in millimetres, y upward as the design has it: each drill group's
// "PA" entry, x / 39.39 and -y / 39.39.
std::vector<Spot> jobHoles(const std::string& dump) {
  const std::vector<std::string> job = linesOf(dump);
  const std::regex move(R"(PA(-?\d+),(-?\d+);)");
  std::vector<Spot> holes;
  std::smatch m;
  for (std::size_t i = 0; i + 2 < job.size(); ++i)
    if (job[i + 1] == "PD;" && job[i + 2] == "PU;" && std::regex_match(job[i], m, move))
      holes.push_back({std::stod(m[1]) / kUnitsPerMm, -std::stod(m[2]) / kUnitsPerMm});
  return holes;
}

// The holes of a drill file's X and Y lines (a missing one keeps its value), each number
// turned into millimetres by number(digits).
template <typename Number>
std::vector<Spot> fileHoles(const std::string& text, Number number) {
  const std::regex hole(R"((?:X([+-]?\d+))?(?:Y([+-]?\d+))?)");
  std::vector<Spot> holes;
  Spot at{0, 0};
  std::smatch m;
  for (const std::string& line : linesOf(text)) {
    if (line.empty() || !std::regex_match(line, m, hole)) continue;
    if (m[1].matched) at.x = number(m[1]);
    if (m[2].matched) at.y = number(m[2]);
    holes.push_back(at);
  }
  return holes;
}

// gerbv's reading of a drill file: its drill export, which writes inch with all six digits of
// the 2:4 format (INCH,TZ in its header).
std::vector<Spot> gerbvHoles(const test::TempDir& dir, const std::string& file) {
  const std::string out = dir.file("gerbv.drl");
  const auto r = test::runCommand("timeout 60 gerbv -x drill -o " + test::shellQuote(out) + " " +
                                  test::shellQuote(file));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string text = test::readFile(out);
  EXPECT_NE(text.find("INCH,TZ"), std::string::npos) << text.substr(0, 200);
  return fileHoles(text, [](const std::string& d) { return std::stod(d) / 10000 * kInch; });
}

// A file's holes as the job must place them: from the frame's corner 2 mm left of and above
// them, y upward.
std::vector<Spot> inTheirFrame(std::vector<Spot> holes) {
  double left = holes.empty() ? 0 : holes.front().x;
  double top = holes.empty() ? 0 : holes.front().y;
  for (const Spot& p : holes) {
    left = std::min(left, p.x);
    top = std::max(top, p.y);
  }
  for (Spot& p : holes)
    p = {p.x - (left - 2), p.y - (top + 2)};
  return holes;
}

// Every hole of ours lies within tolerance of one of the expected ones, and the counts agree.
void expectSameHoles(const std::vector<Spot>& ours, const std::vector<Spot>& expected,
                     double tolerance) {
  ASSERT_EQ(ours.size(), expected.size());
  const std::vector<Spot> theirs = inTheirFrame(expected);
  int far = 0;
  for (const Spot& p : ours) {
    double nearest = 1e9;
    for (const Spot& q : theirs)
      nearest = std::min(nearest, std::max(std::abs(p.x - q.x), std::abs(p.y - q.y)));
    if (nearest > tolerance) ++far;
  }
  EXPECT_EQ(far, 0) << "holes off by more than " << tolerance << " mm";
}

// The extent the message names: "(N Bohrungen, M Bohrer, W × H mm)".
Spot extentInMessage(const std::string& err) {
  const std::regex extent(R"(, (\d+),(\d) × (\d+),(\d) mm\))");
  std::smatch m;
  if (!std::regex_search(err, m, extent)) return {-1, -1};
  return {std::stod(m.str(1) + "." + m.str(2)), std::stod(m.str(3) + "." + m.str(4))};
}

Spot extentOf(const std::vector<Spot>& holes) {
  double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
  for (const Spot& p : holes) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  return {right - left, top - bottom};
}

struct ExampleCase {
  const char* name;
  const char* path;  // below gerbv's examples
  int holes;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
  *os << c.name;
}

test::CommandResult openAndDump(const test::TempDir& dir, const std::string& file) {
  return test::runCliIn(dir.path(), "open " + test::shellQuote(file) + " dump");
}

class GerbvDrillExampleTest : public testing::TestWithParam<ExampleCase> {};

// Our job's holes, at 39.39 units a millimetre, lie where gerbv puts them (to half a plot unit,
// 0.0127 mm, plus half of gerbv's 0.0001 inch), and the message tells their extent.
TEST_P(GerbvDrillExampleTest, HolesLieWhereGerbvReadsThem) {
  test::requireProgram("gerbv", "gerbv");
  const ExampleCase& c = GetParam();
  test::TempDir dir;
  const std::string file = kExamples + c.path;
  const auto r = openAndDump(dir, file);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Spot> ours = jobHoles(r.out);
  EXPECT_EQ(static_cast<int>(ours.size()), c.holes);
  const std::vector<Spot> theirs = gerbvHoles(dir, file);
  expectSameHoles(ours, theirs, 0.0141);
  const Spot shown = extentInMessage(r.err);
  EXPECT_NEAR(shown.x, extentOf(theirs).x, 0.051) << r.err;
  EXPECT_NEAR(shown.y, extentOf(theirs).y, 0.051) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GerbvDrillExampleTest,
    testing::Values(
        ExampleCase{"Hellboard", "hellboard/hellboard.plated-drill.cnc", 360},
        // INCH,TZ without a format: 2:4, so X3070 is 0.307 inch. gerbv's drill reading agrees,
        // although the board's Gerber layers (2:3) put the same parts ten times farther apart.
        ExampleCase{"Numpres", "numpres/numpres.pcb.output_plated-drill.grb", 85},
        // No M48 header: drills defined where they are selected, inch by default.
        ExampleCase{"OrcadThruhole", "orcad/thruhole.tap", 13},
        // M71 after the drill list, integers 3:3 read from the right.
        ExampleCase{"Nollezappare", "nollezappare/ThruHolePlated.ncd", 94},
        ExampleCase{"Ekf2Drill0", "ekf2/drill0.exc", 2704},
        ExampleCase{"Ekf2Drill1", "ekf2/drill1.exc", 16},
        ExampleCase{"Ekf2Drill20", "ekf2/drill20.exc", 202},
        ExampleCase{"Ekf2Drill30", "ekf2/drill30.exc", 73}),
    [](const testing::TestParamInfo<ExampleCase>& c) { return std::string(c.param.name); });

// ;FILE_FORMAT=2:3 and INCH,LZ: numbers keep their leading zeros and are read from the left
// with two integer digits, X0152 being 01.52 inch. gerbv reads them from the right (0.152
// inch), so here the header is the judge.
TEST(GerbvDrillExampleTest, TheProtelFileKeepsLeadingZerosWhereGerbvDropsThem) {
  test::TempDir dir;
  const std::string file = kExamples + "protel-pnp/SE_SG_IF_V2.TXT";
  const auto r = openAndDump(dir, file);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Spot> byHeader = fileHoles(test::readFile(file), [](const std::string& d) {
    const std::size_t digits = d.size() - (d[0] == '+' || d[0] == '-' ? 1 : 0);
    return std::stod(d) * std::pow(10.0, 2 - static_cast<double>(digits)) * kInch;
  });
  ASSERT_EQ(byHeader.size(), 427u);
  expectSameHoles(jobHoles(r.out), byHeader, 0.0128);
  EXPECT_NE(r.err.find("(427 Bohrungen, 10 Bohrer, "), std::string::npos) << r.err;
}

// Small files at the edges of the format that both readers take: our holes against gerbv's, and
// the count the message tells.
struct EdgeCase {
  const char* name;
  std::string file;
  int holes;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class GerbvDrillEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(GerbvDrillEdgeTest, HolesLieWhereGerbvReadsThem) {
  test::requireProgram("gerbv", "gerbv");
  const EdgeCase& c = GetParam();
  test::TempDir dir;
  const std::string file = dir.write("rand.drl", c.file);
  const auto r = openAndDump(dir, file);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Spot> ours = jobHoles(r.out);
  EXPECT_EQ(static_cast<int>(ours.size()), c.holes);
  expectSameHoles(ours, gerbvHoles(dir, file), 0.0141);
  EXPECT_NE(r.err.find("geladen: rand.drl (" + std::to_string(c.holes) + " Bohrung"),
            std::string::npos)
      << r.err;
}

const std::string kMetricHeader = "M48\nMETRIC\nT1C0.8\n%\nG90\nT1\n";

INSTANTIATE_TEST_SUITE_P(
    Edges, GerbvDrillEdgeTest,
    testing::Values(
        // gerbv drills a repeated hole count + 1 times, each a step on from the one before.
        EdgeCase{"RepeatedHoles", kMetricHeader + "X1.0Y1.0\nR4X0.5\nM30\n", 5},
        EdgeCase{"RepeatsInIntegers",
                 "M48\nINCH,TZ\nT1C0.028\n%\nT1\nX010000Y010000\nR3Y-0500\nR2X01000Y01000\nM30\n",
                 6},
        EdgeCase{"BlanksBetweenWordsAndM00", kMetricHeader + "X1.0 Y2.0\nX3.0Y4.0\nM00\n", 2},
        EdgeCase{"NothingAfterM30", kMetricHeader + "X1.0Y1.0\nX2.0Y3.0\nM30\nX5.0Y5.0\n", 2},
        EdgeCase{"KiCadNpthWithoutHoles",
                 "M48\n; DRILL file {KiCad 6.0.11}\n; FORMAT={-:-/ absolute / metric / decimal}\n"
                 "FMAT,2\nMETRIC\n%\nG90\nG05\nT0\nM30\n",
                 0}),
    [](const testing::TestParamInfo<EdgeCase>& c) { return std::string(c.param.name); });

// Files gerbv itself finds fault with (it says so on standard error and reads on): we refuse
// them, naming the line, and the run ends there.
TEST(GerbvDrillEdgeTest, WhatGerbvComplainsOfIsRefusedWithTheLine) {
  test::requireProgram("gerbv", "gerbv");
  struct Case {
    std::string body;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"X1.0Y1.0\n", "die Datei endet nach Zeile 7 ohne ihren Endbefehl M30"},
      {"X 10.0Y1.0\nM30\n", "Zeile 7, \"X 10.0Y1.0\": Zahl nicht lesbar"},
      {"X1e1Y1.0\nM30\n", "Zeile 7, \"X1e1Y1.0\": Zahl nicht lesbar"},
      {"XnanY1.0\nM30\n", "Zeile 7, \"XnanY1.0\": Zahl nicht lesbar"},
      {std::string("X1.0Y1\0"
                   "0\nM30\n",
                   13),
       "Zeile 7, \"X1.0Y1?0\": Zahl nicht lesbar"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string file = dir.write("kaputt.drl", kMetricHeader + c.body);
    const auto gerbv =
        test::runCommand("timeout 60 gerbv -x drill -o " + test::shellQuote(dir.file("gerbv.drl")) +
                         " " + test::shellQuote(file));
    EXPECT_NE(gerbv.err.find("CRITICAL"), std::string::npos) << c.fault;
    const auto r = openAndDump(dir, file);
    EXPECT_EQ(r.status, 1) << c.fault;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("MessageBox: Datei kann nicht gelesen werden: " + file + " (" + c.fault),
              std::string::npos)
        << r.err;
  }
}

// One drill's turn in a job: the prompt that starts it and the holes drilled until the next.
struct DrillTurn {
  std::string prompt;
  int holes;
  bool operator==(const DrillTurn&) const = default;
};

void PrintTo(const DrillTurn& t, std::ostream* os) {
  *os << t.prompt << " x" << t.holes;
}

// The turns a job drills, from its dump: every "DS" prompt and the drill groups after it.
std::vector<DrillTurn> jobTurns(const std::string& dump) {
  const std::vector<std::string> job = linesOf(dump);
  std::vector<DrillTurn> turns;
  for (std::size_t i = 0; i < job.size(); ++i) {
    if (job[i].starts_with("DS")) turns.push_back({job[i], 0});
    if (i + 2 < job.size() && job[i].starts_with("PA") && job[i + 1] == "PD;" &&
        job[i + 2] == "PU;") {
      if (turns.empty()) turns.push_back({"(no prompt)", 0});
      ++turns.back().holes;
    }
  }
  return turns;
}

// The turns an inch file (M72) asks for, from its own lines: the header's TnC diameters, each
// selection in the body that changes the drill, and its X/Y lines. The prompt names the drill
// as the line writes it, with its diameter in mm to two places and a decimal comma.
std::vector<DrillTurn> fileTurns(const std::string& text) {
  const std::regex definition(R"(T(\d+)C([\d.]+))");
  const std::regex selection(R"(T(\d+))");
  std::map<int, double> inches;
  std::vector<DrillTurn> turns;
  bool header = false;
  std::string selected;
  std::smatch m;
  for (const std::string& line : linesOf(text)) {
    if (line == "M48") header = true;
    if (line == "%") header = false;
    if (header && std::regex_match(line, m, definition)) inches[std::stoi(m[1])] = std::stod(m[2]);
    if (!header && std::regex_match(line, m, selection) && m[1] != selected) {
      selected = m[1];
      char mm[16];
      std::snprintf(mm, sizeof mm, "%.2f", inches.at(std::stoi(m[1])) * kInch);
      std::string size = mm;
      size[size.find('.')] = ',';
      turns.push_back({"DSBitte Bohrer: " + selected + " (" + size + " mm) einlegen;", 0});
    }
    if (!header && (line.starts_with("X") || line.starts_with("Y"))) {
      if (turns.empty()) turns.push_back({"(no prompt)", 0});
      ++turns.back().holes;
    }
  }
  std::erase_if(turns, [](const DrillTurn& t) { return t.holes == 0; });
  return turns;
}

// ekf2's drill20 and drill30 give T0 a diameter in their header and drill most holes with it:
// there T0 is a drill, asked for by name and size like the others, and every change between
// it and T1 pauses once.
TEST(GerbvDrillExampleTest, AZeroDrillWithADiameterIsAskedForLikeTheOthers) {
  for (const char* path : {"ekf2/drill20.exc", "ekf2/drill30.exc"}) {
    test::TempDir dir;
    const std::string file = kExamples + path;
    const std::string text = test::readFile(file);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_NE(std::find(lines.begin(), lines.end(), "M72"), lines.end()) << path;
    const std::vector<DrillTurn> expected = fileTurns(text);
    const auto r = openAndDump(dir, file);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(jobTurns(r.out), expected) << path;
    int holes = 0;
    std::set<std::string> drills;
    for (const DrillTurn& t : expected) {
      holes += t.holes;
      drills.insert(t.prompt);
    }
    EXPECT_NE(r.err.find("(" + std::to_string(holes) + " Bohrungen, " +
                         std::to_string(drills.size()) + " Bohrer, "),
              std::string::npos)
        << r.err;
  }
}

// Only routed slots: gerbv shows each slot's first point as a hole; we drill none and say so.
TEST(GerbvDrillExampleTest, TheRoutedFileGivesNoHolesAndANotice) {
  test::TempDir dir;
  const auto r = openAndDump(dir, kExamples + "amacro-ref/jj1.drl");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(jobHoles(r.out).empty());
  EXPECT_NE(r.err.find("MessageBox: 3 gefräste Langlöcher nicht übernommen"), std::string::npos)
      << r.err;
}

// The XY of every plunge (a feed move down to the drilling depth) in LinuxCNC's canonical
// commands.
std::vector<Spot> plungesByLinuxCnc(const std::string& gcodePath) {
  const auto r = test::runRs274(gcodePath);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("PROGRAM_END()"), std::string::npos) << r.out.substr(0, 2000);
  const std::regex feed(R"(STRAIGHT_FEED\((-?[\d.]+), (-?[\d.]+), (-?[\d.]+),)");
  std::vector<Spot> plunges;
  std::smatch m;
  for (const std::string& line : linesOf(r.out))
    if (std::regex_search(line, m, feed) && std::stod(m[3]) < 0)
      plunges.push_back({std::stod(m[1]), std::stod(m[2])});
  return plunges;
}

// The board as designed: machine X = X - X0 and Y = Y - Y0 with the frame's corner 2 mm left
// of and above the holes, so the plunges are the file's holes shifted, not mirrored.
TEST(DrillGcodeTest, LinuxCncPlungesAtTheFilesHolesUnmirrored) {
  test::requireProgram("rs274", "linuxcnc-uspace");
  test::TempDir dir;
  const std::string file = kExamples + "hellboard/hellboard.plated-drill.cnc";
  ASSERT_EQ(
      test::runCliIn(dir.path(), "open " + test::shellQuote(file) + " save nc board.nc").status, 0);
  // INCH,TZ and six digits: 2:4.
  const std::vector<Spot> holes = fileHoles(
      test::readFile(file), [](const std::string& d) { return std::stod(d) / 10000 * kInch; });
  double left = holes.front().x;
  double top = holes.front().y;
  for (const Spot& h : holes) {
    left = std::min(left, h.x);
    top = std::max(top, h.y);
  }
  const std::vector<Spot> plunges = plungesByLinuxCnc(dir.file("board.nc"));
  ASSERT_EQ(plunges.size(), holes.size());
  for (std::size_t i = 0; i < holes.size(); ++i) {
    EXPECT_NEAR(plunges[i].x, holes[i].x - (left - 2), 0.013) << "hole " << i;
    EXPECT_NEAR(plunges[i].y, holes[i].y - (top + 2), 0.013) << "hole " << i;
  }
  // The header spans the holes: by the header (2:4 inch) 3.438 x 3.8 inch, 87.3 x 96.5 mm.
  const std::string gcode = test::readFile(dir.file("board.nc"));
  const std::regex size(R"(^\(Talvoren G-Code: \d+ Eintraege, ([\d.]+) x ([\d.]+) mm\)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(gcode, m, size)) << gcode.substr(0, 200);
  EXPECT_NEAR(std::stod(m[1]), 87.3, 0.05);
  EXPECT_NEAR(std::stod(m[2]), 96.5, 0.05);
}

// A KiCad-style metric file: every hole where the file puts it, and a pause with the drill's
// name and size before the holes of each drill.
TEST(DrillGcodeTest, AKiCadFileDrillsEveryHoleInPlaceAndPausesForEachDrill) {
  test::requireProgram("rs274", "linuxcnc-uspace");
  test::TempDir dir;
  dir.write("board.drl",
            "M48\n; DRILL file {KiCad 7.0.1}\n; FORMAT={-:-/ absolute / metric / decimal}\n"
            "FMAT,2\nMETRIC\nT1C0.800\nT2C1.000\nT3C3.200\n%\nG90\nG05\nT1\nX120.65Y-85.09\n"
            "X10.5Y20.25\nX10.9Y20.75\nT2\nX50.8Y-10.16\nX66.04Y-10.16\nT3\nX3.5Y-96.5\n"
            "X96.5Y3.5\nM30\n");
  ASSERT_EQ(test::runCliIn(dir.path(), "open board.drl save nc board.nc").status, 0);
  const std::vector<Spot> holes = {{120.65, -85.09}, {10.5, 20.25}, {10.9, 20.75}, {50.8, -10.16},
                                   {66.04, -10.16},  {3.5, -96.5},  {96.5, 3.5}};
  // The frame: left 3.5 - 2, top 20.75 + 2.
  const std::vector<Spot> plunges = plungesByLinuxCnc(dir.file("board.nc"));
  ASSERT_EQ(plunges.size(), holes.size());
  for (std::size_t i = 0; i < holes.size(); ++i) {
    EXPECT_NEAR(plunges[i].x, holes[i].x - 1.5, 0.013) << "hole " << i;
    EXPECT_NEAR(plunges[i].y, holes[i].y - 22.75, 0.013) << "hole " << i;
  }
  const auto r = test::runRs274(dir.file("board.nc"));
  std::vector<std::string> stops;
  for (const std::string& line : linesOf(r.out))
    if (line.find("MESSAGE(") != std::string::npos ||
        line.find("PROGRAM_STOP") != std::string::npos)
      stops.push_back(line.substr(line.find("N.....") + 7));
  EXPECT_EQ(stops, (std::vector<std::string>{
                       "MESSAGE(\" Bitte Bohrer: 1  0,80 mm  einlegen\")", "PROGRAM_STOP()",
                       "MESSAGE(\" Bitte Bohrer: 2  1,00 mm  einlegen\")", "PROGRAM_STOP()",
                       "MESSAGE(\" Bitte Bohrer: 3  3,20 mm  einlegen\")", "PROGRAM_STOP()"}));
}

}  // namespace
}  // namespace talvoren
