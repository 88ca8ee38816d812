/*
 * Checks the two row scans that turn a picture into cuts: BMPAbtasten follows the dark runs of a
 * row, BMPAbtastNeg the white ones. Both write pen and move entries between a four-entry header
 * and a trailer, and mark in red on the picture what they cut. The row tables call the scans
 * directly on one row; the later tests run the menu commands in a started program and also check
 * the order of its progress messages, the step settings and what happens to an earlier job.
 */
#include "raster/line_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/buffer_usage.h"
#include "raster_fixture.h"
#include "support/job_entries.h"
#include "support/text_picture.h"

namespace talvoren {
namespace {

using test::bodyOf;
using test::entriesOf;
using test::pictureOf;
using test::textOf;

struct RowCase {
  const char* row;
  const char* entries;  // the row's entries with both factors 30, joined by blanks
  const char* marked;   // the row afterwards
};

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << '"' << c.row << '"';
}

// One row scanned on its own: its entries between the job's header and trailer, and its marks.
void expectRow(void (*scan)(Progress&, PlotBuffer&, Picture&, const ConvertSettings&,
                            const JobScale&),
               const RowCase& c) {
  // The scan draws its marks into the picture, so each case needs a fresh one.
  Picture picture = pictureOf({c.row});
  PlotBuffer buffer;
  test::RecordingHost host;
  scan(host, buffer, picture, ConvertSettings{}, JobScale(30, 30));
  // Skips the four header entries: tool, pen up, prompt and wait.
  EXPECT_EQ(bodyOf(buffer, 4), c.entries);
  EXPECT_EQ(textOf(picture)[0], c.marked);
  // The pen is left red even when the row gave no cut, as for an all-white row.
  EXPECT_EQ(picture.tools().penColor, clRed);
}

class DarkRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(DarkRowTest, CutsFromTheColumnLeftOfEachDarkRunToItsLastColumn) {
  expectRow(BMPAbtasten, GetParam());
}

// Column times 30 gives the plot x. In the first row the dark run 4-8 is cut from column 3 (90) to
// column 8 (240), and the marks cover every column of the cut but its start. A run that begins at
// column 0 has no column to its left, so its cut starts on the run itself and that pixel keeps its
// colour, as in "##....".
INSTANTIATE_TEST_SUITE_P(
    DarkRows, DarkRowTest,
    testing::Values(
        // White 0-3, black 4-8, white up to a black last column: two cuts.
        RowCase{"....#####..#", "PU; PA90,0; PD; PA240,0; PU; PA300,0; PD; PA330,0;",
                "....rrrrr..r"},
        RowCase{"#.....", "", "#....."},  // a lone dark pixel at column 0 gives no cut
        RowCase{"##....", "PU; PA0,0; PD; PA30,0;", "#r...."},
        RowCase{"...#..", "PU; PA60,0; PD; PA90,0;", "...r.."},
        RowCase{"######", "PU; PA0,0; PD; PA150,0;", "#rrrrr"},
        RowCase{"#.#.#.", "PU; PA30,0; PD; PA60,0; PU; PA90,0; PD; PA120,0;", "#.r.r."},
        // A white last column gets no cut over bare paper.
        RowCase{"......", "", "......"}, RowCase{"..#...", "PU; PA30,0; PD; PA60,0;", "..r..."},
        // Light grey, red and mid grey are all not white.
        RowCase{".s.r+.", "PU; PA0,0; PD; PA30,0; PU; PA60,0; PD; PA120,0;", ".r.rr."},
        RowCase{"#", "", "#"}, RowCase{".", "", "."},
        RowCase{".#", "PU; PA0,0; PD; PA30,0;", ".r"}));

class LightRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(LightRowTest, CutsEachWhiteRunToTheColumnBehindItAndEndsThePenDownAtTheLastColumn) {
  expectRow(BMPAbtastNeg, GetParam());
}

// Here the marks include the start of a move and leave out its end: in "..##.." the move from 0 to
// 60 marks columns 0 and 1. Column 0 is cut whatever its shade, so "#.#." starts with one move
// from 0 to 60. Each row closes with a second pen down and move: "...." ends at column 4, one
// behind its last, and repeats the point already reached, while "..###" ends at column 4, its last
// column.
INSTANTIATE_TEST_SUITE_P(
    LightRows, LightRowTest,
    testing::Values(
        RowCase{"....", "PU; PA0,0; PD; PA120,0; PD; PA120,0;", "rrrr"},
        // A dark row is cut whole: column 0, then the row-end move across the rest.
        RowCase{"####", "PU; PA0,0; PD; PA30,0; PD; PA90,0;", "rrr#"},
        RowCase{"..##..", "PU; PA0,0; PD; PA60,0; PU; PA120,0; PD; PA180,0; PD; PA180,0;",
                "rr##rr"},
        RowCase{"...#", "PU; PA0,0; PD; PA90,0; PD; PA90,0;", "rrr#"},
        RowCase{"#.#.", "PU; PA0,0; PD; PA60,0; PU; PA90,0; PD; PA120,0; PD; PA120,0;", "rr#r"},
        // The row-end move crosses the dark pixels behind the last white run.
        RowCase{"..###", "PU; PA0,0; PD; PA60,0; PD; PA120,0;", "rrrr#"},
        RowCase{".s.", "PU; PA0,0; PD; PA30,0; PU; PA60,0; PD; PA90,0; PD; PA90,0;", "rsr"},
        RowCase{"#", "PU; PA0,0; PD; PA30,0; PD; PA30,0;", "r"},
        RowCase{".", "PU; PA0,0; PD; PA30,0; PD; PA30,0;", "r"}));

// A started program with a picture of its own and its step settings.
struct ScanRun : test::StartedProgram {
  // The base class has to be built first, since it reads the settings and provides the morvel
  // whose picture is replaced here.
  explicit ScanRun(Picture picture, const std::string& ini = "") : StartedProgram(ini) {
    morvel->picture() = std::move(picture);
  }
};

TEST(LineScanTest, ReportsEveryRowAndClosesTheJobWithItsTrailer) {
  ScanRun s(pictureOf({"......", ".##...", "......"}));
  s.morvel->run(&TMorvel::MenuabtastenClick);
  // Only the middle row has dark pixels, columns 1 and 2, so the whole body is one cut from column
  // 0 to column 2 at y = 1 * 30. The white rows add no entries.
  EXPECT_EQ(entriesOf(s.morvel->plotBuffer()),
            (std::vector<std::string>{"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;",
                                      "PU;", "PA0,30;", "PD;", "PA60,30;", "PU;",
                                      "DSFraesteil bearbeitung ist beendet;", "SP0;", "ENDE"}));
  // Each row reports the buffer first and then its progress; at the end of the job the order is
  // reversed. The share is the number of rows done out of 3.
  EXPECT_EQ(s.lines,
            (std::vector<std::string>{"BuffNutz: 0 %", "Mitteilung: Abtasten 33 % erledigt",
                                      "BuffNutz: 0 %", "Mitteilung: Abtasten 67 % erledigt",
                                      "BuffNutz: 0 %", "Mitteilung: Abtasten 100 % erledigt",
                                      "Mitteilung: Abtasten beendet", "BuffNutz: 0 %"}));
  // One pump for each scanned row, including those without a cut.
  EXPECT_EQ(s.host.pumps, 3);
}

// The divisor is the height minus one, here 2, so three rows give 1/2, 2/2 and 3/2 and the last
// message reads 150 %.
TEST(LineScanTest, TheNegativeVariantReckonsProgressAgainstTheLastRow) {
  ScanRun s(pictureOf({"...", "...", "..."}));
  s.morvel->run(&TMorvel::MenuabtastennegClick);
  EXPECT_EQ(s.lines,
            (std::vector<std::string>{"BuffNutz: 0 %", "Mitteilung: Abtasten 50 % erledigt",
                                      "BuffNutz: 0 %", "Mitteilung: Abtasten 100 % erledigt",
                                      "BuffNutz: 0 %", "Mitteilung: Abtasten 150 % erledigt",
                                      "Mitteilung: abtasten beendet", "BuffNutz: 0 %"}));
  EXPECT_EQ(bodyOf(s.morvel->plotBuffer(), 4),
            "PU; PA0,0; PD; PA90,0; PD; PA90,0; "
            "PU; PA0,30; PD; PA90,30; PD; PA90,30; "
            "PU; PA0,60; PD; PA90,60; PD; PA90,60;");
}

TEST(LineScanTest, StepsPixProLinieRowsAtATime) {
  Picture picture(4, 10);
  for (int y = 0; y < 10; ++y)
    picture.setPixel(3, y, clBlack);
  ScanRun s(picture, "[BMPCONVERT]\nPIXPROLINIE=3\nBMPXFAKTOR=10\nBMPYFAKTOR=1\n");
  s.morvel->run(&TMorvel::MenuabtastenClick);
  // Rows 0, 3, 6 and 9 are scanned. The dark column 3 is cut from 2 * 10 to 3 * 10, and with a y
  // factor of 1 the row number is the plot y.
  EXPECT_EQ(bodyOf(s.morvel->plotBuffer(), 4),
            "PU; PA20,0; PD; PA30,0; PU; PA20,3; PD; PA30,3; "
            "PU; PA20,6; PD; PA30,6; PU; PA20,9; PD; PA30,9;");
  // The last two lines are the end message and the buffer level, so the third from the end is the
  // last progress. Four steps of 3 rows count as 12 of 10 rows, hence 120 %.
  EXPECT_EQ(s.lines[s.lines.size() - 3], "Mitteilung: Abtasten 120 % erledigt");
  // Row 1 lies between two steps and stays unmarked; row 3 is scanned and gets its mark.
  EXPECT_EQ(textOf(s.morvel->picture())[1], "...#");
  EXPECT_EQ(textOf(s.morvel->picture())[3], "...r");
}

struct TinyCase {
  TMorvel::Handler command;
  Picture picture;
  const char* lastProgress;
  std::size_t jobLength;  // entries up to and including "ENDE"
};

class TinyPictureTest : public testing::TestWithParam<TinyCase> {};

// With a single row, the height minus one is zero for the negative scan and for grey milling; both
// then report 100 % instead of dividing.
TEST_P(TinyPictureTest, FinishesWithItsTrailerAndShowsAHundredWhereItCannotDivide) {
  ScanRun s(GetParam().picture);
  s.morvel->run(GetParam().command);
  const std::vector<std::string> job = entriesOf(s.morvel->plotBuffer());
  EXPECT_EQ(job.size(), GetParam().jobLength);
  EXPECT_EQ(job[job.size() - 2], "SP0;");
  ASSERT_GE(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[s.lines.size() - 3], GetParam().lastProgress);
  EXPECT_TRUE(s.host.boxes.empty());
}

// The header takes 4 entries and the trailer with "ENDE" another 4. A lone dark pixel adds nothing
// in the dark scan, which gives 8; the negative scan adds 6 entries for it, which gives 14, and 10
// for "..#.", which gives 18.
INSTANTIATE_TEST_SUITE_P(TinyPictures, TinyPictureTest,
                         testing::Values(TinyCase{&TMorvel::MenuabtastenClick, pictureOf({"#"}),
                                                  "Mitteilung: Abtasten 100 % erledigt", 8},
                                         TinyCase{&TMorvel::MenuabtastennegClick, pictureOf({"#"}),
                                                  "Mitteilung: Abtasten 100 % erledigt", 14},
                                         TinyCase{&TMorvel::MenuabtastennegClick,
                                                  pictureOf({"..#."}),
                                                  "Mitteilung: Abtasten 100 % erledigt", 18},
                                         TinyCase{&TMorvel::MenuGrauWertClick, pictureOf({"."}),
                                                  "Mitteilung: Grau vekt. 100 % erledigt", 28},
                                         TinyCase{&TMorvel::MenuGrauWertClick, pictureOf({"#...#"}),
                                                  "Mitteilung: Grau vekt. 100 % erledigt", 23}));

struct BadSettingCase {
  TMorvel::Handler command;
  const char* ini;
  const char* box;
};

class BadSettingTest : public testing::TestWithParam<BadSettingCase> {};

TEST_P(BadSettingTest, NamesTheSettingAndChangesNothing) {
  ScanRun s(pictureOf({"..##..", "......"}), GetParam().ini);
  // A short job placed beforehand shows whether the refused command touched the buffer.
  test::setEntry(s.morvel->plotBuffer(), 0, "PU;");
  test::setEntry(s.morvel->plotBuffer(), 1, "ENDE");
  s.morvel->run(GetParam().command);
  // The message box is the only output: no progress, no end message and no buffer level.
  EXPECT_EQ(s.lines, std::vector<std::string>{GetParam().box});
  EXPECT_EQ(entriesOf(s.morvel->plotBuffer()), (std::vector<std::string>{"PU;", "ENDE"}));
  EXPECT_EQ(textOf(s.morvel->picture())[0], "..##..");
  // A scan turns the pen red even without a cut, so any other colour shows that none was started.
  EXPECT_NE(s.morvel->picture().tools().penColor, clRed);
}

// 65536 is reported as 0, which is what its low 16 bits hold, so it is refused in the same way as
// a plain 0.
INSTANTIATE_TEST_SUITE_P(
    BadSettings, BadSettingTest,
    testing::Values(BadSettingCase{&TMorvel::MenuabtastenClick, "[BMPCONVERT]\nPIXPROLINIE=0\n",
                                   "MessageBox: Ungültige Einstellung PIXPROLINIE = 0"},
                    BadSettingCase{&TMorvel::MenuabtastennegClick,
                                   "[BMPCONVERT]\nPIXPROLINIE=65536\n",
                                   "MessageBox: Ungültige Einstellung PIXPROLINIE = 0"},
                    BadSettingCase{&TMorvel::MenuGrauWertClick, "[BMPCONVERT]\nRASTERHOR=0\n",
                                   "MessageBox: Ungültige Einstellung RASTERHOR = 0"}));

// A RASTERHOR of 0 stops grey milling, but the row scan does not use that step and has to run
// normally.
TEST(LineScanTest, EachCommandCaresOnlyAboutItsOwnStep) {
  ScanRun s(pictureOf({".#."}), "[BMPCONVERT]\nRASTERHOR=0\n");
  s.morvel->run(&TMorvel::MenuabtastenClick);
  EXPECT_TRUE(s.host.boxes.empty());
  EXPECT_EQ(bodyOf(s.morvel->plotBuffer(), 4), "PU; PA0,0; PD; PA30,0;");
}

// This holds because the dark scan marks only pixels that were already dark, and red counts as
// dark. The runs therefore keep their bounds, and the second job has to match the first entry for
// entry.
TEST(LineScanTest, ASecondScanSeesTheRedMarksAsDarkAndCutsTheSameRuns) {
  ScanRun s(pictureOf({"..###..#.", "#..#....#"}));
  s.morvel->run(&TMorvel::MenuabtastenClick);
  const std::vector<std::string> first = entriesOf(s.morvel->plotBuffer());
  s.morvel->run(&TMorvel::MenuabtastenClick);
  EXPECT_EQ(entriesOf(s.morvel->plotBuffer()), first);
}

TEST(LineScanTest, AnEarlierLongerJobIsOverwrittenFromEntryZero) {
  ScanRun s(pictureOf({"...."}));
  for (std::size_t i = 0; i < 20; ++i)
    test::setEntry(s.morvel->plotBuffer(), i, "PA1,1;");
  test::setEntry(s.morvel->plotBuffer(), 20, "ENDE");
  s.morvel->run(&TMorvel::MenuabtastenClick);
  // A white picture gives no cuts, so the header fills entries 0 to 3, the trailer 4 to 6, and the
  // new marker stands at 7, ahead of the old one at 20.
  EXPECT_EQ(s.morvel->plotBuffer().endIndex(), 7u);
  EXPECT_EQ(test::entryText(s.morvel->plotBuffer(), 4), "PU;");
}

}  // namespace
}  // namespace talvoren
