// The scans mark their cuts with horizontal lines on the picture's drawing surface; a line along
// the pen's row sets exactly the pixels a step-by-step line sets, clipped to the picture.

#include <gtest/gtest.h>

#include "platform/picture.h"

namespace talvoren {
namespace {

// What a step-by-step line from (from, y) to (to, y) leaves: every pixel but the end point.
Picture steppedLine(int from, int to, int y, Color color) {
  Picture picture(8, 4, PixelFormat::Bits4);
  const int step = from < to ? 1 : -1;
  for (int x = from; x != to; x += step)
    picture.setPixel(x, y, color);
  return picture;
}

TEST(MarkingTest, ALineAlongThePensRowSetsWhatAStepByStepLineSets) {
  for (int y : {-1, 0, 3, 4}) {
    for (int from = -3; from <= 11; ++from) {
      for (int to = -3; to <= 11; ++to) {
        SCOPED_TRACE(testing::Message() << "y " << y << " from " << from << " to " << to);
        Picture picture(8, 4, PixelFormat::Bits4);
        picture.tools().penColor = 0x0000FE;  // matched to the palette's red, like any write
        picture.moveTo(from, y);
        picture.lineTo(to, y);
        ASSERT_EQ(picture.colors(), steppedLine(from, to, y, 0x0000FE).colors());
        ASSERT_EQ(picture.tools().penPos, (PixelPoint{to, y}));
      }
    }
  }
}

TEST(MarkingTest, AMarkedRowIsReportedForRepainting) {
  Picture picture(8, 4);
  picture.takeDirtyRows();
  picture.moveTo(6, 2);
  picture.lineTo(1, 2);
  const RowRange dirty = picture.takeDirtyRows();
  EXPECT_EQ(dirty.top, 2);
  EXPECT_EQ(dirty.bottom, 3);
}

}  // namespace
}  // namespace talvoren
