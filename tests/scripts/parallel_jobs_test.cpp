// JOBS, the number of parallel jobs that test.sh, run.sh and the check scripts use.

#include <gtest/gtest.h>

#include <string>

#include "support/test_paths.h"

namespace talvoren {
namespace {

// The JOBS that scripts/common.sh leaves to the steps after it, set as given ("-" for unset).
test::CommandResult jobsAfterCommon(const std::string& given) {
  const std::string setting =
      given == "-" ? "unset JOBS; " : "JOBS=" + test::shellQuote(given) + "; ";
  return test::runCommand(
      "bash -c " + test::shellQuote(setting + "source " +
                                    test::shellQuote(test::sourceDir() + "/scripts/common.sh") +
                                    " && bash -c 'echo $JOBS'"));
}

TEST(ParallelJobsTest, JobsIsEveryCoreUnlessSetAndAWrongValueStopsTheScript) {
  // The cores this process may run on, as coreutils counts them (taskset lowers it).
  const std::string cores = test::runCommand("nproc").out;
  struct Case {
    const char* given;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"-", 0, cores}, {"", 0, cores}, {"1", 0, "1\n"}, {"4", 0, "4\n"},
      {"0", 2, ""},    {"-3", 2, ""},  {"zwei", 2, ""}, {"2 ", 2, ""},
  };
  for (const Case& c : cases) {
    const test::CommandResult r = jobsAfterCommon(c.given);
    EXPECT_EQ(r.status, c.status) << "JOBS=" << c.given << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << "JOBS=" << c.given;
    if (c.status != 0) {
      EXPECT_NE(r.err.find("JOBS muss eine ganze Zahl ab 1 sein"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace talvoren
