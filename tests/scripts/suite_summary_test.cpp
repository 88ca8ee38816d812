// test.sh's closing line, made from the closing lines CTest prints for each suite.

#include <gtest/gtest.h>

#include <string>

#include "support/test_paths.h"

namespace talvoren {
namespace {

std::string summaryOf(const std::string& ctestLines) {
  const test::CommandResult result =
      test::runCommand("printf %s " + test::shellQuote(ctestLines) + " | " +
                       test::shellQuote(test::sourceDir() + "/scripts/suite_summary.sh"));
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

// A failing suite must show its failures: reading a word of the line as the count once made every
// failing run end on "0 failed".
TEST(SuiteSummaryTest, AddsTheSuitesAndCountsTheFailedTests) {
  struct Case {
    const char* ctestLines;
    const char* summary;
  };
  const Case cases[] = {
      {"100% tests passed, 0 tests failed out of 684\n", "test.sh: 684 passed, 0 failed\n"},
      {"95% tests passed, 3 tests failed out of 60\n", "test.sh: 57 passed, 3 failed\n"},
      {"100% tests passed, 0 tests failed out of 684\n"
       "99% tests passed, 1 tests failed out of 684\n",
       "test.sh: 1367 passed, 1 failed\n"},
      {"0% tests passed, 12 tests failed out of 12\n", "test.sh: 0 passed, 12 failed\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(summaryOf(c.ctestLines), c.summary) << c.ctestLines;
}

}  // namespace
}  // namespace talvoren
