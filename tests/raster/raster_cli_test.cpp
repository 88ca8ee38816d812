// talvoren-cli end to end: pictures made by ImageMagick, opened, scanned and dumped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::shellQuote;

// Runs talvoren-cli with the given argument text and hands back its status, stdout and stderr;
// callers quote paths themselves.
test::CommandResult cli(const std::string& args) {
  return test::runCli(args);
}

// A BMP written by ImageMagick from a plain bitmap: one string a row, '#' black, '.' white.
std::string bmpOf(const test::TempDir& dir, const std::string& name,
                  const std::vector<std::string>& rows) {
  // The plain PBM text takes its width from the first row, so rows must hold at least one string
  // and all be of the same length; in this format 1 is black and 0 is white.
  std::string pbm =
      "P1\n" + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) + "\n";
  for (const std::string& row : rows) {
    for (char c : row)
      pbm += c == '#' ? "1 " : "0 ";
    pbm += "\n";
  }
  const std::string source = dir.write(name + ".pbm", pbm);
  const std::string target = dir.file(name);
  // TrueColor keeps ImageMagick from writing the two-coloured picture with a palette, and the
  // BMP3: prefix sets the format whatever the file is called.
  const auto r = test::runCommand("convert " + shellQuote(source) +
                                  " -type TrueColor BMP3:" + shellQuote(target));
  // An ASSERT would need a function returning void, so a failed conversion is noted here and the
  // caller still gets the path.
  EXPECT_EQ(r.status, 0) << r.err;
  return target;
}

// A last piece without a line end is left out: "a\nb\n" gives a and b, "a\nb" gives a alone.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The last n lines of a text.
std::vector<std::string> tailOf(const std::string& text, std::size_t n) {
  const std::vector<std::string> lines = linesOf(text);
  // Capping n at the number of lines keeps the start iterator in range, so a text that is too
  // short fails the comparison instead of reading before its first line.
  return {lines.end() - static_cast<long>(std::min(n, lines.size())), lines.end()};
}

// Eight by three pixels: black at x 6 in the top row, at 2 and 4 to 6 in the middle row, none in
// the bottom row.
const std::vector<std::string> kBoard = {"......#.", "..#.###.", "........"};

struct CommandCase {
  const char* step;
  const char* job;                   // stdout of dump
  std::vector<std::string> reports;  // the last lines on stderr
};

// GoogleTest finds this through the parameter's namespace and prints the step; otherwise a failing
// case would be shown as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.step;
}

class RasterCliTest : public testing::TestWithParam<CommandCase> {};

TEST_P(RasterCliTest, OpensAPictureConvertsItAndDumpsTheJob) {
  test::TempDir dir;
  const std::string board = bmpOf(dir, "board.bmp", kBoard);
  const auto r = cli("--trace open " + shellQuote(board) + " " + GetParam().step + " dump");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().job);
  // Just as many closing lines as the case lists are compared, so earlier trace output does not
  // matter.
  EXPECT_EQ(tailOf(r.err, GetParam().reports.size()), GetParam().reports);
}

// A pixel is 30 plot units here. scan cuts from the pixel before a black run to the run's last
// pixel: black at 4 to 6 gives PA90,30 to PA180,30. scan-neg cuts from a white run's first pixel
// to the one after it: white at 0 and 1 gives PA0,30 to PA60,30.
INSTANTIATE_TEST_SUITE_P(
    Commands, RasterCliTest,
    testing::Values(CommandCase{"scan",
                                "SP1;\nPU;\nDSBitte Fraesteil 0,0 montieren;\nWK;\n"
                                "PU;\nPA150,0;\nPD;\nPA180,0;\n"
                                "PU;\nPA30,30;\nPD;\nPA60,30;\nPU;\nPA90,30;\nPD;\nPA180,30;\n"
                                "PU;\nDSFraesteil bearbeitung ist beendet;\nSP0;\nENDE\n",
                                {"BuffNutz: 0 %", "Mitteilung: Abtasten 33 % erledigt",
                                 "BuffNutz: 0 %", "Mitteilung: Abtasten 67 % erledigt",
                                 "BuffNutz: 0 %", "Mitteilung: Abtasten 100 % erledigt",
                                 "Mitteilung: Abtasten beendet", "BuffNutz: 0 %"}},
                    CommandCase{
                        "scan-neg",
                        "SP1;\nPU;\nDSBitte Fraesteil 0,0 montieren;\nWK;\n"
                        "PU;\nPA0,0;\nPD;\nPA180,0;\nPU;\nPA210,0;\nPD;\nPA240,0;\nPD;\nPA240,0;\n"
                        "PU;\nPA0,30;\nPD;\nPA60,30;\nPU;\nPA90,30;\nPD;\nPA120,30;\n"
                        "PU;\nPA210,30;\nPD;\nPA240,30;\nPD;\nPA240,30;\n"
                        "PU;\nPA0,60;\nPD;\nPA240,60;\nPD;\nPA240,60;\n"
                        "PU;\nDSFraesteil bearbeitung ist beendet;\nSP0;\nENDE\n",
                        {"BuffNutz: 0 %", "Mitteilung: Abtasten 50 % erledigt", "BuffNutz: 0 %",
                         "Mitteilung: Abtasten 100 % erledigt", "BuffNutz: 0 %",
                         "Mitteilung: Abtasten 150 % erledigt", "Mitteilung: abtasten beendet",
                         "BuffNutz: 0 %"}},
                    // The cell at 0 is white but always toothed; the one at 6 has the dark pixel
                    // (6, 0) on its diagonal and a tooth of depth 1.
                    CommandCase{"grey",
                                "SP1;\nPU;\nDSBitte Fraesteil 0,0 montieren;\nWK;\nPA0,0;\nPD;\n"
                                "PA0,0;\nPA0,0;\nPA90,0;\nPD;\nPA180,0;\nPA180,0;\nPA270,30;\n"
                                "PA360,0;\nPA360,0;\nPU;\n"
                                "PA0,180;\nPA90,180;\nPD;\nPA180,180;\nPA360,180;\nPU;\n"
                                "PU;\nDSBild Fraesen ist beendet;\nSP0;\nENDE\n",
                                {"BuffNutz: 0 %", "Mitteilung: Grau vekt. 300 % erledigt",
                                 "BuffNutz: 0 %", "Mitteilung: Grau vekt. 600 % erledigt",
                                 "Mitteilung: Bild Grauwerte vektor beendet", "BuffNutz: 0 %"}}));

TEST(RasterCliTest, ABadStepSettingIsNamedAndEndsTheRun) {
  test::TempDir dir;
  const std::string ini = dir.write("bad.ini", "[BMPCONVERT]\nRASTERHOR=0\n");
  // No picture is opened first, and the empty stdout below shows that the dump after grey printed
  // nothing.
  const auto r = cli("--ini " + shellQuote(ini) + " --trace grey dump");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(tailOf(r.err, 1),
            std::vector<std::string>{"MessageBox: Ungültige Einstellung RASTERHOR = 0"});
}

// 300 x 200 pixels, black on every even column: 149 cuts a row.
std::string stripes(const test::TempDir& dir) {
  std::string row;
  for (int x = 0; x < 300; ++x)
    row += x % 2 == 0 ? '#' : '.';
  return bmpOf(dir, "stripes.bmp", std::vector<std::string>(200, row));
}

TEST(RasterCliTest, ARaisedBufferHoldsALongScanThatSavesAndReadsBackAsTheSameJob) {
  test::TempDir dir;
  const std::string picture = stripes(dir);
  const std::string ini =
      dir.write("big.ini", "[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=250000\n");
  const std::string plot = dir.file("stripes.plt");
  const auto scanned = cli("--ini " + shellQuote(ini) + " open " + shellQuote(picture) +
                           " scan save plt " + shellQuote(plot) + " dump");
  ASSERT_EQ(scanned.status, 0) << scanned.err;
  const std::vector<std::string> job = linesOf(scanned.out);
  // Four opening entries (SP1, PU, DS, WK), four for each cut (PU, PA, PD, PA) and four closing
  // ones (PU, DS, SP0, ENDE) make 119208, which fits the 250000 set above.
  ASSERT_EQ(job.size(), 4 + 149u * 4 * 200 + 4);

  // Read back, the file's commands come framed by the reader's own entries, without the
  // operator's texts and confirmations.
  const auto read = cli("--ini " + shellQuote(ini) + " open " + shellQuote(plot) + " dump");
  ASSERT_EQ(read.status, 0) << read.err;
  std::vector<std::string> expected = {"PU;", "SP1;"};
  // The job's own SP1, PU and SP0 stay and so appear beside the reader's; ENDE is taken out here
  // because it must come once, at the very end.
  for (const std::string& entry : job)
    if (!entry.starts_with("DS") && entry != "WK;" && entry != "ENDE") expected.push_back(entry);
  expected.insert(expected.end(), {"PU;", "SP0;", "ENDE"});
  EXPECT_EQ(linesOf(read.out), expected);
}

TEST(RasterCliTest, TheDefaultBufferCutsTheSameScanAndSaysSo) {
  test::TempDir dir;
  // Settings without PUFFERGROESSE: the built-in default (the shipped file raises it).
  const std::string ini = dir.write("plain.ini", "[TALVOREN]\nSTARTMSG=Bereit\n");
  const auto r =
      cli("--ini " + shellQuote(ini) + " open " + shellQuote(stripes(dir)) + " scan dump");
  // The scan needs 119208 entries against 50000, so the run ends with status 1 and names the
  // limit.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MessageBox: Puffer voll (50000 Einträge): der Auftrag wurde gekürzt."),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace talvoren
