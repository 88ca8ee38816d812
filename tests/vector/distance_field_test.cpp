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

class DistanceFieldTest : public testing::TestWithParam<MaskCase> {};

TEST_P(DistanceFieldTest, EveryPixelHasTheDistanceOfItsNearestMarkedPixel) {
  const MaskCase& c = GetParam();
  std::mt19937 random(7);
  std::bernoulli_distribution marking(c.density);
  const std::size_t n = static_cast<std::size_t>(c.width * c.height);
  std::vector<std::uint8_t> marked(n);
  for (auto& m : marked)
    m = marking(random) ? 1 : 0;
  const DistanceField field = distanceToMarked(marked, c.width, c.height, c.reach);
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
        EXPECT_EQ(field.nearest[i], -1);
        continue;
      }
      ASSERT_EQ(field.squared[i], static_cast<float>(best)) << x << "," << y;
      // The pixel named nearest is marked and lies at that distance.
      const int j = field.nearest[i];
      ASSERT_GE(j, 0);
      ASSERT_EQ(marked[static_cast<std::size_t>(j)], 1);
      const int u = j % c.width;
      const int v = j / c.width;
      EXPECT_EQ((u - x) * (u - x) + (v - y) * (v - y), best) << x << "," << y;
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
