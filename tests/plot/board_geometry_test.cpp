#include "plot/board_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace talvoren {
namespace {

const DesignBox kBox{10, 20, 50, 40};

TEST(BoardGeometryTest, EachZeroRuleNamesItsPointOfTheBox) {
  EXPECT_EQ(zeroOf(kBox, BoardZero::LowerLeft).x, 10);
  EXPECT_EQ(zeroOf(kBox, BoardZero::LowerLeft).y, 20);
  EXPECT_EQ(zeroOf(kBox, BoardZero::UpperLeft).y, 40);
  EXPECT_EQ(zeroOf(kBox, BoardZero::Centre).x, 30);
  EXPECT_EQ(zeroOf(kBox, BoardZero::Centre).y, 30);
}

// Turned over about x = a, the board's lower-right corner comes to lie lower left; about y = b,
// its upper-left one does. The back's zero is the rule's point of the turned box.
TEST(BoardGeometryTest, TheBacksZeroIsTheRulesCornerOfTheTurnedBoard) {
  struct Case {
    BoardZero zero;
    MirrorLine mirror;
    DesignPoint onBoard;  // the point of the board that becomes the back's zero
    MmPoint shift;        // the back's zero from the front's, after the turn
  };
  const Case cases[] = {
      {BoardZero::LowerLeft, {MirrorLine::Direction::Vertical, 30}, {50, 20}, {0, 0}},
      {BoardZero::UpperLeft, {MirrorLine::Direction::Vertical, 30}, {50, 40}, {0, 0}},
      {BoardZero::LowerLeft, {MirrorLine::Direction::Horizontal, 30}, {10, 40}, {0, 0}},
      {BoardZero::Centre, {MirrorLine::Direction::Vertical, 30}, {30, 30}, {0, 0}},
      // A line 5 mm right of the middle moves the turned board 10 mm to the right.
      {BoardZero::LowerLeft, {MirrorLine::Direction::Vertical, 35}, {50, 20}, {10, 0}},
  };
  for (const Case& c : cases) {
    const BoardGeometry g{kBox, c.zero, c.mirror};
    EXPECT_DOUBLE_EQ(g.backZeroOnBoard().x, c.onBoard.x);
    EXPECT_DOUBLE_EQ(g.backZeroOnBoard().y, c.onBoard.y);
    EXPECT_DOUBLE_EQ(g.backZeroFromFrontZero().x, c.shift.x);
    EXPECT_DOUBLE_EQ(g.backZeroFromFrontZero().y, c.shift.y);
  }
}

// The centre of pixel (px, py) of a grid, worked out from its corner.
DesignPoint centreOf(const PictureGrid& g, int px, int py) {
  return {g.corner.x + (px + 0.5) / g.pixelsPerMm, g.corner.y - (py + 0.5) / g.pixelsPerMm};
}

TEST(BoardGeometryTest, AGridHasAPixelCentredOnItsAnchorAndCoversTheBox) {
  const double perMm = 39.39;
  const DesignPoint anchor{12.345, 21.5};
  const PictureGrid g = gridThrough(anchor, kBox.grownBy(2), perMm);
  const DesignPoint c = centreOf(g, g.anchor.x, g.anchor.y);
  EXPECT_NEAR(c.x, anchor.x, 1e-9);
  EXPECT_NEAR(c.y, anchor.y, 1e-9);
  // The outer pixels reach past the box, by less than a pixel.
  EXPECT_LE(g.corner.x, 8);
  EXPECT_GT(g.corner.x, 8 - 1 / perMm);
  EXPECT_GE(g.corner.y, 42);
  EXPECT_LT(g.corner.y, 42 + 1 / perMm);
  EXPECT_GE(g.corner.x + g.width / perMm, 52);
  EXPECT_LT(g.corner.x + g.width / perMm, 52 + 1 / perMm);
  EXPECT_LE(g.corner.y - g.height / perMm, 18);
  // The frame puts the centre of pixel (0, 0) at plot (0, 0).
  EXPECT_NEAR(g.frame().x0, centreOf(g, 0, 0).x, 1e-9);
  EXPECT_NEAR(g.frame().y0, centreOf(g, 0, 0).y, 1e-9);
}

// Each pixel of the turned picture holds the pixel of the same place turned over.
TEST(BoardGeometryTest, TheTurnedGridPutsEveryPixelWhereTheTurnTakesItsCentre) {
  for (const MirrorLine line : {MirrorLine{MirrorLine::Direction::Vertical, 31.7},
                                MirrorLine{MirrorLine::Direction::Horizontal, 24.2}}) {
    const PictureGrid g = gridThrough({11, 22}, kBox, 10);
    const PictureGrid t = turnedOver(g, line);
    const bool vertical = line.direction == MirrorLine::Direction::Vertical;
    for (const auto& [px, py] : {std::pair{0, 0}, {g.width - 1, 3}, {7, g.height - 1}}) {
      const DesignPoint turned = line.mirrored(centreOf(g, px, py));
      const DesignPoint there =
          vertical ? centreOf(t, g.width - 1 - px, py) : centreOf(t, px, g.height - 1 - py);
      EXPECT_NEAR(there.x, turned.x, 1e-9);
      EXPECT_NEAR(there.y, turned.y, 1e-9);
    }
    const DesignPoint anchor = centreOf(t, t.anchor.x, t.anchor.y);
    EXPECT_NEAR(anchor.x, line.mirrored(DesignPoint{11, 22}).x, 1e-9);
    EXPECT_NEAR(anchor.y, line.mirrored(DesignPoint{11, 22}).y, 1e-9);
  }
}

TEST(BoardGeometryTest, AlignmentHolesLieOnTheLineOutsideTheBoxAndTurnIntoThemselves) {
  for (const MirrorLine line : {MirrorLine{MirrorLine::Direction::Vertical, 30},
                                MirrorLine{MirrorLine::Direction::Horizontal, 30}}) {
    for (const int count : {2, 4}) {
      const AlignmentHoles holes{count, 3, 5};
      const std::vector<DesignPoint> centres = alignmentHoleCentres(kBox, line, holes);
      ASSERT_EQ(centres.size(), static_cast<std::size_t>(count));
      std::vector<double> beyond;  // each hole's edge beyond the box
      for (const DesignPoint& c : centres) {
        const DesignPoint t = line.mirrored(c);
        EXPECT_DOUBLE_EQ(t.x, c.x);
        EXPECT_DOUBLE_EQ(t.y, c.y);
        const double out = line.direction == MirrorLine::Direction::Vertical
                               ? std::max(c.y - kBox.maxY, kBox.minY - c.y)
                               : std::max(c.x - kBox.maxX, kBox.minX - c.x);
        beyond.push_back(out - 1.5);
      }
      std::sort(beyond.begin(), beyond.end());
      EXPECT_DOUBLE_EQ(beyond.front(), 5);
      EXPECT_DOUBLE_EQ(beyond[1], 5);  // one at each end
      if (count == 4) {
        EXPECT_DOUBLE_EQ(beyond.back(), 5 + 3 + 5);
      }
    }
  }
}

}  // namespace
}  // namespace talvoren
