// talvoren-cli with Gerber layers: from gerbv's example layer to G-code, and the failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

#include "gerbv_peer.h"
#include "output/gcode_checker.h"
#include "platform/bmp_codec.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

TEST(GerberCliTest, TheShippedSettingsRenderALayerAtAbout1000Dpi) {
  TempDir dir;
  const CommandResult r = runCliIn(dir.path(), "open " + shellQuote(gerbvExample("ekf2/l1.grb")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("geladen: l1.grb (197,4 × 137,7 mm, 1000,5 dpi)\n"), std::string::npos)
      << r.err;
}

// The shipped settings: FAKTOR 1, 39.39 px/mm.
TEST(GerberCliTest, ALayersOutlineGcodeSpansTheExtentGerbvDrawsOfIt) {
  TempDir dir;
  const std::string layer = gerbvExample("ekf2/l1.grb");
  const std::string gcode = dir.file("l1.nc");
  const CommandResult r =
      runCliIn(dir.path(), "open " + shellQuote(layer) + " outline save nc " + shellQuote(gcode));
  ASSERT_EQ(r.status, 0) << r.err;

  const double pixelsPerMm = 39.39;
  const Picture gerbv = gerbvRendering(layer, pixelsPerMm, dir);
  const GcodeCheck check = checkGcode(readFile(gcode));
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  ASSERT_FALSE(check.cutPoints.empty());
  auto [minX, maxX] = std::minmax_element(check.cutPoints.begin(), check.cutPoints.end(),
                                          [](auto a, auto b) { return a.first < b.first; });
  auto [minY, maxY] = std::minmax_element(check.cutPoints.begin(), check.cutPoints.end(),
                                          [](auto a, auto b) { return a.second < b.second; });
  EXPECT_NEAR(maxX->first - minX->first, gerbv.width() / pixelsPerMm, 0.1);
  EXPECT_NEAR(maxY->second - minY->second, gerbv.height() / pixelsPerMm, 0.1);
}

// Where the drill goes down: the XY of the rapid move before each plunge below the surface.
std::vector<std::pair<double, double>> plungesOf(const std::string& gcode) {
  std::vector<std::pair<double, double>> plunges;
  std::pair<double, double> at{0, 0};
  std::istringstream lines(gcode);
  for (std::string line; std::getline(lines, line);) {
    double x = 0;
    double y = 0;
    double z = 0;
    if (std::sscanf(line.c_str(), "G0 X%lf Y%lf", &x, &y) == 2) at = {x, y};
    if (std::sscanf(line.c_str(), "G1 Z%lf", &z) == 1 && z < 0) plunges.push_back(at);
  }
  return plunges;
}

TEST(GerberCliTest, EveryPlungeOfTheBoardsDrillFileLiesOnAPadOfItsCopperLayer) {
  TempDir dir;
  const CommandResult r =
      runCliIn(dir.path(), "open " + shellQuote(gerbvExample("hellboard/hellboard.front.gbr")) +
                               " save bmp front.bmp open " +
                               shellQuote(gerbvExample("hellboard/hellboard.plated-drill.cnc")) +
                               " save nc drill.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture copper = readBmpFile(dir.file("front.bmp"));
  // Saved with the resolution it was rendered at: 39,390 pixels a metre.
  ASSERT_TRUE(copper.resolution().has_value());
  EXPECT_NEAR(copper.resolution()->xPerMm, 39.39, 0.001);
  EXPECT_EQ(copper.format(), PixelFormat::Bits1);
  const auto plunges = plungesOf(readFile(dir.file("drill.nc")));
  std::size_t holeLines = 0;  // the file's own count of holes: its coordinate lines
  std::istringstream drill(readFile(gerbvExample("hellboard/hellboard.plated-drill.cnc")));
  for (std::string line; std::getline(drill, line);)
    holeLines += line.starts_with('X');
  EXPECT_EQ(plunges.size(), holeLines);
  // Machine X and Y are millimetres from the frame's top-left corner, which is the picture's.
  int offPad = 0;
  for (const auto& [x, y] : plunges)
    offPad += copper.pixel(static_cast<int>(x * 39.39), static_cast<int>(-y * 39.39)) != clBlack;
  EXPECT_EQ(offPad, 0);
}

// Where the tool's centre cut below the surface, as LinuxCNC's interpreter reads the program.
std::vector<std::pair<double, double>> feedsBelowSurface(const std::string& gcodePath) {
  requireProgram("rs274", "linuxcnc-uspace");
  const CommandResult r = runRs274(gcodePath);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::regex feed(R"(STRAIGHT_FEED\((-?[\d.]+), (-?[\d.]+), (-?[\d.]+),)");
  std::vector<std::pair<double, double>> points;
  std::istringstream in(r.out);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, feed) && std::stod(m[3]) < 0)
      points.emplace_back(std::stod(m[1]), std::stod(m[2]));
  return points;
}

// A calibration layer: 1 mm square pads at known places, on a grid of 40 pixels a mm (FAKTOR 2
// of plot units of 0.0125 mm), so that every pad is a square of whole pixels, and a drill file
// with a hole in the middle of each pad. Around every hole the first pass runs at one distance
// from all four sides of its pad: the pixel's centre the passes go through is where the G-code
// puts the tool, on the frame the drill job shares. The distance is the tool's radius, 0.1 mm, up
// to the pixel the pass border is rounded to and the quarter pixel the passes keep beyond it.
TEST(GerberCliTest, ThePassesAroundAPadLieAtOneDistanceFromAllItsSidesOnTheDrillFilesFrame) {
  TempDir dir;
  const std::vector<std::pair<double, double>> pads = {{5, 5}, {11, 5}, {5, 12.5}, {13.25, 11}};
  std::string layer = "%FSLAX46Y46*%\n%MOMM*%\n%ADD10R,1X1*%\nD10*\n";
  std::string drill = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
  char line[80];
  for (const auto& [x, y] : pads) {
    std::snprintf(line, sizeof line, "X%lldY%lldD03*\n", std::llround(x * 1e6),
                  std::llround(y * 1e6));
    layer += line;
    std::snprintf(line, sizeof line, "X%.3fY%.3f\n", x, y);
    drill += line;
  }
  dir.write("cal.gbr", layer + "M02*\n");
  dir.write("cal.drl", drill + "M30\n");
  dir.write("cal.ini",
            "[GERBER]\nFAKTOR=2\n[GCODE]\nMM_PRO_EINHEIT=0.0125\n[ISOLATION]\nWERKZEUG_MM=0.2\n"
            "DURCHGAENGE=2\nUEBERLAPPUNG=0.25\n");
  const CommandResult r =
      runCliIn(dir.path(),
               "--ini cal.ini open cal.gbr isolate save nc iso.nc open cal.drl save nc drill.nc");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::pair<double, double>> holes = feedsBelowSurface(dir.file("drill.nc"));
  std::sort(holes.begin(), holes.end());
  holes.erase(std::unique(holes.begin(), holes.end()), holes.end());
  ASSERT_EQ(holes.size(), pads.size());
  const std::vector<std::pair<double, double>> cuts = feedsBelowSurface(dir.file("iso.nc"));

  const double pixel = 0.025;
  const double half = 0.5;  // of a pad
  for (const auto& [hx, hy] : holes) {
    // The first pass's points: within 0.18 mm of the pad, the second pass lying 0.15 mm farther.
    double left = 1e9, right = 1e9, below = 1e9, above = 1e9;
    for (const auto& [x, y] : cuts) {
      const double off = std::max(std::abs(x - hx), std::abs(y - hy)) - half;
      if (off <= 0 || off > 0.18) continue;
      left = std::min(left, x - (hx - half));
      right = std::min(right, (hx + half) - x);
      below = std::min(below, y - (hy - half));
      above = std::min(above, (hy + half) - y);
    }
    // From each side of the pad to the pass beyond it.
    const double sides[] = {-left, -right, -below, -above};
    const std::string where = "hole at " + std::to_string(hx) + ", " + std::to_string(hy);
    for (const double side : sides) {
      EXPECT_NEAR(side, sides[0], pixel / 4) << where;
      EXPECT_GE(side, 0.1) << where;
      EXPECT_LE(side, 0.1 + 1.25 * pixel) << where;
    }
  }
}

// On a layer the short's place is told in the design's own millimetres: two 1 mm pads 0.15 mm
// apart, narrower than the 0.2 mm tool, join in the middle of the gap, at (5.575, 5) mm of the
// file, to the pixel (0.025 mm) and the notice's two decimals.
TEST(GerberCliTest, AShortOnALayerIsPlacedInTheDesignsMillimetres) {
  TempDir dir;
  dir.write("pads.gbr",
            "%FSLAX46Y46*%\n%MOMM*%\n%ADD10R,1X1*%\nD10*\nX5000000Y5000000D03*\n"
            "X6150000Y5000000D03*\nM02*\n");
  dir.write("pads.ini", "[GERBER]\nFAKTOR=2\n[GCODE]\nMM_PRO_EINHEIT=0.0125\n");
  const CommandResult r = runCliIn(dir.path(), "--ini pads.ini open pads.gbr isolate");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::regex place(
      R"(Kurzschluss bleibt: 1 Stelle \(Abstand kleiner als das Werkzeug\)\nbei x = (\d+),(\d+) mm, y = (\d+),(\d+) mm\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.err, m, place)) << r.err;
  EXPECT_NEAR(std::stod(m[1].str() + "." + m[2].str()), 5.575, 0.03) << r.err;
  EXPECT_NEAR(std::stod(m[3].str() + "." + m[4].str()), 5.0, 0.03) << r.err;
}

TEST(GerberCliTest, ALayerThatMakesTheHelperAbortEndsTheRunWithTheErrorBox) {
  TempDir dir;
  const std::string layer =
      dir.write("makro.gtl", "%FSLAX24Y24*%\n%MOIN*%\n%ADD10MISSING*%\nD10*\nX0Y0D03*\nM02*\n");
  const CommandResult r = runCliIn(dir.path(), "open makro.gtl dump");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("ErrorBox: Gerber-Datei kann nicht gelesen werden: makro.gtl (das "
                       "Hilfsprogramm ist mit Signal 5 abgestürzt)\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace talvoren::test
