#include "plot/design_frame.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

// A garbled drill file once gave a coordinate of 1.5e18 mm, whose plot units no integer holds.
TEST(DesignFrameTest, PlotUnitsOfADesignPointAndOfOnePastAnyMachine) {
  const DesignFrame frame{10.0, 50.0};
  EXPECT_EQ(plotXOf(frame, 20.0), 394);  // 10 mm: 393.9 units
  EXPECT_EQ(plotYOf(frame, 40.0), 394);
  EXPECT_EQ(plotXOf(frame, 1.5e18), 1'000'000'000'000'000);
  EXPECT_EQ(plotYOf(frame, 1.5e18), -1'000'000'000'000'000);
}

}  // namespace
}  // namespace talvoren
