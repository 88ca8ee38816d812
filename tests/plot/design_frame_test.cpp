#include "plot/design_frame.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

// A garbled drill file once gave a coordinate of 1.5e18 mm, whose plot units no integer holds.
TEST(DesignFrameTest, PlotUnitsOfADesignPointAndOfOnePastAnyMachine) {
  const DesignFrame frame{10.0, 50.0};
  const JobScale scale;
  EXPECT_EQ(plotOf(frame, scale, 20.0, 40.0), (PlotPoint{394, 394}));  // 10 mm: 393.9 units
  EXPECT_EQ(plotOf(frame, scale, 1.5e18, 1.5e18), (PlotPoint{999'999'999'999, -999'999'999'999}));
  // At 40 units a millimetre 10 mm are 400 units.
  EXPECT_EQ(plotOf(frame, JobScale(1, 1, 0.025), 20.0, 40.0), (PlotPoint{400, 400}));
}

}  // namespace
}  // namespace talvoren
