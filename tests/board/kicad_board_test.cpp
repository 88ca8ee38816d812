// KiCad's demo boards, plotted at test time by Debian's kicad (plot_kicad_board.py) as a user
// hands them to a fab, through talvoren-cli board and save-board. The judges are outside
// programs: gerbv's own rendering of each copper layer, the Excellon files' text, the box KiCad
// gives of the board's edge, and LinuxCNC's interpreter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "output/gcode_checker.h"
#include "platform/bmp_codec.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

using Point = std::pair<double, double>;

constexpr double kMmPerInch = 25.4;
constexpr double kDpi = 1000;
constexpr double kMargin = 3;  // mm around the board in gerbv's rendering

struct Box {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct KicadBoard {
  const char* name;  // the files' prefix
  const char* pcb;   // under the demos folder
};

void PrintTo(const KicadBoard& b, std::ostream* out) {
  *out << b.name;
}

// A copper layer as gerbv draws it over the board's box and a margin, and the way from design
// millimetres to its pixels.
struct Rendering {
  Picture picture;
  double left = 0;  // design mm of the picture's left and top edges
  double top = 0;
  static constexpr double kPerMm = kDpi / kMmPerInch;
  PixelPoint pixelOf(Point design) const {
    return {static_cast<int>(std::floor((design.first - left) * kPerMm)),
            static_cast<int>(std::floor((top - design.second) * kPerMm))};
  }
  bool copperAt(Point design) const {
    const PixelPoint p = pixelOf(design);
    return picture.pixel(p.x, p.y) == clBlack;
  }
  // Whether there is copper within mm of the point.
  bool copperNear(Point design, double mm) const {
    const PixelPoint c = pixelOf(design);
    const int r = static_cast<int>(std::ceil(mm * kPerMm));
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r && picture.pixel(c.x + x, c.y + y) == clBlack) return true;
    return false;
  }
};

Rendering gerbvRendering(const std::string& layer, const Box& box, const TempDir& dir) {
  const double left = box.minX - kMargin;
  const double bottom = box.minY - kMargin;
  const double width = box.maxX - box.minX + 2 * kMargin;
  const double height = box.maxY - box.minY + 2 * kMargin;
  char frame[160];
  // In inches; whole thousandths, so that the pixel grid starts where it is said to.
  std::snprintf(
      frame, sizeof frame, "-O '%.3f;%.3f' -W '%.3fx%.3f'",
      std::round(left / kMmPerInch * 1000) / 1000, std::round(bottom / kMmPerInch * 1000) / 1000,
      std::round(width / kMmPerInch * 1000) / 1000, std::round(height / kMmPerInch * 1000) / 1000);
  const std::string png = dir.file("gerbv.png");
  const std::string bmp = dir.file("gerbv.bmp");
  const CommandResult r = runCommand("gerbv -x png -D 1000 -B 0 " + std::string(frame) +
                                     " -b '#FFFFFF' -f '#000000FF' -o " + shellQuote(png) + " " +
                                     shellQuote(layer) + " && convert " + shellQuote(png) +
                                     " -threshold 50% -type bilevel BMP3:" + shellQuote(bmp));
  EXPECT_EQ(r.status, 0) << r.err;
  Rendering rendering{readBmpFile(bmp), std::round(left / kMmPerInch * 1000) / 1000 * kMmPerInch,
                      0};
  rendering.top = std::round(bottom / kMmPerInch * 1000) / 1000 * kMmPerInch +
                  rendering.picture.height() / (kDpi / kMmPerInch);
  return rendering;
}

// The holes of a decimal Excellon file as KiCad writes it: "X120.65Y-85.09".
std::vector<Point> excellonHoles(const std::string& text) {
  std::vector<Point> holes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    double x = 0;
    double y = 0;
    if (std::sscanf(line.c_str(), "X%lfY%lf", &x, &y) == 2) holes.push_back({x, y});
  }
  return holes;
}

double nearest(const std::vector<Point>& points, Point p) {
  double best = 1e9;
  for (const Point& q : points)
    best = std::min(best, std::hypot(q.first - p.first, q.second - p.second));
  return best;
}

class KicadBoardTest : public testing::TestWithParam<KicadBoard> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3"));
    const std::string pcb = std::string("/usr/share/kicad/demos/") + GetParam().pcb;
    ASSERT_TRUE(std::filesystem::exists(pcb)) << pcb << ": install kicad-demos (scripts/common.sh)";
    const CommandResult r = runCommand(
        "/usr/bin/python3 " + shellQuote(sourceDir() + "/tests/support/plot_kicad_board.py") + " " +
        shellQuote(pcb) + " " + shellQuote(dir.file("board")));
    ASSERT_EQ(r.status, 0) << r.err << " (install kicad: scripts/common.sh)";
    ASSERT_EQ(std::sscanf(r.out.c_str(), "BOX %lf %lf %lf %lf", &box.minX, &box.minY, &box.maxX,
                          &box.maxY),
              4)
        << r.out;
  }
  std::string file(const std::string& layer) const {
    return dir.file("board/" + std::string(GetParam().name) + "-" + layer);
  }
  CommandResult saveBoard(const std::string& platine) {
    dir.write("test.ini",
              "[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=2000000\n[PLATINE]\n" + platine);
    std::filesystem::remove_all(dir.file("out"));
    return runCliIn(dir.path(), "--ini test.ini board board save-board out");
  }
  GcodeCheck written(const std::string& name) const {
    const GcodeCheck check = checkGcode(readFile(dir.file("out/" + name)));
    EXPECT_TRUE(check.problems.empty()) << name << ": " << check.problems.front();
    return check;
  }

  TempDir dir;
  Box box;
};

TEST_P(KicadBoardTest, TheLayersAreFoundAndNamedAndLinuxCncAcceptsEveryFileWritten) {
  const CommandResult r = saveBoard("");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string n = GetParam().name;
  EXPECT_NE(r.err.find("Vorderseite: " + n + "-F_Cu.gbr, Rückseite: " + n + "-B_Cu.gbr, Umriss: " +
                       n + "-Edge_Cuts.gbr, Bohrungen: " + n + "-NPTH.drl, " + n + "-PTH.drl\n"),
            std::string::npos)
      << r.err;
  const std::string summary = readFile(dir.file("out/platine.txt"));
  EXPECT_NE(summary.find("nicht verwendet: " + n + "-F_Silkscreen.gbr (X2 Legend,Top"),
            std::string::npos)
      << summary;
  for (const char* name : {"passloecher.nc", "vorderseite.nc", "bohren.nc", "rueckseite.nc"}) {
    SCOPED_TRACE(name);
    const CommandResult linuxcnc = runRs274(dir.file("out/") + name);
    EXPECT_EQ(linuxcnc.status, 0) << linuxcnc.err;
    EXPECT_NE(linuxcnc.out.find("PROGRAM_END()"), std::string::npos);
  }
}

// The holes are drilled from the front; turned over about the vertical middle line, the board's
// back meets them. Measured here, with the turn worked out from KiCad's box alone: every hole
// drilled is one of the Excellon files' at its place from the zero, and lies on gerbv's copper
// of both sides; every cut of both sides runs outside gerbv's copper and hugs it, no farther
// than the last pass (0.1 + 0.15 mm with the shipped tool) and a few pixels.
TEST_P(KicadBoardTest, EveryHoleLandsOnItsPadsOnBothSidesAndTheCutsRunAroundTheCopper) {
  struct Zero {
    const char* setting;
    Point front;  // the design point at (0, 0)
  };
  const Point centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
  const std::vector<Zero> zeros = {{"UNTEN_LINKS", {box.minX, box.minY}},
                                   {"OBEN_LINKS", {box.minX, box.maxY}},
                                   {"MITTE", centre}};
  const Rendering frontCopper = gerbvRendering(file("F_Cu.gbr"), box, dir);
  const Rendering backCopper = gerbvRendering(file("B_Cu.gbr"), box, dir);
  const std::vector<Point> plated = excellonHoles(readFile(file("PTH.drl")));
  std::vector<Point> all = plated;
  for (const Point& p : excellonHoles(readFile(file("NPTH.drl"))))
    all.push_back(p);
  ASSERT_FALSE(plated.empty());
  // The last pass lies 0.1 + 0.15 mm from the copper; it is traced up to a pixel and a fifth
  // beyond that, the follower strays up to a pixel (MAXABWEICHUNG) and the two renderings of an
  // edge differ by a pixel: five pixels of 0.025 mm.
  constexpr double kReach = 0.25 + 0.125;

  for (const Zero& zero : zeros) {
    SCOPED_TRACE(zero.setting);
    const CommandResult r = saveBoard(std::string("NULLPUNKT=") + zero.setting + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // From each side's machine coordinates to the design. Turned over about its middle line
    // x = a the box stays where it was, so the back's zero is the same point of it: x' = 2a - x.
    const double a = centre.first;
    const Point z = zero.front;
    const auto designOfFront = [&](Point m) {
      return Point{m.first + z.first, m.second + z.second};
    };
    const auto designOfBack = [&](Point m) {
      return Point{2 * a - (m.first + z.first), m.second + z.second};
    };

    const GcodeCheck drills = written("bohren.nc");
    ASSERT_EQ(drills.plungePoints.size(), all.size());
    for (const Point& hole : all)
      EXPECT_LT(nearest(drills.plungePoints, {hole.first - z.first, hole.second - z.second}), 0.02)
          << hole.first << " " << hole.second;
    for (const Point& plunge : drills.plungePoints) {
      const Point hole = designOfFront(plunge);
      if (nearest(plated, hole) > 0.02) continue;  // an unplated hole has no pad
      EXPECT_TRUE(frontCopper.copperAt(hole)) << hole.first << " " << hole.second;
      EXPECT_TRUE(backCopper.copperAt(hole)) << hole.first << " " << hole.second;
    }

    const auto cutsHug = [&](const char* name, const Rendering& copper, const auto& design) {
      SCOPED_TRACE(name);
      const GcodeCheck cuts = written(name);
      ASSERT_GT(cuts.cutPoints.size(), 1000u);
      std::size_t intoCopper = 0;
      std::size_t away = 0;
      for (const Point& cut : cuts.cutPoints) {
        intoCopper += copper.copperAt(design(cut));
        away += !copper.copperNear(design(cut), kReach);
      }
      EXPECT_EQ(intoCopper, 0u);
      // The rings hug the copper; the steps the tool cuts from one ring to the next round the
      // copper may turn away from it, at few corners. A job misplaced on its side would put most
      // of its points there.
      EXPECT_LT(away, cuts.cutPoints.size() / 100);
    };
    cutsHug("vorderseite.nc", frontCopper, designOfFront);
    cutsHug("rueckseite.nc", backCopper, designOfBack);
  }
}

// The Excellon file's holes with their drill's diameter: "T1C0.800" in the header, then "T1" and
// the holes it drills, "X120.65Y-85.09".
std::vector<std::pair<Point, double>> holesWithDiameters(const std::string& text) {
  std::vector<std::pair<int, double>> tools;
  std::vector<std::pair<Point, double>> holes;
  double current = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    int t = 0;
    double d = 0;
    double x = 0;
    double y = 0;
    if (std::sscanf(line.c_str(), "T%dC%lf", &t, &d) == 2) {
      tools.push_back({t, d});
    } else if (std::sscanf(line.c_str(), "T%d", &t) == 1) {
      for (const auto& [number, diameter] : tools)
        if (number == t) current = diameter;
    } else if (std::sscanf(line.c_str(), "X%lfY%lf", &x, &y) == 2) {
      holes.push_back({{x, y}, current});
    }
  }
  return holes;
}

// With two bits and the 1 mm end mill, save-board cuts the board out and drills both files in one
// job: the deepest pass of the cut-out runs half the end mill outside KiCad's edge all round,
// and the drill job stops once for each bit the holes need and once for the end mill when a hole
// is larger than both bits (and the tolerance): all worked out here from the files' own tools.
TEST_P(KicadBoardTest, SaveBoardCutsTheBoardOutAndDrillsBothFilesWithTheBits) {
  dir.write("test.ini", "[TALVOREN]\nPUFFERGROESSE=2000000\n[BOHREN]\nBOHRER_MM=0.8;1.0\n");
  std::filesystem::remove_all(dir.file("out"));
  const CommandResult r = runCliIn(dir.path(), "--ini test.ini board board save-board out");
  ASSERT_EQ(r.status, 0) << r.err;

  const GcodeCheck cut = written("ausschneiden.nc");
  ASSERT_FALSE(cut.cutPoints.empty());
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& [x, y] : cut.cutPoints) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // The zero is the lower-left corner of KiCad's box, Y up.
  EXPECT_NEAR(minX, -0.5, 0.02);
  EXPECT_NEAR(minY, -0.5, 0.02);
  EXPECT_NEAR(maxX, box.maxX - box.minX + 0.5, 0.02);
  EXPECT_NEAR(maxY, box.maxY - box.minY + 0.5, 0.02);

  bool bit08 = false, bit10 = false, milled = false;
  std::vector<Point> drilled;  // from the zero
  for (const char* kind : {"PTH.drl", "NPTH.drl"})
    for (const auto& [at, d] : holesWithDiameters(readFile(file(kind)))) {
      const bool near08 = std::abs(d - 0.8) <= 0.1 + 1e-9;
      const bool near10 = std::abs(d - 1.0) <= 0.1 + 1e-9;
      // Of two bits as near, the larger.
      const bool on10 = near10 && (!near08 || std::abs(d - 1.0) <= std::abs(d - 0.8));
      bit10 |= on10;
      bit08 |= near08 && !on10;
      milled |= !near08 && !near10 && d >= 1.0;
      if (near08 || near10) drilled.push_back({at.first - box.minX, at.second - box.minY});
    }
  const GcodeCheck drills = written("bohren.nc");
  EXPECT_EQ(drills.pauses, int(bit08) + int(bit10) + int(milled));
  ASSERT_FALSE(drilled.empty());
  for (const Point& hole : drilled)
    EXPECT_LT(nearest(drills.plungePoints, hole), 0.02) << hole.first << " " << hole.second;
  for (const char* name : {"ausschneiden.nc", "bohren.nc"}) {
    const CommandResult linuxcnc = runRs274(dir.file("out/") + name);
    EXPECT_EQ(linuxcnc.status, 0) << name << ": " << linuxcnc.err;
  }
}

INSTANTIATE_TEST_SUITE_P(DemoBoards, KicadBoardTest,
                         testing::Values(KicadBoard{"ecc83-pp", "ecc83/ecc83-pp.kicad_pcb"},
                                         KicadBoard{"pic_programmer",
                                                    "pic_programmer/pic_programmer.kicad_pcb"}),
                         [](const testing::TestParamInfo<KicadBoard>& board) {
                           std::string name = board.param.name;
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

// A board of four copper layers cannot be milled: the inner layers are named, nothing is made.
TEST(KicadFourLayerBoardTest, TheInnerLayersAreNamedAndNoBoardIsOpened) {
  TempDir dir;
  const CommandResult plotted = runCommand(
      "/usr/bin/python3 " + shellQuote(sourceDir() + "/tests/support/plot_kicad_board.py") +
      " /usr/share/kicad/demos/video/video.kicad_pcb " + shellQuote(dir.file("board")));
  ASSERT_EQ(plotted.status, 0) << plotted.err;
  const CommandResult r = runCliIn(dir.path(), "board board save-board out");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MessageBox: Die Platine hat Innenlagen (video-In1_Cu.gbr, "
                       "video-In2_Cu.gbr); Talvoren fräst nur ein- und zweiseitige Platinen\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

}  // namespace
}  // namespace talvoren::test
