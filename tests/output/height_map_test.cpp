// The height map: bilinear heights against values the test computes from the surface it sampled,
// the carrying of a moved node's height, the summary, and its file read back as written.

#include "output/height_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "output/height_map_file.h"
#include "warped_blank.h"

namespace talvoren {
namespace {

using Surface = std::function<double(double x, double y)>;

// Samples the surface at the nodes of the grid, so a test that uses the same function for its
// expected value compares the interpolation with the surface itself and not with stored numbers.
HeightMap sampled(const HeightMapGrid& grid, const Surface& surface) {
  return test::sampledMap(grid, surface);
}

const HeightMapGrid kGrid{{-10, -40}, 10, 8, 4, 6};  // X-10 to 20, Y-40 to 0

// The point asked for, the height expected there and how far it lies outside the grid. Beyond the
// edge the expected height is that of the nearest point on the grid: (23, 4) lies 3 mm and 4 mm
// past the corner (20, 0), so outsideBy is 5 and the height is the corner's.
struct InterpolationCase {
  const char* name;
  HeightMapGrid grid;
  Surface surface;
  WorkPoint at;
  double expected;  // computed here from the surface
  double outsideBy;
};
// GoogleTest finds this overload by the argument's type and shows the name on a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const InterpolationCase& c, std::ostream* os) {
  *os << c.name;
}

class InterpolationTest : public testing::TestWithParam<InterpolationCase> {};

// The tolerance of 1e-12 leaves room for rounding in double arithmetic alone, so each surface must
// be one whose expected value follows exactly from the corner heights.
TEST_P(InterpolationTest, GivesTheValueComputedFromTheSurface) {
  const InterpolationCase& c = GetParam();
  const MapHeight h = sampled(c.grid, c.surface).heightAt(c.at);
  EXPECT_NEAR(h.mm, c.expected, 1e-12);
  EXPECT_NEAR(h.outsideBy, c.outsideBy, 1e-12);
}

// The same height everywhere, so any weights that add up to one must give it back.
double flat(double, double) {
  return 0.2;
}
// The slopes differ in size and sign between X and Y, so swapped axes or a reversed row order
// change the result.
double tilted(double x, double y) {
  return 0.1 + 0.01 * x - 0.02 * y;
}
// Bilinear within each cell: what interpolating between four corners gives exactly.
double twisted(double x, double y) {
  // The x * y term makes the slope in X depend on Y. Interpolation over a plane or a triangle
  // would fit the tilted surface but miss this one.
  return 0.05 + 0.003 * x + 0.002 * y + 0.0004 * x * y;
}
// Curved within a cell, so interpolation does not follow it. At (5, -12) the bowl itself is 0.169,
// while the mean of the four corners 0.256, 0.356, 0.064 and 0.164 is 0.21, which is the value the
// map must give.
double bowl(double x, double y) {
  return 0.001 * (x * x + y * y);
}

// The single row, column and node have a step of 0 along the axis with just one node. No cell
// exists there to divide by, and the height must still come out finite, with outsideBy measured
// from the line or point that is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolationTest,
    testing::Values(
        InterpolationCase{"Flat", kGrid, flat, {3.3, -17.1}, 0.2, 0},
        InterpolationCase{"TiltedInside", kGrid, tilted, {3.3, -17.1}, tilted(3.3, -17.1), 0},
        InterpolationCase{"TiltedAtANode", kGrid, tilted, {10, -24}, tilted(10, -24), 0},
        InterpolationCase{"Bilinear", kGrid, twisted, {-4.5, -33.3}, twisted(-4.5, -33.3), 0},
        InterpolationCase{"BilinearOnAnEdge", kGrid, twisted, {20, -13}, twisted(20, -13), 0},
        InterpolationCase{"BilinearAtACorner", kGrid, twisted, {-10, 0}, twisted(-10, 0), 0},
        // Between four corners of a bowl: their mean at the cell's centre.
        InterpolationCase{"BowlAtACellsCentre",
                          kGrid,
                          bowl,
                          {5, -12},
                          (bowl(0, -16) + bowl(10, -16) + bowl(0, -8) + bowl(10, -8)) / 4,
                          0},
        InterpolationCase{"OutsideTheLeftEdge", kGrid, tilted, {-15, -20}, tilted(-10, -20), 5},
        InterpolationCase{"OutsideACorner", kGrid, tilted, {23, 4}, tilted(20, 0), 5},
        InterpolationCase{"SingleRow", {{0, -5}, 10, 0, 5, 1}, tilted, {17, -9}, tilted(17, -5), 4},
        InterpolationCase{
            "SingleColumn", {{2, -30}, 0, 10, 1, 4}, tilted, {2, -12.5}, tilted(2, -12.5), 0},
        InterpolationCase{"SingleNode", {{2, -3}, 0, 0, 1, 1}, tilted, {5, -7}, tilted(2, -3), 5}),
    [](const auto& row) { return std::string(row.param.name); });

// The middle node (10, 10) is touched at (10.7, 8.9), where the plane is 0.029 high, while at the
// node it is 0. Taking the measured height unchanged would miss by 0.029, far beyond the tolerance
// of 5e-5. On a plane the slope is the same everywhere, so the expected height is known exactly.
TEST(HeightMapTest, ANodeTouchedBesideAHoleGetsItsHeightCarriedAlongTheSlope) {
  const HeightMapGrid grid{{0, 0}, 10, 10, 3, 3};
  std::vector<WorkPoint> touched;
  std::vector<double> measured;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // The other eight nodes are touched exactly in place and must keep their measured heights.
      WorkPoint p = grid.node(column, row);
      if (column == 1 && row == 1) p = {p.x + 0.7, p.y - 1.1};
      touched.push_back(p);
      measured.push_back(tilted(p.x, p.y));
    }
  const std::vector<double> nodes = heightsAtNodes(grid, touched, measured);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const WorkPoint p = grid.node(column, row);
      EXPECT_NEAR(nodes[grid.index(column, row)], tilted(p.x, p.y), 5e-5) << column << row;
    }
}

// The lowest node is (-10, 0) with -0.04 mm and the highest (20, -40) with 0.08 + 0.12 = 0.2 mm.
// Tilt counts per 100 mm, so a slope of 0.004 becomes 0.4. The text gives heights in µm and tilt
// in mm with a decimal comma.
TEST(HeightMapTest, TheSummaryGivesTheLowestHighestAndTheTiltOfThePlane) {
  const HeightMap map = sampled(kGrid, [](double x, double y) { return 0.004 * x - 0.003 * y; });
  const HeightMapSummary s = map.summary();
  EXPECT_NEAR(s.lowest, 0.004 * -10, 1e-12);
  EXPECT_NEAR(s.highest, 0.004 * 20 + 0.003 * 40, 1e-12);
  EXPECT_NEAR(s.tiltX, 0.4, 1e-12);
  EXPECT_NEAR(s.tiltY, -0.3, 1e-12);
  EXPECT_EQ(heightMapSummaryText(map),
            "Höhenkarte: 4 × 6 Punkte, Abstand 10 × 8 mm; tiefster Punkt -40 µm, höchster 200 µm; "
            "Neigung 0,40 mm auf 100 mm in X, -0,30 in Y");
}

// A map whose values are all uneven, so a mixed-up field or lost decimal shows after reading back.
// Heights go through mapPrecision first: 0.0123 * 16.3 - 0.072 = 0.12849 stands in the file as
// 0.1285, and the comparison after reading is exact.
HeightMap oddMap() {
  const HeightMapGrid grid{{-2.5, -81.25}, 9.4, 9.25, 3, 2};
  HeightMap map =
      sampled(grid, [](double x, double y) { return mapPrecision(0.0123 * x + 1e-3 * y); });
  std::vector<ProbedPoint> probed = map.probed();
  // Index 4 is column 1 of row 1 in rows of three, the node (6.9, -72). Its touched place moves 1
  // mm diagonally, so node and touched place differ and the file has to keep both.
  probed[4].touched = {mapPrecision(6.9 + 0.7071), mapPrecision(-72 - 0.7071)};
  HeightMap odd(grid, map.heights(), probed, {{0.25, -0.25}, {-101.5, -49.875, -20.123}});
  odd.probedOn = "2027-01-05 14:03";
  odd.probeSettings = "RASTER_MM=10 RAND_MM=2";
  return odd;
}

TEST(HeightMapFileTest, AMapReadsBackAsItWasWritten) {
  const HeightMap map = oddMap();
  const std::string text = heightMapFileText(map);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Talvoren-Hoehenkarte 1");
  // The newlines around each entry pin the whole line, so extra digits or trailing text fail too.
  for (const char* line : {"\nDatum=2027-01-05 14:03\n", "\nEinstellungen=RASTER_MM=10 RAND_MM=2\n",
                           "\nRaster=3 2\n", "\nUrsprung=-2.5 -81.25\n", "\nAbstand=9.4 9.25\n",
                           "\nBezugspunkt=0.25 -0.25 -101.5 -49.875 -20.123\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  const HeightMapReading reading = readHeightMapText(text);
  // The assertion ends the test before an empty map would be dereferenced below.
  ASSERT_TRUE(reading.map) << reading.error;
  EXPECT_TRUE(*reading.map == map);
  // Line ends of Windows and comments added by hand read the same.
  std::string edited;
  for (const char c : text)
    edited += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The search is case-sensitive and so passes over RASTER_MM in the settings line. The insertion
  // brings its own Windows line ends because the conversion is already done.
  edited.insert(edited.find("Raster="), "; von Hand\r\n\r\n");
  const HeightMapReading again = readHeightMapText(edited);
  ASSERT_TRUE(again.map) << again.error;
  EXPECT_TRUE(*again.map == map);
}

// A way to damage a good file and the exact message the reader must answer with.
struct BrokenFile {
  const char* name;
  std::function<std::string(std::string)> spoil;
  const char* error;
};
void PrintTo(const BrokenFile& c, std::ostream* os) {
  *os << c.name;
}

class HeightMapFileRefusalTest : public testing::TestWithParam<BrokenFile> {};

// Takes out the first occurrence, which may be just part of a line. Text that is not found leaves
// the file whole; it then reads as a map and the case fails, so a pattern that no longer matches
// cannot pass unnoticed.
std::string without(std::string text, const std::string& line) {
  const std::size_t at = text.find(line);
  return at == std::string::npos ? text : text.erase(at, line.size());
}
std::string replaced(std::string text, const std::string& line, const std::string& by) {
  const std::size_t at = text.find(line);
  return at == std::string::npos ? text : text.replace(at, line.size(), by);
}

// The damage starts from a file that reads back correctly, so the refusal comes from the one
// change. The whole message is compared, wording included.
TEST_P(HeightMapFileRefusalTest, NamesWhyThereIsNoMap) {
  const HeightMapReading reading = readHeightMapText(GetParam().spoil(heightMapFileText(oddMap())));
  EXPECT_FALSE(reading.map);
  EXPECT_EQ(reading.error, GetParam().error);
}

// The line numbers in the messages depend on the layout heightMapFileText writes. NodeMissing cuts
// just the start of its line, so the remaining numbers have no name before them. NodeTwice renames
// the last node to one already present, and NodeOffTheGrid uses column 3 where the columns run
// from 0 to 2. A step of 0 is refused here because there are three columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeightMapFileRefusalTest,
    testing::Values(
        BrokenFile{"Empty", [](std::string) { return std::string(); }, "die Datei ist leer"},
        BrokenFile{"OtherFile", [](std::string) { return std::string("G21\nG90\n"); },
                   "die erste Zeile ist nicht Talvoren-Hoehenkarte 1"},
        BrokenFile{"NoGrid", [](std::string file) { return without(file, "Raster=3 2\n"); },
                   "Raster, Ursprung, Abstand oder Bezugspunkt fehlt"},
        BrokenFile{"NodeMissing", [](std::string file) { return without(file, "Punkt=2 1 "); },
                   "Zeile 17 (0.1285 16.3 -72 16.3 -72 -4.8715): kein Name=Wert"},
        BrokenFile{"NodeTwice",
                   [](std::string file) { return replaced(file, "Punkt=2 1 ", "Punkt=1 1 "); },
                   "Punkt 1 1 steht zweimal da"},
        BrokenFile{"NodeOffTheGrid",
                   [](std::string file) { return replaced(file, "Punkt=2 1 ", "Punkt=3 1 "); },
                   "Punkt 3 1 liegt nicht im Raster"},
        BrokenFile{"TooFewNumbers",
                   [](std::string file) {
                     return replaced(file, "Ursprung=-2.5 -81.25", "Ursprung=-2.5");
                   },
                   "Zeile 7 (Ursprung=-2.5): 2 Zahlen erwartet"},
        BrokenFile{
            "NotANumber",
            [](std::string file) { return replaced(file, "Abstand=9.4 9.25", "Abstand=9,4 9.25"); },
            "Zeile 8 (Abstand=9,4 9.25): 2 Zahlen erwartet"},
        BrokenFile{
            "StepsThatDoNotFit",
            [](std::string file) { return replaced(file, "Abstand=9.4 9.25", "Abstand=0 9.25"); },
            "Raster und Abstand passen nicht zusammen"},
        BrokenFile{"UnknownName",
                   [](std::string file) { return replaced(file, "Datum=", "Uhrzeit="); },
                   "Zeile 4 (Uhrzeit=2027-01-05 14:03): unbekannter Name Uhrzeit"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace talvoren
