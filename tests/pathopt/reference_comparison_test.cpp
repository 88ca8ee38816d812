// The optimiser's fast order against the plain rounds, on random jobs of a few thousand paths.

#include <gtest/gtest.h>

#include "pathopt/reordered_job.h"
#include "random_jobs.h"
#include "reference_rounds.h"

namespace talvoren {
namespace {

struct Shape {
  const char* name;
  test::RandomJobOptions options;
};

class ReferenceComparison : public testing::TestWithParam<Shape> {};

TEST_P(ReferenceComparison, SameOrderAsThePlainRounds) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    test::RandomJobOptions options = GetParam().options;
    options.seed = seed;
    const PlotBuffer job = test::randomJob(options);
    ASSERT_FALSE(job.isEnd(4));
    const std::string reference = test::referenceRounds(job);
    const std::string ours = reorderJob(job).text;
    ASSERT_EQ(ours.size(), reference.size()) << "seed " << seed;
    ASSERT_TRUE(ours == reference) << "seed " << seed;
  }
}

test::RandomJobOptions shape(std::size_t paths, bool clustered, std::int64_t extent,
                             int negative = 0, int unreadable = 0) {
  test::RandomJobOptions o;
  o.paths = paths;
  o.clustered = clustered;
  o.extent = extent;
  o.negativePercent = negative;
  o.unreadablePercent = unreadable;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ReferenceComparison,
    testing::Values(Shape{"Uniform", shape(3000, false, 24000)},
                    Shape{"Clustered", shape(3000, true, 24000)},
                    // Few distinct points: many equal rounded distances and starts at the
                    // current position, where the lowest index must win.
                    Shape{"CrowdedTies", shape(2500, false, 40)},
                    Shape{"ClusteredTies", shape(2500, true, 300)},
                    Shape{"NegativeAndUnreadable", shape(2500, false, 5000, 30, 3)},
                    // Starts beyond 268435455 are never taken by the rounds.
                    Shape{"Far", shape(1000, false, 2000000000, 10)}),
    [](const testing::TestParamInfo<Shape>& p) { return p.param.name; });

}  // namespace
}  // namespace talvoren
