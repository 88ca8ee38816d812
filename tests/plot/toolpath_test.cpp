/*
 * Checks how a finished job is turned into lines and points for drawing. buildToolpath walks the
 * entries in order while following the pen state and the last position, and sorts what it finds
 * into travels, cuts and drills. Plot coordinates are divided by the factor of their axis and
 * shifted by half a pixel, so that everything is shown at pixel centres.
 */
#include "plot/toolpath.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "support/job_entries.h"

namespace talvoren {
namespace {

using test::bufferOf;

// The ends are compared in order, so a line drawn in the opposite direction fails.
void expectLine(const PathLine& line, PixelPosition from, PixelPosition to) {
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
                    JobScale(30, 30));
  ASSERT_EQ(path.travels.size(), 2u);
  expectLine(path.travels[0], {0.5, 0.5}, {10.5, 20.5});
  // The pen goes up at (600, 900), pixel (20, 30), so the last move leaves from there although a
  // cut ended at that point.
  expectLine(path.travels[1], {20.5, 30.5}, {30.5, 0.5});
  ASSERT_EQ(path.cuts.size(), 2u);
  expectLine(path.cuts[0], {10.5, 20.5}, {20.5, 20.5});
  expectLine(path.cuts[1], {20.5, 20.5}, {20.5, 30.5});
  EXPECT_TRUE(path.drills.empty());
}

TEST(ToolpathTest, DrillGroupsAreTheirPointsAndEachFactorScalesItsOwnAxis) {
  const Toolpath path =
      buildToolpath(bufferOf({"PU;", "PA100,400;", "PD;", "PU;", "PA250,800;", "PD;", "PU;",
                              // A move with the pen down after it is a line, not a hole.
                              "PA300,400;", "PD;", "PA300,800;", "PU;"}),
                    JobScale(10, 40));
  // 100 / 10 and 400 / 40 both give pixel 10, hence 10.5 on both axes; 250 / 10 is 25 and 800 / 40
  // is 20. A swapped pair of factors would show here.
  ASSERT_EQ(path.drills.size(), 2u);
  EXPECT_DOUBLE_EQ(path.drills[0].x, 10.5);
  EXPECT_DOUBLE_EQ(path.drills[0].y, 10.5);
  EXPECT_DOUBLE_EQ(path.drills[1].x, 25.5);
  EXPECT_DOUBLE_EQ(path.drills[1].y, 20.5);
  ASSERT_EQ(path.cuts.size(), 1u);
  expectLine(path.cuts[0], {30.5, 10.5}, {30.5, 20.5});
}

// A zero factor on one axis is enough to leave all three lists empty, even though the job holds
// readable moves.
TEST(ToolpathTest, AFactorOfZeroOrAnEmptyJobGivesNothingToDraw) {
  const Toolpath none =
      buildToolpath(bufferOf({"PU;", "PA300,600;", "PD;", "PA0,0;"}), JobScale(30, 0));
  EXPECT_TRUE(none.cuts.empty() && none.travels.empty() && none.drills.empty());
  const Toolpath empty = buildToolpath(bufferOf({}), JobScale(30, 30));
  EXPECT_TRUE(empty.cuts.empty() && empty.travels.empty() && empty.drills.empty());
}

TEST(ToolpathTest, AcrossAnEntryThatCannotBeReadTheToolTravelsAndThenCutsOn) {
  const Toolpath path = buildToolpath(bufferOf({"PU;", "PA0,0;", "PD;", "PA3000,0;", "PA3000,3000;",
                                                "PA12a,3000;", "PA0,0;", "PA0,300;", "PU;"}),
                                      JobScale(30, 30));
  // "PA12a,3000;" yields no point, so no cut leads to it or away from it.
  ASSERT_EQ(path.cuts.size(), 3u);
  expectLine(path.cuts[0], {0.5, 0.5}, {100.5, 0.5});
  expectLine(path.cuts[1], {100.5, 0.5}, {100.5, 100.5});
  expectLine(path.cuts[2], {0.5, 0.5}, {0.5, 10.5});
  // The first "PA0,0;" starts at machine zero and has no length, so it adds no travel. The only
  // travel joins the last readable point before the gap to the first one behind it, although the
  // pen is down.
  ASSERT_EQ(path.travels.size(), 1u);
  expectLine(path.travels[0], {100.5, 100.5}, {0.5, 0.5});
}

}  // namespace
}  // namespace talvoren
