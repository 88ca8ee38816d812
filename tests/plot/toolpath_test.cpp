#include "plot/toolpath.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "support/job_entries.h"

namespace talvoren {
namespace {

using test::bufferOf;

void expectLine(const PathLine& line, PathPoint from, PathPoint to) {
  EXPECT_DOUBLE_EQ(line.from.x, from.x);
  EXPECT_DOUBLE_EQ(line.from.y, from.y);
  EXPECT_DOUBLE_EQ(line.to.x, to.x);
  EXPECT_DOUBLE_EQ(line.to.y, to.y);
}

TEST(ToolpathTest, PenUpMovesAreTravelFromMachineZeroAndPenDownMovesAreCuts) {
  // Factors 30: plot point (300, 600) is pixel (10, 20), shown at its centre.
  const Toolpath path =
      buildToolpath(bufferOf({"SP1;", "PU;", "DS Werkzeug;", "WK;", "PA300,600;", "PD;",
                              "PA600,600;", "PA600,900;", "PU;", "PA900,0;", "SP0;"}),
                    ConvertSettings{});
  ASSERT_EQ(path.travels.size(), 2u);
  expectLine(path.travels[0], {0.5, 0.5}, {10.5, 20.5});
  expectLine(path.travels[1], {20.5, 30.5}, {30.5, 0.5});
  ASSERT_EQ(path.cuts.size(), 2u);
  expectLine(path.cuts[0], {10.5, 20.5}, {20.5, 20.5});
  expectLine(path.cuts[1], {20.5, 20.5}, {20.5, 30.5});
  EXPECT_TRUE(path.drills.empty());
}

TEST(ToolpathTest, DrillGroupsAreTheirPointsAndEachFactorScalesItsOwnAxis) {
  ConvertSettings settings;
  settings.BmpXFaktor = 10;
  settings.BmpYFaktor = 40;
  const Toolpath path =
      buildToolpath(bufferOf({"PU;", "PA100,400;", "PD;", "PU;", "PA250,800;", "PD;", "PU;",
                              // A move with the pen down after it is a line, not a hole.
                              "PA300,400;", "PD;", "PA300,800;", "PU;"}),
                    settings);
  ASSERT_EQ(path.drills.size(), 2u);
  EXPECT_DOUBLE_EQ(path.drills[0].x, 10.5);
  EXPECT_DOUBLE_EQ(path.drills[0].y, 10.5);
  EXPECT_DOUBLE_EQ(path.drills[1].x, 25.5);
  EXPECT_DOUBLE_EQ(path.drills[1].y, 20.5);
  ASSERT_EQ(path.cuts.size(), 1u);
  expectLine(path.cuts[0], {30.5, 10.5}, {30.5, 20.5});
}

TEST(ToolpathTest, AFactorOfZeroOrAnEmptyJobGivesNothingToDraw) {
  ConvertSettings zero;
  zero.BmpYFaktor = 0;
  const Toolpath none = buildToolpath(bufferOf({"PU;", "PA300,600;", "PD;", "PA0,0;"}), zero);
  EXPECT_TRUE(none.cuts.empty() && none.travels.empty() && none.drills.empty());
  const Toolpath empty = buildToolpath(bufferOf({}), ConvertSettings{});
  EXPECT_TRUE(empty.cuts.empty() && empty.travels.empty() && empty.drills.empty());
}

}  // namespace
}  // namespace talvoren
