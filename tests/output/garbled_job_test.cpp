// A plot file with a move whose x is no number, through everything that reads a job: the
// preview, the G-code, the DXF (read back by ezdxf) and the GRBL check run. Everywhere the tool
// is up across that entry, and each step says so once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gcode_checker.h"
#include "platform/bmp_codec.h"
#include "support/grbl_simulator.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// The square's three sides in plot units, then the garbled move, then a move back to the start.
constexpr const char* kGarbled = "PU;PA0,0;PD;PA3000,0;PA3000,3000;PA12a,3000;PA0,0;PU;";
constexpr const char* kFileNotice = "MessageBox: Eintrag nicht lesbar: PA12a,3000; (Zeile 1)";
constexpr const char* kJobNotice =
    "MessageBox: Eintrag nicht lesbar: PA12a,3000; (Eintrag 8 des Auftrags); das Werkzeug fährt "
    "darüber angehoben";

struct Segment {
  double x0, y0, x1, y1;
  friend bool operator==(const Segment&, const Segment&) = default;
};

void PrintTo(const Segment& s, std::ostream* os) {
  *os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ")";
}

// The moves made below the surface, in plot units (3939 are 100 mm, Y = -y), from G-code lines.
std::vector<Segment> cutsOf(const std::vector<std::string>& lines) {
  const double unitsPerMm = 39.39;
  std::vector<Segment> cuts;
  double x = 0, y = 0, z = 1;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '(') continue;
    std::istringstream words(line);
    std::string word;
    double nx = x, ny = y;
    bool moved = false;
    while (words >> word) {
      if (word[0] == 'X') nx = std::stod(word.substr(1)) * unitsPerMm, moved = true;
      if (word[0] == 'Y') ny = -std::stod(word.substr(1)) * unitsPerMm, moved = true;
      if (word[0] == 'Z') z = std::stod(word.substr(1));
    }
    if (moved && z < 0) cuts.push_back({x, y, nx, ny});
    if (moved) x = nx, y = ny;
  }
  for (Segment& s : cuts)
    for (double* v : {&s.x0, &s.y0, &s.x1, &s.y1})
      *v = std::round(*v);
  return cuts;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Two sides of the square; nothing runs to x = 12 or back across the board to the start.
const std::vector<Segment> kExpectedCuts = {{0, 0, 3000, 0}, {3000, 0, 3000, 3000}};

class GarbledJobTest : public testing::Test {
 protected:
  void SetUp() override { dir_.write("garbled.plt", kGarbled); }
  test::CommandResult cli(const std::string& steps) { return test::runCliIn(dir_.path(), steps); }
  test::TempDir dir_;
};

TEST_F(GarbledJobTest, TheGcodeLiftsTheToolAcrossTheEntryAndEachStepSaysSoOnce) {
  const auto r = cli("open garbled.plt save nc job.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.err, kFileNotice), 1u) << r.err;
  EXPECT_EQ(count(r.err, kJobNotice), 1u) << r.err;
  const std::string program = test::readFile(dir_.file("job.nc"));
  EXPECT_TRUE(test::checkGcode(program).problems.empty());
  EXPECT_EQ(cutsOf(test::linesOf(program)), kExpectedCuts);
  // The path goes on where the next move is: the tool travels there at the safe height.
  EXPECT_NE(program.find("(Eintrag nicht lesbar: PA12a,3000;)\nG0 Z3\nG0 X0 Y0\nG1 Z-0.1"),
            std::string::npos)
      << program;
}

TEST_F(GarbledJobTest, ThePreviewDrawsTheSameSidesAndNothingAcross) {
  // The picture's factors 30: the square's corners are pixels (0, 0) to (100, 100).
  const auto r = cli("new open garbled.plt save bmp preview.bmp");
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture preview = readBmpFile(dir_.file("preview.bmp"));
  for (int i = 1; i < 100; ++i) {
    EXPECT_NE(preview.pixel(i, 0), clWhite) << i;    // the top side
    EXPECT_NE(preview.pixel(100, i), clWhite) << i;  // the right side
    EXPECT_EQ(preview.pixel(i, i), clWhite) << i;    // no diagonal back to the start
    EXPECT_EQ(preview.pixel(i, 100), clWhite) << i;  // no bottom side towards x = 12 / 30
  }
}

TEST_F(GarbledJobTest, EzdxfReadsOnlyNumbersAndNoLineAcross) {
  const auto r = cli("open garbled.plt save dxf job.dxf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.err, kJobNotice), 1u) << r.err;
  const auto lines = test::runCommand(
      "/usr/bin/python3 " + test::shellQuote(test::sourceDir() + "/tests/files/dxf_lines.py") +
      " " + test::shellQuote(dir_.file("job.dxf")));
  ASSERT_EQ(lines.status, 0) << lines.err;
  EXPECT_EQ(lines.out,
            "0 0 0 0 7 1\n"
            "0 0 3000 0 1 1\n"
            "3000 0 3000 3000 1 1\n"
            "3000 3000 3000 3000 1 1\n"
            "0 0 0 0 1 1\n");
}

TEST_F(GarbledJobTest, TheGrblCheckRunRunsTheSameMoves) {
  test::GrblSimulator machine;
  dir_.write("Talvoren.ini", "[COMCNC]\nPROTOKOLL=GRBL\nPORT=" + machine.device() + "\n");
  const auto r = cli("--ini Talvoren.ini open garbled.plt send --check");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.err, kJobNotice), 1u) << r.err;
  EXPECT_EQ(cutsOf(machine.record().lines), kExpectedCuts);
}

}  // namespace
}  // namespace talvoren
