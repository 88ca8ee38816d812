// What we write, read by other programs; what other programs ship, read by us.

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// Debian's own interpreter, where python3-ezdxf is installed.
constexpr const char* kDebianPython = "/usr/bin/python3";

// Relative file names in args are resolved in dir, which is where the tests then look for the
// results.
test::CommandResult cliIn(const test::TempDir& dir, const std::string& args) {
  return test::runCliIn(dir.path(), args);
}

std::string script(const std::string& name) {
  return test::shellQuote(test::sourceDir() + "/tests/files/" + name);
}

// The first row stems from no move of this job, which has none at 0,0 and selects pen 1 before its
// first. The row from 50,-60 to itself is the last move before SP2, where the line must not run on
// to 70,80.
TEST(DxfPeerTest, EzdxfReadsOurLinesWithTheirCoordinatesAndColours) {
  test::TempDir dir;
  dir.write("job.plt", "SP1;PU;PA10,20;PD;PA30,40;PA50,-60;PU;SP2;PA70,80;PD;PU;SP0;");
  ASSERT_EQ(cliIn(dir, "open job.plt save dxf job").status, 0);
  const auto r = test::runCommand(std::string(kDebianPython) + " " + script("dxf_lines.py") + " " +
                                  test::shellQuote(dir.file("job.dxf")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0 0 0 0 7 1\n"
            "10 20 30 40 1 1\n"
            "30 40 50 -60 1 1\n"
            "50 -60 50 -60 1 1\n"
            "70 80 70 80 2 1\n");
}

// The range follows from the four moves: x lies between 100 and 300, y between 150 (the hole) and
// 400. No ignored commands means that hp2xx knew everything in our file. P4 is the mark of a
// binary PBM picture.
TEST(HpglPeerTest, Hp2xxRendersOurPlotFile) {
  test::TempDir dir;
  dir.write("job.plt", "SP1;PU;PA100,200;PD;PA300,400;PA300,200;PU;PA150,150;PD;PU;SP0;");
  ASSERT_EQ(cliIn(dir, "open job.plt save plt out").status, 0);
  const auto r = test::runCommand("cd " + test::shellQuote(dir.path()) +
                                  " && hp2xx -m pbm -f out.pbm out.plt");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Both streams are joined, so the checks hold whichever one hp2xx reports on.
  const std::string report = r.out + r.err;
  EXPECT_NE(report.find("HPGL command(s) ignored: 0"), std::string::npos) << report;
  EXPECT_NE(report.find("Coordinate range: (100, 150) ... (300, 400)"), std::string::npos)
      << report;
  EXPECT_EQ(test::readFile(dir.file("out.pbm")).substr(0, 2), "P4");
}

}  // namespace
}  // namespace talvoren
