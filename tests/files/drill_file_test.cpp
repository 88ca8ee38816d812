// Drill files as design programs write them: each header read by hand, the holes' true
// positions in millimetres taken from the header's own units and format.

#include "plot/drill_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace talvoren {
namespace {

constexpr double kInch = 25.4;

DrillFile readText(std::string text) {
  return readDrillFile([&text](char* data, std::size_t size) {
    const std::size_t n = std::min(size, text.size());
    std::copy_n(text.data(), n, data);
    text.erase(0, n);
    return n;
  });
}

struct Hole {
  double x;
  double y;
};

struct HeaderCase {
  const char* name;
  std::string file;
  std::vector<Hole> holes;  // in millimetres, as the header says to read the numbers
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

class DrillHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(DrillHeaderTest, ReadsTheHolesAtTheirTruePositions) {
  const HeaderCase& c = GetParam();
  const DrillFile drill = readText(c.file);
  EXPECT_TRUE(drill.declared);
  ASSERT_EQ(drill.holes.size(), c.holes.size());
  for (std::size_t i = 0; i < c.holes.size(); ++i) {
    EXPECT_NEAR(drill.holes[i].x, c.holes[i].x, 1e-9) << "hole " << i;
    EXPECT_NEAR(drill.holes[i].y, c.holes[i].y, 1e-9) << "hole " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, DrillHeaderTest,
    testing::Values(
        // Decimal numbers: "X10.5Y20.25" and "X10.9Y20.75" are two holes, not one.
        HeaderCase{"KiCadMetricDecimal",
                   "M48\n; DRILL file {KiCad 7.0.1} date 2023-05-01\n"
                   "; FORMAT={-:-/ absolute / metric / decimal}\nFMAT,2\nMETRIC\nT1C0.800\n"
                   "T2C1.000\n%\nG90\nG05\nT1\nX120.65Y-85.09\nX10.5Y20.25\nT2\nX10.9Y20.75\n"
                   "M30\n",
                   {{120.65, -85.09}, {10.5, 20.25}, {10.9, 20.75}}},
        HeaderCase{"KiCadInchDecimal",
                   "M48\n; FORMAT={-:-/ absolute / inch / decimal}\nFMAT,2\nINCH,TZ\nT1C0.0315\n%\n"
                   "G90\nG05\nT1\nX4.75Y-3.35\nX-0.5Y.25\nM30\n",
                   {{4.75 * kInch, -3.35 * kInch}, {-0.5 * kInch, 0.25 * kInch}}},
        // Leading zeros left out: read from the right, 3 decimals.
        HeaderCase{"KiCadMetricIntegers",
                   "M48\n; FORMAT={3:3/ absolute / metric / suppress leading zeros}\nFMAT,2\n"
                   "METRIC,TZ\nT1C0.800\n%\nG90\nG05\nT1\nX120650Y-85090\nX5Y-90\nM30\n",
                   {{120.65, -85.09}, {0.005, -0.09}}},
        HeaderCase{"Eagle",
                   "M48\n;GenerationSoftware,Autodesk,EAGLE,9.6.2*%\nFMAT,2\nICI,OFF\n"
                   "METRIC,TZ,000.000\nT1C1.016\n%\nG90\nM71\nT1\nX25679Y9449\nX100Y-2000\nM30\n",
                   {{25.679, 9.449}, {0.1, -2.0}}},
        // Leading zeros kept: read from the left with the format's integer digits.
        HeaderCase{"AltiumMetric44",
                   "M48\n;Layer_Color=9474304\n;FILE_FORMAT=4:4\nMETRIC,LZ\n;TYPE=PLATED\n"
                   "T1F00S00C0.2000\n%\nT01\nX002365Y00159755\nX0105Y-0003\nM30\n",
                   {{23.65, 15.9755}, {105.0, -3.0}}},
        HeaderCase{"AltiumInch25",
                   "M48\n;FILE_FORMAT=2:5\nINCH,LZ\n;TYPE=PLATED\nT1F00S00C0.0280\n%\nT01\n"
                   "X006281Y0159755\nX02Y0\nM30\n",
                   {{0.6281 * kInch, 1.59755 * kInch}, {2 * kInch, 0.0}}},
        HeaderCase{"DipTrace",
                   "M48\nINCH\nT01C0.0217\n%\nT01\nX+006937Y+025687\nX-000250Y+000005\nM30\n",
                   {{0.6937 * kInch, 2.5687 * kInch}, {-0.025 * kInch, 0.0005 * kInch}}},
        HeaderCase{"EasyEdaMetric",
                   "M48\nMETRIC,LZ,000.000\nT01C0.305\n%\nT01\nX+039751Y+017780\nX+03975Y-0177\n"
                   "M30\n",
                   {{39.751, 17.78}, {39.75, -17.7}}},
        HeaderCase{"EasyEdaInch",
                   "M48\n;FILE_FORMAT=2:4\nINCH,LZ\nT01C0.0120\n%\nT01\nX+015650Y-00325\nM30\n",
                   {{1.565 * kInch, -0.325 * kInch}}},
        HeaderCase{"Target3001",
                   "M48\nMETRIC\nT1C0.80\n%\nM71\nT1\nX12.8150Y47.0950\nM30\n",
                   {{12.815, 47.095}}},
        // Units only in the body, after the drill list; integers in 3:3 read from the right.
        HeaderCase{"M71InTheBody",
                   "M48\nT01C.864\n%\nG90\nM71\nG93X000000Y000000\nG05\nT01\nX40500Y6270\nY3730\n"
                   "M30\n",
                   {{40.5, 6.27}, {40.5, 3.73}}},
        HeaderCase{"M72InTheBody",
                   "G90\nM72\nM48\nT5C0.028\n%\nT5\nX69724Y10689\nX43740\nM30\n",
                   {{6.9724 * kInch, 1.0689 * kInch}, {4.374 * kInch, 1.0689 * kInch}}},
        HeaderCase{"Incremental",
                   "M48\nMETRIC\nT1C1.0\n%\nG91\nT1\nX1.0Y2.0\nX1.5\nG90\nX0.0Y0.0\nM30\n",
                   {{1.0, 2.0}, {2.5, 2.0}, {0.0, 0.0}}}),
    [](const testing::TestParamInfo<HeaderCase>& c) { return std::string(c.param.name); });

TEST(DrillHeaderTest, AFileThatDeclaresNothingIsLeftToTheOldReading) {
  for (const char* text : {"M48\nT01C0.8\n%\nT01\nX012500Y006250\nM30\n", "T01\r\nX1Y1\r\n",
                           "IN;SP1;PU;PA100,200;PD;PU;SP0;\r\n", ""}) {
    EXPECT_FALSE(readText(text).declared) << text;
  }
}

TEST(DrillHeaderTest, DrillSizesAmongTheHolesAreADeclaration) {
  // No header at all: the drills are defined where they are selected, in inch.
  const DrillFile drill =
      readText("%\nT1C0.028F200S100\nX002250Y002300\nT2C0.034F200S100\nX010000Y002200\nM30\n");
  EXPECT_TRUE(drill.declared);
  ASSERT_EQ(drill.tools.size(), 2u);
  EXPECT_NEAR(*drill.tools[0].diameterMm, 0.028 * kInch, 1e-9);
  EXPECT_NEAR(*drill.tools[1].diameterMm, 0.034 * kInch, 1e-9);
  ASSERT_EQ(drill.holes.size(), 2u);
  EXPECT_NEAR(drill.holes[0].x, 0.225 * kInch, 1e-9);
  EXPECT_EQ(drill.holes[1].tool, 1);
}

TEST(DrillHeaderTest, SlotsAreCountedAndNotDrilled) {
  const DrillFile drill = readText(
      "M48\nMETRIC\nT1C0.800\nT2C1.000\n%\nG90\nG05\nT1\nX10.0Y10.0\n"
      // Routed slots as KiCad writes them, then one G85 slot.
      "T2\nG00X20.0Y10.0\nM15\nG01X22.0Y10.0\nM16\nG05\nG00X30.0Y10.0\nM15\nG01X30.0Y14.0\n"
      "M16\nG05\nX40.0Y10.0G85X42.0Y10.0\nX50.0Y5.0\nM30\n");
  EXPECT_EQ(drill.routedSlots, 3);
  ASSERT_EQ(drill.holes.size(), 2u);
  EXPECT_EQ(drill.holes[0].x, 10.0);
  EXPECT_EQ(drill.holes[1].x, 50.0);
  EXPECT_EQ(drill.holes[1].y, 5.0);
}

}  // namespace
}  // namespace talvoren
