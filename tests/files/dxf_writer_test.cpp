/*
 * Compares the bytes that dxfBytes makes from plot buffers with golden files and with LINE groups
 * put together by hand. The golden file of the empty job serves twice: as the expected output of
 * an empty buffer and, with its closing groups cut off, as the start of the output in each
 * parameterized case, so a change to the template has to reach that file first. The cases pair job
 * entries with the exact lines between template and closing groups. The last test ties the file on
 * disk to the same bytes.
 */
#include "output/dxf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/job_entries.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

using test::bufferOf;

std::string golden(const std::string& name) {
  return test::readFile(test::sourceDir() + "/tests/files/golden/" + name);
}

// The groups of a converted move as the file holds them, built here independently.
std::string line(const std::string& colour, const std::string& x1, const std::string& y1,
                 const std::string& x2, const std::string& y2) {
  // The group code 0 ends in a bare line feed, everything else in CR LF. The results are compared
  // byte for byte, so evening out the line ends here would fail each case that expects a line.
  return "0\nLINE\r\n8\n1\r\n62\n" + colour + "\r\n10\r\n" + x1 + "\r\n20\r\n" + y1 + "\r\n11\r\n" +
         x2 + "\r\n21\r\n" + y2 + "\r\n";
}

constexpr std::string_view kClosing = "0\nENDSEC\r\n0\nEOF\r\n";

TEST(DxfWriterTest, TheEmptyJobGivesTheTemplateAndItsEnd) {
  const std::string bytes = dxfBytes(PlotBuffer());
  EXPECT_EQ(bytes, golden("empty.dxf"));
  // 243 groups of two lines each, and the two closing groups.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2 * (243 + 2));
  // The literal is split after \xDF because a hex escape takes in all hex digits that follow, and
  // the "e" of "en" is one.
  EXPECT_NE(bytes.find("\n3\nschlie\xDF"
                       "en\r\n"),
            std::string::npos);
}

TEST(DxfWriterTest, ASmallJobMatchesItsGoldenFile) {
  EXPECT_EQ(
      dxfBytes(bufferOf({"SP1;", "PU;", "PA10,20;", "PD;", "PA30,40;", "PA50,60;", "PU;", "SP0;"})),
      golden("small_job.dxf"));
}

// The name also becomes the test's name through the generator below, so it must be unique and made
// of letters and digits.
struct DxfCase {
  const char* name;
  std::vector<std::string> entries;
  std::string lines;
};

void PrintTo(const DxfCase& c, std::ostream* os) {
  *os << c.name;
}

class DxfLineTest : public testing::TestWithParam<DxfCase> {};

TEST_P(DxfLineTest, WritesTheseLinesAfterTheTemplate) {
  const std::string empty = golden("empty.dxf");
  // The cut goes by length alone: empty.dxf has to end in exactly kClosing, or the template would
  // keep or lose bytes.
  const std::string templ = empty.substr(0, empty.size() - kClosing.size());
  EXPECT_EQ(dxfBytes(bufferOf(GetParam().entries)),
            templ + GetParam().lines + std::string(kClosing));
}

// Each readable move gives one line, which runs to the next move or, when something parts the two,
// has length zero at its own point. So PA10,20 and PA30,40 give 10,20 to 30,40 and then 30,40 to
// 30,40. A pen selection, a PD directly followed by PU, or an unreadable entry parts moves; a PD
// alone or a ZA does not. The colour is 7 until a selection with a single digit sets it.
INSTANTIATE_TEST_SUITE_P(
    Moves, DxfLineTest,
    testing::Values(
        DxfCase{"MovesWithThePenUpAreJoinedToo",
                {"PU;", "PA10,20;", "PA30,40;"},
                line("7", "10", "20", "30", "40") + line("7", "30", "40", "30", "40")},
        DxfCase{"APenSelectionBetweenEndsTheLine",
                {"PA10,20;", "SP2;", "PD;", "PA30,40;"},
                line("7", "10", "20", "10", "20") + line("2", "30", "40", "30", "40")},
        DxfCase{"ADrillGroupIsALineOfLengthZero",
                {"PU;", "PA5,6;", "PD;", "PU;", "PA7,8;"},
                line("7", "5", "6", "5", "6") + line("7", "7", "8", "7", "8")},
        // An entry that is no pen selection keeps the colour.
        DxfCase{"TwoDigitPenIsNoPenSelection", {"SP12;", "PA1,2;"}, line("7", "1", "2", "1", "2")},
        DxfCase{"PenWithoutDigitIsNoPenSelection", {"SP", "PA1,2;"}, line("7", "1", "2", "1", "2")},
        DxfCase{"CoordinatesAreTheMovesNumbers", {"PA-5,7;"}, line("7", "-5", "7", "-5", "7")},
        // An entry that cannot be read draws nothing, and no line runs across it.
        DxfCase{"MoveWithoutSemicolonDrawsNothing", {"PA100,200"}, ""},
        DxfCase{"MoveWithoutCommaDrawsNothing", {"PA;"}, ""},
        DxfCase{"NoLineRunsAcrossAnEntryThatCannotBeRead",
                {"PD;", "PA10,20;", "PA12a,40;", "PA30,40;"},
                line("7", "10", "20", "10", "20") + line("7", "30", "40", "30", "40")},
        DxfCase{"OtherEntriesWriteNothing", {"DSHallo;", "WK;", "PD;", "PU;", "ENDE;"}, ""},
        // The drawing is flat: the depths of a path in passes part none of its lines.
        DxfCase{"DepthsBetweenMovesPartNoLine",
                {"PA10,20;", "ZA-450;", "PD;", "PA30,40;", "ZA-900;", "PA50,60;"},
                line("7", "10", "20", "30", "40") + line("7", "30", "40", "50", "60") +
                    line("7", "50", "60", "50", "60")}),
    [](const testing::TestParamInfo<DxfCase>& param) { return param.param.name; });

TEST(DxfWriterTest, SaveAsDxfWritesTheBytesAndReplacesAnOlderFile) {
  test::TempDir dir;
  const std::string path = dir.write("board.dxf", "old contents");
  const PlotBuffer buffer = bufferOf({"SP3;", "PA1,2;", "PD;", "PA3,4;"});
  SaveAsDXF(buffer, path);
  EXPECT_EQ(test::readFile(path), dxfBytes(buffer));
}

}  // namespace
}  // namespace talvoren
