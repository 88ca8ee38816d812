#include "plot/job_scale.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

// 3939 plot units are 100 mm unless MM_PRO_EINHEIT says otherwise.
TEST(JobScaleTest, MillimetresOfPlotUnitsAtTheDefaultAndAtAnotherUnit) {
  const JobScale scale;
  EXPECT_DOUBLE_EQ(scale.mmOf(3939), 100.0);
  EXPECT_EQ(scale.unitsOf(100.0), 3939);
  EXPECT_EQ(scale.unitsOf(0.5 / 39.39), 0);  // half a unit: halves go to even
  const JobScale hpgl(1, 1, 0.025);
  EXPECT_DOUBLE_EQ(hpgl.mmOf(PlotPoint{400, -40}).x, 10.0);
  EXPECT_DOUBLE_EQ(hpgl.mmOf(PlotPoint{400, -40}).y, -1.0);
  EXPECT_EQ(hpgl.unitsOf(2.5), 100);
}

TEST(JobScaleTest, PixelsOfTheFactorsAndTheirMillimetres) {
  const JobScale scale(2, 3);
  EXPECT_EQ(scale.plotOf(PixelPoint{10, 20}), (PlotPoint{20, 60}));
  EXPECT_EQ(scale.pixelOf({20, 60}), (PixelPoint{10, 20}));
  EXPECT_FALSE(scale.pixelOf({21, 60}));  // between two pixels
  EXPECT_EQ(scale.nearestPixel({21, 61}), (PixelPoint{10, 20}));
  EXPECT_EQ(scale.nearestPixel({23, 60}), (PixelPoint{12, 20}));  // 11.5: halves to even
  EXPECT_DOUBLE_EQ(scale.positionOf({21, 60}).x, 11.0);
  EXPECT_DOUBLE_EQ(scale.positionOf({21, 60}).y, 20.5);
  // Factor 1 at 39.39 units a millimetre is 1000.5 dpi.
  EXPECT_DOUBLE_EQ(JobScale(1, 1).pixelsPerMmX(), 39.39);
  EXPECT_DOUBLE_EQ(JobScale(30, 30).pixelsOf(Millimetres{0.2}), 0.2 * 39.39 / 30);
  EXPECT_DOUBLE_EQ(scale.pixelsPerMmY(), 39.39 / 3);
}

TEST(JobScaleTest, APixelFarOffIsDrawnWithinReach) {
  const JobScale scale(1, 1);
  EXPECT_EQ(scale.nearestPixel({-999'999'999'999, 999'999'999'999}),
            (PixelPoint{-100'000'000, 100'000'000}));
  EXPECT_EQ(scale.plotOf(2'000'000'000LL, 0), (PlotPoint{2'000'000'000, 0}));
}

}  // namespace
}  // namespace talvoren
