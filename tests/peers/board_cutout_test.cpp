// Boards of KiCad's demos, plotted by Debian's KiCad at test time as a user would: the cut-out of
// their Edge.Cuts layer against the outline KiCad itself reports, their PTH and NPTH files
// drilled with two bits as one job, and every file through LinuxCNC's interpreter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "job_path3.h"
#include "support/job_entries.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::Point3;

const std::string kDemos = "/usr/share/kicad/demos/";
// The cut-out is checked against half of this diameter in millimetres. It is also the smallest
// diameter at which the drill test expects a hole or slot to be milled.
constexpr double kTool = 1.0;

struct Xy {
  double x, y;
};

void requireProgram(const std::string& program, const std::string& package) {
  ASSERT_TRUE(test::haveProgram(program))
      << program << " is missing: install " << package << " (scripts/common.sh)";
}

// The holes of a KiCad drill file (decimal millimetres) with their tools' diameters; a routed
// slot (M15) is a hole at its start.
struct FileHole {
  Xy at;
  double diameter;
  bool slot = false;
};
// Works in two phases split by the "%" line: before it, tool lines fill the table of diameters;
// after it, a bare tool number picks the current diameter and each coordinate line adds a hole.
// Patterns must match a whole line, so "X10.0Y-5.0" is a hole while "G00X10.0Y-5.0" only sets a
// route start. With "T1C0.800" in the header, "T1" then "X10.0Y-5.0" gives a 0.8 mm hole at (10,
// -5).
std::vector<FileHole> holesOf(const std::string& text) {
  const std::regex tool(R"(T(\d+)C([\d.]+))");
  const std::regex select(R"(T(\d+))");
  const std::regex hole(R"(X(-?[\d.]+)Y(-?[\d.]+))");
  const std::regex routeStart(R"(G00X(-?[\d.]+)Y(-?[\d.]+))");
  Xy routed{};
  std::map<int, double> sizes;
  double current = 0;
  bool header = true;
  std::vector<FileHole> holes;
  std::smatch m;
  for (const std::string& line : test::linesOf(text)) {
    if (line == "%") header = false;
    if (header && std::regex_match(line, m, tool)) sizes[std::stoi(m[1])] = std::stod(m[2]);
    // A number the header did not list yields diameter 0, since the map creates the missing entry.
    if (!header && std::regex_match(line, m, select)) current = sizes[std::stoi(m[1])];
    if (!header && std::regex_match(line, m, hole))
      holes.push_back({{std::stod(m[1]), std::stod(m[2])}, current});
    if (!header && std::regex_match(line, m, routeStart))
      routed = {std::stod(m[1]), std::stod(m[2])};
    // M15 carries no coordinates, so the slot takes the position kept from the last G00 line.
    if (line == "M15") holes.push_back({routed, current, true});
  }
  return holes;
}

// KiCad's own outline: polylines of edges.txt.
std::vector<std::vector<Xy>> edgesOf(const std::string& text) {
  // Begins with one open polyline; a blank line starts the next. A blank line at the end leaves an
  // empty polyline, which distanceTo passes over.
  std::vector<std::vector<Xy>> edges(1);
  for (const std::string& line : test::linesOf(text)) {
    if (line.empty()) {
      edges.emplace_back();
      continue;
    }
    std::istringstream in(line);
    Xy p{};
    in >> p.x >> p.y;
    edges.back().push_back(p);
  }
  return edges;
}

// Projects the point onto each segment and keeps the shortest distance. The clamp holds the foot
// on the segment: for (0,0)-(10,0) and the point (12,0), t is 1.2, cut to 1, so the distance is 2.
// Without any segment the result is the largest double.
double distanceTo(const std::vector<std::vector<Xy>>& lines, double x, double y) {
  double nearest = std::numeric_limits<double>::max();
  for (const auto& l : lines)
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
      const double dx = l[i + 1].x - l[i].x, dy = l[i + 1].y - l[i].y;
      const double squared = dx * dx + dy * dy;
      // A segment of zero length would divide by zero; t = 0 measures to its start point instead.
      const double t = squared > 0
                           ? std::clamp(((x - l[i].x) * dx + (y - l[i].y) * dy) / squared, 0.0, 1.0)
                           : 0.0;
      nearest = std::min(nearest, std::hypot(x - l[i].x - dx * t, y - l[i].y - dy * t));
    }
  return nearest;
}

class KicadBoardTest : public testing::TestWithParam<const char*> {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on the plotted
  // files and the frame.
  void SetUp() override {
    const std::string board = kDemos + GetParam() + ".kicad_pcb";
    ASSERT_TRUE(std::ifstream(board).good()) << board << " is missing: install kicad-demos";
    const auto plotted = test::runCommand(
        "/usr/bin/python3 " + test::sourceDir() + "/tests/support/plot_kicad_board.py " +
        test::shellQuote(board) + " " + dir_.path() + " " + dir_.file("edges.txt"));
    ASSERT_EQ(plotted.status, 0) << plotted.err << " (install kicad, scripts/common.sh)";
    name_ = GetParam();
    // The plotted files carry the board's name without its folder: "ecc83/ecc83-pp" gives
    // "ecc83-pp".
    name_ = name_.substr(name_.find('/') + 1);
    // The drill test works out its expected counts from these same two bits, so both must change
    // together.
    dir_.write("cut.ini", "[TALVOREN]\nPUFFERGROESSE=1000000\n[BOHREN]\nBOHRER_MM=0.8;1.0\n");
    // The drill file sets the board's frame: 2 mm left of and above its holes.
    const std::vector<FileHole> holes = holesOf(test::readFile(file("-PTH.drl")));
    ASSERT_FALSE(holes.empty());
    frame_ = {holes[0].at.x, holes[0].at.y};
    for (const FileHole& h : holes) {
      if (h.slot) continue;
      // The origin is the smallest x and the largest y, because the job counts y downwards while
      // the file counts it upwards. Holes at (10,-20) and (50,-60) give the frame (8,-18).
      frame_.x0 = std::min(frame_.x0, h.at.x);
      frame_.y0 = std::max(frame_.y0, h.at.y);
    }
    frame_.x0 -= 2;
    frame_.y0 += 2;
  }
  std::string file(const std::string& suffix) const { return dir_.file(name_ + suffix); }
  // The PTH file is opened first, and the frame comes from that file alone; the steps given run on
  // the joined job.
  test::CommandResult cli(const std::string& steps) {
    return test::runCliIn(dir_.path(), "--trace --ini cut.ini open " + file("-PTH.drl") +
                                           " open-add " + file("-NPTH.drl") + " " + steps);
  }

  test::TempDir dir_;
  std::string name_;
  DesignFrame frame_;
};

TEST_P(KicadBoardTest, TheCutOutRunsHalfTheToolOutsideTheEdgeCutsLineWithTabsAndPasses) {
  const auto r = cli("open " + file("-Edge_Cuts.gbr") + " cutout dump save nc cut.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Ausschneiden beendet: 1 Außenkontur, 0 Ausschnitte, 4 Stege, 4 "
                       "Durchgänge"),
            std::string::npos)
      << r.err;
  std::vector<std::string> dump = test::linesOf(r.out);
  dump.pop_back();  // ENDE
  const PlotBuffer job = test::bufferOf(dump);
  const auto edges = edgesOf(test::readFile(dir_.file("edges.txt")));
  const auto paths = test::cutPaths(job, frame_);
  ASSERT_EQ(paths.size(), 1u);
  double worst = 0;
  std::size_t atBottom = 0;
  for (const Point3& p : test::densePoints(paths[0], 0.1)) {
    // Only points at the full depth of 1.8 mm are measured; higher passes and anything raised
    // above the bottom are left out.
    if (p.z > -1.8 + 1e-9) continue;
    ++atBottom;
    worst = std::max(worst, std::abs(distanceTo(edges, p.x, p.y) - kTool / 2));
  }
  // Without this count, a path that never reached the bottom would leave the worst error at 0 and
  // pass.
  EXPECT_GT(atBottom, 100u);
  EXPECT_LE(worst, 0.02);

  const std::string gcode = dir_.file("cut.nc");
  requireProgram("rs274", "linuxcnc-uspace");
  const auto checked = test::runRs274(gcode);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  // Matches both "Error" and "error", even when the interpreter exits with 0.
  EXPECT_EQ(checked.out.find("rror"), std::string::npos) << checked.out;
}

TEST_P(KicadBoardTest, ThePthAndNpthFilesAreOneDrillJobOnTwoBitsEachHoleOnce) {
  const auto r = cli("dump save nc drill.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<FileHole> holes = holesOf(test::readFile(file("-PTH.drl")));
  for (const FileHole& h : holesOf(test::readFile(file("-NPTH.drl"))))
    holes.push_back(h);
  // The rule, worked out here: the nearer bit within 0.1 mm, the larger of two as near.
  std::map<std::string, int> expected;
  // A 0.75 mm hole goes to the 0.8 bit; one of 1.2 mm is 0.2 off and is milled; one of 0.6 mm fits
  // neither bit, is too small to mill and is not counted. The 1e-9 lets 0.7 mm through, whose
  // difference from 0.8 comes out slightly above 0.1 in floating point.
  for (const FileHole& h : holes) {
    const double to08 = std::abs(h.diameter - 0.8), to10 = std::abs(h.diameter - 1.0);
    if (h.slot) {
      if (h.diameter >= kTool) ++expected["milled"];
    } else if (std::min(to08, to10) <= 0.1 + 1e-9) {
      ++expected[to10 <= to08 ? "1,00" : "0,80"];
    } else if (h.diameter >= kTool) {
      ++expected["milled"];
    }
  }
  std::vector<std::string> job = test::linesOf(r.out);
  std::map<std::string, int> made;
  std::string bit;
  std::size_t stops = 0;
  const std::regex move(R"(PA(-?\d+),(-?\d+);)");
  std::smatch m;
  for (std::size_t i = 0; i + 2 < job.size(); ++i) {
    if (job[i].starts_with("DS") && job[i + 1] == "WK;") {
      ++stops;
      // "DSBohrer " is nine characters long, so the next four are the bit's size with a decimal
      // comma, as in the keys of the expected map.
      bit = job[i].starts_with("DSBohrer ") ? job[i].substr(9, 4) : "milled";
    }
    // A drilled hole is a move followed at once by pen down and pen up.
    if (job[i + 1] == "PD;" && job[i + 2] == "PU;" && std::regex_match(job[i], m, move)) {
      ++made[bit];
      // On a hole of the files.
      const double x = frame_.x0 + std::stod(m[1]) * (100.0 / 3939);
      const double y = frame_.y0 - std::stod(m[2]) * (100.0 / 3939);
      // Plot units are about 0.0254 mm, so rounding to the nearest costs up to 0.0127 mm an axis,
      // 0.018 mm diagonally, which stays under 0.02.
      const bool onHole = std::any_of(holes.begin(), holes.end(), [&](const FileHole& h) {
        return !h.slot && std::hypot(h.at.x - x, h.at.y - y) < 0.02;
      });
      EXPECT_TRUE(onHole) << x << " " << y;
    }
  }
  // The milled holes are paths of their own: count their plunges.
  for (std::size_t i = 0; i + 2 < job.size(); ++i)
    if (job[i].starts_with("PA") && job[i + 1].starts_with("ZA") && job[i + 2] == "PD;")
      ++made["milled"];
  // Kinds without holes must be absent from both maps, since an entry appears only with its first
  // count. The stops then have to equal the number of kinds: one tool change for each.
  EXPECT_EQ(made, expected);
  EXPECT_EQ(stops, expected.size());

  requireProgram("rs274", "linuxcnc-uspace");
  const auto checked = test::runRs274(dir_.file("drill.nc"));
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out.find("rror"), std::string::npos) << checked.out;
}

INSTANTIATE_TEST_SUITE_P(
    Demos, KicadBoardTest,
    testing::Values("ecc83/ecc83-pp", "pic_programmer/pic_programmer", "stickhub/StickHub",
                    "kit-dev-coldfire-xilinx_5213/kit-dev-coldfire-xilinx_5213"),
    [](const testing::TestParamInfo<const char*>& param) {
      std::string name = param.param;
      name = name.substr(name.find('/') + 1);
      // GoogleTest does not accept hyphens in parameter names: "ecc83-pp" becomes "ecc83pp".
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
      return name;
    });

}  // namespace
}  // namespace talvoren
