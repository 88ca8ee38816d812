// The distance transform against the plain search over every marked pixel.

#include "vector/distance_field.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace talvoren {
namespace {

struct MaskCase {
  const char* name;
  int width;
  int height;
  double density;  // the share of marked pixels
  double reach = std::numeric_limits<double>::infinity();
};

void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << c.name;
}

// The runs of marked pixels of each row, in row order.
std::vector<RegionRun> runsOf(const std::vector<std::uint8_t>& marked, int width, int height) {
  std::vector<RegionRun> runs;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (marked[static_cast<std::size_t>(y * width + x)] == 0) continue;
      if (!runs.empty() && runs.back().y == y && runs.back().x1 == x)
        ++runs.back().x1;
      else
        runs.push_back({y, x, x + 1, 0});
    }
  return runs;
}

class DistanceFieldTest : public testing::TestWithParam<MaskCase> {};

TEST_P(DistanceFieldTest, EveryPixelHasTheDistanceOfItsNearestMarkedPixel) {
  const MaskCase& c = GetParam();
  std::mt19937 random(7);
  std::bernoulli_distribution marking(c.density);
  const std::size_t n = static_cast<std::size_t>(c.width * c.height);
  std::vector<std::uint8_t> marked(n);
  for (auto& m : marked)
    m = marking(random) ? 1 : 0;
  const std::vector<RegionRun> runs = runsOf(marked, c.width, c.height);
  // What each visit saw: the nearest runs of every row, and the distances of its rows.
  std::vector<std::int32_t> nearest(n, -2);
  std::vector<std::uint32_t> seen(n, 0);
  std::vector<int> visits;
  const DistanceField field =
      distanceToRuns(runs, c.width, c.height, c.reach, [&](const FinishedRow& row) {
        visits.push_back(row.y);
        for (int d = -1; d <= 1; ++d) {
          const int y = row.y + d;
          ASSERT_EQ(row.nearestRun[d + 1] != nullptr, y >= 0 && y < c.height) << row.y;
          if (row.nearestRun[d + 1] == nullptr) continue;
          for (int x = 0; x < c.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * c.width + x);
            // A row's nearest runs are the same at each visit that shows them.
            if (nearest[i] != -2) {
              EXPECT_EQ(nearest[i], row.nearestRun[d + 1][x]) << x << "," << y;
            }
            nearest[i] = row.nearestRun[d + 1][x];
            seen[i] = row.field.squared[i];
          }
        }
      });
  // Every row once, from the top down, and what the visits saw is what came out.
  ASSERT_EQ(visits.size(), static_cast<std::size_t>(c.height));
  for (std::size_t k = 0; k < visits.size(); ++k)
    EXPECT_EQ(visits[k], static_cast<int>(k));
  EXPECT_EQ(seen, field.squared);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      long long best = -1;
      for (int v = 0; v < c.height; ++v)
        for (int u = 0; u < c.width; ++u)
          if (marked[static_cast<std::size_t>(v * c.width + u)] != 0) {
            const long long d = (u - x) * (u - x) + (v - y) * (v - y);
            if (best < 0 || d < best) best = d;
          }
      const std::size_t i = static_cast<std::size_t>(y * c.width + x);
      // Beyond reach only "farther than reach" is promised.
      if (best >= 0 && static_cast<double>(best) > c.reach * c.reach) {
        EXPECT_GT(field.squared[i], c.reach * c.reach) << x << "," << y;
        continue;
      }
      if (best < 0) {
        EXPECT_EQ(field.squared[i], DistanceField::kFar);
        EXPECT_EQ(nearest[i], -1);
        continue;
      }
      ASSERT_EQ(field.squared[i], static_cast<std::uint32_t>(best)) << x << "," << y;
      // The run named nearest holds a pixel at that distance.
      ASSERT_GE(nearest[i], 0);
      const RegionRun& run = runs[static_cast<std::size_t>(nearest[i])];
      long long nearestInRun = -1;
      for (int u = run.x0; u < run.x1; ++u) {
        const long long d = (u - x) * (u - x) + (run.y - y) * (run.y - y);
        if (nearestInRun < 0 || d < nearestInRun) nearestInRun = d;
      }
      EXPECT_EQ(nearestInRun, best) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, DistanceFieldTest,
    testing::Values(MaskCase{"Empty", 13, 9, 0}, MaskCase{"Full", 9, 13, 1},
                    MaskCase{"OnePerCent", 61, 47, 0.01}, MaskCase{"Sparse", 40, 30, 0.05},
                    MaskCase{"Dense", 37, 41, 0.5}, MaskCase{"OneRow", 50, 1, 0.1},
                    MaskCase{"OneColumn", 1, 50, 0.1},
                    MaskCase{"SparseWithinFive", 40, 30, 0.01, 5},
                    MaskCase{"DenseWithinOneAndAHalf", 37, 41, 0.3, 1.5}),
    [](const testing::TestParamInfo<MaskCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talvoren
