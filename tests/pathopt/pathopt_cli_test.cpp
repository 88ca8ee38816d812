// talvoren-cli with the optimise step, on plot and drill files, gerbv's example drill files
// among them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "job_helpers.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

// Runs talvoren-cli with its temporary files in dir, which must be empty again afterwards.
test::CommandResult cli(const test::TempDir& dir, const std::string& args) {
  // TMPDIR is set in the command line for the child alone, so the environment of the test process
  // stays as it is.
  const auto r = test::runCommand("TMPDIR=" + test::shellQuote(dir.path()) + " " +
                                  test::shellQuote(test::binDir() + "/talvoren-cli") + " " + args);
  // Looks only for names with the "Talvoren-" prefix, because the tests write their input files,
  // such as F.plt, through the same TempDir.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("Talvoren-")) << entry.path();
  return r;
}

// Splits a dump into its entries. The newline at the end adds no empty line, and empty text gives
// an empty list.
Entries linesOf(const std::string& text) {
  Entries lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Undoes linesOf(): each line gets its newline back, the last one too, as the dump prints it.
std::string joined(const Entries& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

TEST(PathOptimiserCli, EmptyJobEndsInTheMessageBox) {
  test::TempDir tmp;
  // The optimiser goes on after the box and reports a reduction, yet the status is 1 and nothing
  // is dumped. The check with ends_with() leaves room for trace lines from before the optimise
  // step.
  const auto r = cli(tmp, "--trace optimise dump");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(
      r.err.ends_with("MessageBox: Es sind noch keine Vektoren generiert worden\n"
                      "Mitteilung: Wegoptimierung läuft\n"
                      "BuffNutz: 0 %\n"
                      "Mitteilung: Weg Reduktion: 0%\n"))
      << r.err;
}

// The plot reader frames the commands with "PU;", "SP1;" and "PU;", "SP0;" and drops the "DS"
// and "WK;" entries; the two paths come out nearest first, as from the job itself.
TEST(PathOptimiserCli, SixteenEntryJobFromAPlotFile) {
  test::TempDir tmp;
  // The file has CR LF line ends; the dumped entries must carry no trace of them.
  const std::string file = tmp.write(
      "F.plt",
      "SP1;\r\nPU;\r\nDSBitte Fraesteil 0,0 montieren;\r\nWK;\r\nPU;\r\nPA300,0;\r\nPD;\r\n"
      "PA600,0;\r\nPU;\r\nPA30,30;\r\nPD;\r\nPA90,30;\r\nPU;\r\n"
      "DSFraesteil bearbeitung ist beendet;\r\nSP0;\r\n");
  const auto r = cli(tmp, "--trace open " + test::shellQuote(file) + " optimise dump");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, joined({"SP1;", "PU;", "PA0,0;", "PU;", "PU;", "PA30,30;", "PD;", "PA90,30;",
                           "PU;", "PU;", "PA300,0;", "PD;", "PA600,0;", "PU;", "ENDE"}));
  EXPECT_TRUE(
      r.err.ends_with("Mitteilung: Wegoptimierung läuft\n"
                      "BuffNutz: 0 %\n"
                      "Mitteilung: Weg Reduktion: 50%\n"))
      << r.err;
}

TEST(PathOptimiserCli, DrillFileKeepsEachDrillInFrontOfItsHoles) {
  test::TempDir tmp;
  // The coordinates come out as 2X + 12000 and 2Y + 10000 here: X000100Y000100 becomes
  // PA12200,10200. Both holes of drill 02 then lie 2828 units from (14000, 12000), where drill 01
  // ends, and the earlier one in the file goes first. Starting again from the origin would put
  // PA12000,10000 in front, so the position carries over from one drill to the next.
  const std::string file = tmp.write("B.drl",
                                     "M48\nT01C0.800\nT02C1.000\nT03C1.200\n%\n"
                                     "T01\nX001000Y001000\nX000100Y000100\nX000500Y000500\n"
                                     "T02\nX002000Y000000\nX000000Y000000\n"
                                     "T03\nX000300Y000300\n"
                                     "T01\nX000200Y000200\nM30\n");
  const auto r = cli(tmp, "open " + test::shellQuote(file) + " optimise dump");
  EXPECT_EQ(r.status, 0) << r.err;
  // Drill 01 comes back at the end: its last hole joins its first group.
  EXPECT_EQ(r.out, joined({"SP1;",
                           "PU;",
                           "PA0,0;",
                           "PU;",
                           "DSBitte Bohrer: 01 einlegen;",
                           "WK;",
                           "PU;",
                           "PA12200,10200;",
                           "PD;",
                           "PU;",
                           "PU;",
                           "PA12400,10400;",
                           "PD;",
                           "PU;",
                           "PU;",
                           "PA13000,11000;",
                           "PD;",
                           "PU;",
                           "PU;",
                           "PA14000,12000;",
                           "PD;",
                           "PU;",
                           "DSBitte Bohrer: 02 einlegen;",
                           "WK;",
                           "PU;",
                           "PA16000,10000;",
                           "PD;",
                           "PU;",
                           "PU;",
                           "PA12000,10000;",
                           "PD;",
                           "PU;",
                           "DSBitte Bohrer: 03 einlegen;",
                           "WK;",
                           "PU;",
                           "PA12600,10600;",
                           "PD;",
                           "PU;",
                           "ENDE"}));
}

// The Excellon files of Debian's gerbv package, found by their M48 header line.
Entries gerbvDrillFiles() {
  Entries files;
  // dpkg lists the paths of the whole package, so the contents decide. M48 counts only at the
  // start of a line. Without the package the list stays short and the size check in the test
  // fails, instead of a loop over nothing passing.
  for (const std::string& path : linesOf(test::runCommand("dpkg -L gerbv").out)) {
    const std::string text = test::readFile(path);
    if (text.starts_with("M48") || text.find("\nM48") != std::string::npos) files.push_back(path);
  }
  return files;
}

PlotBuffer bufferOfDump(const std::string& out) {
  // Takes four times the default capacity of bufferOf(), which leaves room for dumps of more than
  // 50000 entries.
  return test::bufferOf(linesOf(out), 200000);
}

// Every hole of a real drill file comes out once, behind the prompt of its own drill, and each
// drill is asked for once.
TEST(PathOptimiserCli, GerbvDrillFilesKeepEveryHoleWithItsDrill) {
  const Entries files = gerbvDrillFiles();
  ASSERT_GE(files.size(), 5u) << "gerbv's example drill files are missing";
  test::TempDir tmp;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Two separate runs on the same file give the job without and with the optimise step, so both
    // sides have passed through the same reader.
    const auto before = cli(tmp, "open " + test::shellQuote(file) + " dump");
    const auto after = cli(tmp, "open " + test::shellQuote(file) + " optimise dump");
    ASSERT_EQ(before.status, 0) << before.err;
    ASSERT_EQ(after.status, 0) << after.err;
    auto holesBefore = test::promptedPaths(bufferOfDump(before.out));
    auto holesAfter = test::promptedPaths(bufferOfDump(after.out));
    // The order of the holes may change, so both lists are sorted; a hole drilled twice must still
    // appear twice.
    std::sort(holesBefore.begin(), holesBefore.end());
    std::sort(holesAfter.begin(), holesAfter.end());
    EXPECT_EQ(holesAfter, holesBefore);
    Entries prompts;
    for (const std::string& line : linesOf(after.out))
      if (line.starts_with("DS")) prompts.push_back(line);
    Entries distinct = prompts;
    std::sort(distinct.begin(), distinct.end());
    // unique() compares neighbours only, hence the sort. It returns the old end just when no
    // prompt occurs twice.
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
  }
}

}  // namespace
}  // namespace talvoren
