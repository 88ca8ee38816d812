/*
 * Checks how a table of text entries finds the end of its job and how its fill level is shown as a
 * percentage. The buffer tests write entries through test::setEntry and read them back by index;
 * the job ends at the first entry that is exactly "ENDE". The later tests cover the percentage
 * text and the rounding helpers, where halves go to the even neighbour for percentages and away
 * from zero in roundHalfAway.
 */
#include "plot/plot_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/rounding.h"
#include "plot/buffer_usage.h"
#include "support/job_entries.h"

namespace talvoren {
namespace {

TEST(PlotBufferTest, StartsEmptyWithTheEndMarkerInEntryZero) {
  PlotBuffer buffer;
  EXPECT_EQ(test::entryText(buffer, 0), "ENDE");
  EXPECT_EQ(buffer.endIndex(), 0u);
  // The table has one slot more than the capacity, so a job that uses all 50000 entries still has
  // room for its marker.
  EXPECT_EQ(buffer.capacity(), 50000u);
  EXPECT_EQ(buffer.tableSize(), 50001u);
}

TEST(PlotBufferTest, OnlyTheExactTextEndsTheJob) {
  PlotBuffer buffer;
  test::setEntry(buffer, 0, "ENDE;");
  test::setEntry(buffer, 1, "ende");
  test::setEntry(buffer, 2, "ENDEX");
  test::setEntry(buffer, 3, "ENDE");
  EXPECT_EQ(buffer.endIndex(), 3u);
}

TEST(PlotBufferTest, KeepsTheFirstFortyCharactersOfALongerText) {
  PlotBuffer buffer;
  // 2 + 38 + 1 = 41 characters, so the one that is dropped is the closing ';'.
  const std::string text41 = "DS" + std::string(38, 'a') + ";";
  test::setEntry(buffer, 0, text41);
  EXPECT_EQ(test::entryText(buffer, 0), text41.substr(0, 40));
  test::setEntry(buffer, 1, std::string(40, 'b'));
  EXPECT_EQ(test::entryText(buffer, 1).size(), 40u);
}

TEST(PlotBufferTest, WritesOutsideTheTableAreIgnoredAndReadsGiveTheEnd) {
  PlotBuffer buffer;
  // Valid indices run from 0 to 50000, so 50001 is the first one outside.
  test::setEntry(buffer, 50001, "PU;");
  EXPECT_EQ(test::entryText(buffer, 50001), "ENDE");
  EXPECT_TRUE(buffer.isEnd(1000000));
}

TEST(PlotBufferTest, AFullTableWithoutMarkerEndsAtItsSize) {
  PlotBuffer buffer;
  for (std::size_t i = 0; i < buffer.tableSize(); ++i)
    test::setEntry(buffer, i, "PU;");
  // With no marker to stop at, the result is one past the last valid index and names no entry.
  EXPECT_EQ(buffer.endIndex(), buffer.tableSize());
}

struct UsageCase {
  std::size_t n;
  std::size_t capacity;
  const char* text;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.n << " of " << c.capacity;
}

class BufferUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(BufferUsageTest, RoundsHalvesToEven) {
  EXPECT_EQ(bufferUsageText(GetParam().n, GetParam().capacity), GetParam().text);
}

// 250 of 50000 is exactly 0.5 % and goes to 0, while 251 is just over and goes to 1. 750 is 1.5 %
// and goes up to 2; 1250 is 2.5 % and goes down to 2.
INSTANTIATE_TEST_SUITE_P(
    UsageTable, BufferUsageTest,
    testing::Values(UsageCase{0, 50000, "0 %"}, UsageCase{250, 50000, "0 %"},
                    UsageCase{251, 50000, "1 %"}, UsageCase{750, 50000, "2 %"},
                    UsageCase{1000, 50000, "2 %"}, UsageCase{1250, 50000, "2 %"},
                    UsageCase{1750, 50000, "4 %"}, UsageCase{25000, 50000, "50 %"},
                    UsageCase{50000, 50000, "100 %"}, UsageCase{125000, 250000, "50 %"},
                    UsageCase{1250, 250000, "0 %"}, UsageCase{3750, 250000, "2 %"}));

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(roundHalfEven(1.5), 2);
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(-0.5), 0);
  EXPECT_EQ(roundHalfEven(-1.5), -2);
  EXPECT_EQ(roundHalfEven(2.4999), 2);
  EXPECT_EQ(percentHalfEven(1, 200), 0);
  EXPECT_EQ(percentHalfEven(3, 200), 2);
  EXPECT_EQ(percentHalfEven(-3, 200), -2);
}

TEST(RoundingTest, HalvesAwayFromZeroAsTheLibraryRounds) {
  // Halves of both signs, their neighbours a unit in the last place off, and large values.
  std::vector<double> values;
  // 0.49999999999999994 is the double just below 0.5. Adding 0.5 to it gives exactly 1.0, so
  // rounding by floor(v + 0.5) would return 1 where lround returns 0.
  for (const double v :
       {0.0, 0.5, 1.5, 2.5, 7.5, 0.49999999999999994, 1e9 + 0.5, 4503599627370495.5})
    for (const double sign : {1.0, -1.0})
      for (const double w :
           {sign * v, std::nextafter(sign * v, 0.0), std::nextafter(sign * v, 1e300 * sign)})
        values.push_back(w);
  for (const double v : values)
    EXPECT_EQ(roundHalfAway(v), std::lround(v)) << v;
}

}  // namespace
}  // namespace talvoren
