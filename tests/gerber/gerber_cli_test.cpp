// talvoren-cli with Gerber layers: from gerbv's example layer to G-code, and the failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
