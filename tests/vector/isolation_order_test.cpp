// The order the isolation's cuts are milled in: nearest first, rings entered where the tool is,
// and cuts joined with the tool down only through pixels the rule allows and only where that is
// quicker than a lift.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vector/isolation_order.h"

namespace talvoren {
namespace {

using Path = std::vector<PixelPoint>;

constexpr int kSide = 100;

// A square ring of side s from (x, y), clockwise in the picture, closed.
Path square(int x, int y, int s) {
  return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
}

// A field without copper: every pixel may be crossed.
DistanceField openField() {
  return DistanceField{kSide, kSide,
                       std::vector<std::uint32_t>(kSide * kSide, DistanceField::kFar)};
}

// Copper along column x from row y0 to row y1 (inclusive).
void wall(DistanceField& field, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    field.squared[static_cast<std::size_t>(y * kSide + x)] = 0;
}

// Cutting costs 1 s a mm, travel nothing, a lift 300 s: any step up to 300 mm (at a pixel a
// mm) is quicker cut.
constexpr StepCosts kCheapSteps{1, 0, 300};

StepRule ruleFor(const DistanceField& field, StepCosts costs = kCheapSteps) {
  return StepRule{field, 1, costs, 1};
}

// The same closed ring, maybe started elsewhere: the same points in the same cyclic order.
bool sameRing(const Path& a, const Path& b) {
  if (a.size() != b.size() || a.front() != a.back() || b.front() != b.back()) return false;
  const Path ring(a.begin(), a.end() - 1);
  for (std::size_t shift = 0; shift < ring.size(); ++shift) {
    bool same = true;
    for (std::size_t i = 0; i < ring.size() && same; ++i)
      same = ring[(i + shift) % ring.size()] == b[i];
    if (same) return true;
  }
  return false;
}

// True when every point of every line of the path lies in a pixel the field lets the tool cross,
// sampled at a fiftieth of a pixel.
bool keepsToClearPixels(const Path& path, const DistanceField& field) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    const double dx = path[i].x - path[i - 1].x;
    const double dy = path[i].y - path[i - 1].y;
    const int samples = static_cast<int>(50 * std::max(std::abs(dx), std::abs(dy))) + 1;
    for (int k = 0; k <= samples; ++k) {
      const double t = static_cast<double>(k) / samples;
      for (const double ex : {-1e-9, 1e-9})
        for (const double ey : {-1e-9, 1e-9}) {
          const int x = static_cast<int>(std::floor(path[i - 1].x + t * dx + 0.5 + ex));
          const int y = static_cast<int>(std::floor(path[i - 1].y + t * dy + 0.5 + ey));
          if (field.at(x, y) < 1) return false;
        }
    }
  }
  return true;
}

TEST(IsolationOrderTest, WithoutARuleTheNearestComesNextAndRingsAreEnteredWhereTheToolIs) {
  const Path far = square(60, 60, 10);
  const Path near = square(10, 10, 10);
  const Path open = {{40, 5}, {45, 5}, {80, 40}};
  const std::vector<Path> paths = millingOrder({far, open, near}, {0, 0}, kSide, kSide, {});
  ASSERT_EQ(paths.size(), 3u);
  // From the origin the nearest ring's nearest corner, (10, 10); back there after the ring, the
  // open cut's start (40, 5) is nearer than any corner of the far ring.
  EXPECT_EQ(paths[0], near);
  EXPECT_EQ(paths[1], open);
  // From (80, 40) the far ring's corner (70, 60) is nearest: the ring starts there.
  EXPECT_EQ(paths[2].front(), (PixelPoint{70, 60}));
  EXPECT_TRUE(sameRing(paths[2], far));
}

TEST(IsolationOrderTest, AnOpenCutKeepsItsDirectionEvenWhenItsEndIsNearer) {
  const Path open = {{90, 90}, {5, 5}};
  const std::vector<Path> paths = millingOrder({open}, {0, 0}, kSide, kSide, {});
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0], open);
}

// Two rings side by side in open board, and the same with copper between them: across the open
// board, round the end of a wall and over no wall at all the tool stays down; the lines it cuts
// keep to the pixels the rule allows.
struct JoinCase {
  const char* name;
  int wallFrom;  // the wall down column 30, from this row to the last; past the last: none
  std::size_t paths;
};

class IsolationJoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(IsolationJoinTest, JoinsOnlyThroughPixelsTheToolMayCross) {
  DistanceField field = openField();
  if (GetParam().wallFrom < kSide) wall(field, 30, GetParam().wallFrom, kSide - 1);
  const Path left = square(10, 40, 10);
  const Path right = square(50, 40, 10);
  const std::vector<Path> paths = millingOrder({left, right}, {0, 0}, kSide, kSide, ruleFor(field));
  ASSERT_EQ(paths.size(), GetParam().paths);
  for (const Path& path : paths)
    EXPECT_TRUE(keepsToClearPixels(path, field));
  // Both rings are milled whole, in their own direction.
  const std::vector<Path> expected = {left, right};
  std::size_t found = 0;
  for (const Path& ring : expected)
    for (const Path& path : paths)
      for (std::size_t i = 0; i + ring.size() <= path.size(); ++i)
        if (sameRing(Path(path.begin() + static_cast<long>(i),
                          path.begin() + static_cast<long>(i + ring.size())),
                     ring)) {
          ++found;
          i = path.size();
        }
  EXPECT_EQ(found, 2u);
}

INSTANTIATE_TEST_SUITE_P(Walls, IsolationJoinTest,
                         testing::Values(JoinCase{"OpenBoard", kSide, 1},
                                         JoinCase{"WallWithAWayRoundAtTheTop", 5, 1},
                                         JoinCase{"WallFromTopToBottom", 0, 2}),
                         [](const testing::TestParamInfo<JoinCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(IsolationOrderTest, AStepSlowerThanALiftIsNotCut) {
  const DistanceField field = openField();
  const Path left = square(10, 40, 10);
  const Path right = square(50, 40, 10);
  // Cutting 1 s a mm, a lift 5 s: the 30 px between the rings are quicker in the air.
  const std::vector<Path> lifted =
      millingOrder({left, right}, {0, 0}, kSide, kSide, ruleFor(field, StepCosts{1, 0, 5}));
  EXPECT_EQ(lifted.size(), 2u);
  // A lift of 50 s: the step is cut.
  const std::vector<Path> joined =
      millingOrder({left, right}, {0, 0}, kSide, kSide, ruleFor(field, StepCosts{1, 0, 50}));
  EXPECT_EQ(joined.size(), 1u);
}

}  // namespace
}  // namespace talvoren
