// What we write, read by other programs; what other programs ship, read by us.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// Debian's own interpreter, where python3-ezdxf is installed.
constexpr const char* kDebianPython = "/usr/bin/python3";

test::CommandResult cliIn(const test::TempDir& dir, const std::string& args) {
  return test::runCliIn(dir.path(), args);
}

// Quoted because the path becomes part of a shell command and may contain spaces.
std::string script(const std::string& name) {
  return test::shellQuote(test::sourceDir() + "/tests/files/" + name);
}

// A line feed at the very end gives no empty last line, so the back of a dumped job is its "ENDE".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// An independent DXF library has to find the coordinates and colours we meant, which a comparison
// with our own bytes could not show.
TEST(DxfPeerTest, EzdxfReadsOurLinesWithTheirCoordinatesAndColours) {
  test::TempDir dir;
  dir.write("job.plt", "SP1;PU;PA10,20;PD;PA30,40;PA50,-60;PU;SP2;PA70,80;PD;PU;SP0;");
  ASSERT_EQ(cliIn(dir, "open job.plt save dxf job").status, 0);
  const auto r = test::runCommand(std::string(kDebianPython) + " " + script("dxf_lines.py") + " " +
                                  test::shellQuote(dir.file("job.dxf")));
  ASSERT_EQ(r.status, 0) << r.err;
  // The first row belongs to no move of the job. In the others the fifth number is the colour,
  // taken from the pen: 1 after SP1 and 2 after SP2. The move to 50,-60 is followed by a pen
  // change and so ends in a line of length zero.
  EXPECT_EQ(r.out,
            "0 0 0 0 7 1\n"
            "10 20 30 40 1 1\n"
            "30 40 50 -60 1 1\n"
            "50 -60 50 -60 1 1\n"
            "70 80 70 80 2 1\n");
}

TEST(HpglPeerTest, Hp2xxRendersOurPlotFile) {
  test::TempDir dir;
  dir.write("job.plt", "SP1;PU;PA100,200;PD;PA300,400;PA300,200;PU;PA150,150;PD;PU;SP0;");
  ASSERT_EQ(cliIn(dir, "open job.plt save plt out").status, 0);
  // Run inside the directory, so that the relative names of input and output both lie there.
  const auto r = test::runCommand("cd " + test::shellQuote(dir.path()) +
                                  " && hp2xx -m pbm -f out.pbm out.plt");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string report = r.out + r.err;
  EXPECT_NE(report.find("HPGL command(s) ignored: 0"), std::string::npos) << report;
  // The lowest values come from different moves: 100 from PA100,200 and 150 from PA150,150. A lost
  // move would therefore narrow the range.
  EXPECT_NE(report.find("Coordinate range: (100, 150) ... (300, 400)"), std::string::npos)
      << report;
  // "P4" is the signature of a binary PBM picture.
  EXPECT_EQ(test::readFile(dir.file("out.pbm")).substr(0, 2), "P4");
}

// The Excellon files of Debian's gerbv package: every file with an "M48" header line.
std::vector<std::string> gerbvDrillFiles() {
  std::vector<std::string> files;
  // The package list names files of all sorts, so the contents decide which of them are drill
  // files.
  for (const std::string& path : linesOf(test::runCommand("dpkg -L gerbv").out)) {
    const std::string text = test::readFile(path);
    // The header must fill a whole line, at the start of the text or after a line feed, with
    // either kind of line end.
    if (text.starts_with("M48\r\n") || text.starts_with("M48\n") ||
        text.find("\nM48\r\n") != std::string::npos || text.find("\nM48\n") != std::string::npos)
      files.push_back(path);
  }
  return files;
}

// The drill groups of a dumped job: each "PA" entry followed by "PD;" and "PU;".
std::vector<std::string> drillGroups(const std::vector<std::string>& job) {
  std::vector<std::string> moves;
  // Adding to i avoids subtracting from the unsigned size, which would wrap round for a job of
  // fewer than two entries.
  for (std::size_t i = 0; i + 2 < job.size(); ++i)
    if (job[i].starts_with("PA") && job[i + 1] == "PD;" && job[i + 2] == "PU;")
      moves.push_back(job[i]);
  return moves;
}

TEST(ExcellonPeerTest, GerbvsDrillFilesOpenWithOneDrillGroupPerHole) {
  const std::vector<std::string> files = gerbvDrillFiles();
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_GE(files.size(), 5u) << "gerbv's example drill files are missing";
  test::TempDir dir;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const auto r = cliIn(dir, "open " + test::shellQuote(file) + " dump");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> job = linesOf(r.out);
    // Even a file without holes gives the five entries of the bare frame: PU, SP1, PU, SP0 and
    // ENDE.
    ASSERT_GE(job.size(), 5u);
    EXPECT_EQ(job.back(), "ENDE");
    // The script reads the same file on its own and prints each hole in the form of a "PA" entry,
    // so both lists can be compared directly.
    const auto holes = test::runCommand(std::string(kDebianPython) + " " +
                                        script("excellon_holes.py") + " " + test::shellQuote(file));
    ASSERT_EQ(holes.status, 0) << holes.err;
    // A routing file mills slots, which the reader does not know; it only has to open.
    if (holes.out == "route\n") continue;
    // The comparison is of whole lists, so the order of the holes counts as well as their number.
    EXPECT_EQ(drillGroups(job), linesOf(holes.out));
  }
}

}  // namespace
}  // namespace talvoren
