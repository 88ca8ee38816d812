/*
 * Checks the percentage worked out for a step and what showing a step passes to its host.
 */
#include "platform/progress.h"

#include <gtest/gtest.h>

#include "support/recording_host.h"

namespace talvoren {
namespace {

TEST(ProgressTest, PercentDoneRoundsHalvesToEvenAndCountsAnEmptyPassAsFinished) {
  struct Case {
    long long done;
    long long total;
    long long percent;
  };
  // 12.5 goes down to 12 but 37.5 up to 38. More than the total is not capped: 9 of 8 is 112.5, so
  // 112.
  const Case cases[] = {
      {0, 600, 0}, {1, 3, 33},  {2, 3, 67},  {1, 8, 12},  {3, 8, 38},   {5, 8, 62},
      {8, 8, 100}, {9, 8, 112}, {0, 0, 100}, {4, 0, 100}, {3, -1, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(percentDone({"", c.done, c.total}), c.percent) << c.done << " of " << c.total;
}

TEST(ProgressTest, AStepShowsItsTextAndHandsOnTheStepItself) {
  test::RecordingHost host;
  host.showStep({"Suche Bohrungen ", 1, 8}, "%");
  EXPECT_EQ(host.lines, std::vector<std::string>{"Mitteilung: Suche Bohrungen 12%"});
  // The host also gets the raw counts, not just the finished text.
  EXPECT_EQ(host.steps, (std::vector<test::RecordingHost::Step>{{"Suche Bohrungen ", 1, 8}}));
}

}  // namespace
}  // namespace talvoren
