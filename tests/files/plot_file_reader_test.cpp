#include "plot/plot_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io_error.h"
#include "plot/buffer_usage.h"
#include "support/job_entries.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

using test::entriesOf;

// The job a file gives: its converted tokens framed as every read job is.
Entries framed(Entries body) {
  // The opening takes entries 0 and 1, so the body starts at entry 2 and a body of n entries puts
  // ENDE at index n + 4. An empty body gives ENDE at index 4.
  Entries entries = {"PU;", "SP1;"};
  entries.insert(entries.end(), body.begin(), body.end());
  entries.insert(entries.end(), {"PU;", "SP0;", "ENDE"});
  return entries;
}

Entries readBytes(const std::string& bytes) {
  test::RecordingHost host;
  PlotBuffer buffer;
  readPlotBytes(host, buffer, JobScale(), bytes);
  return entriesOf(buffer);
}

struct TokenCase {
  // Doubles as the suffix of the generated test name, so it must be unique in the table and hold
  // nothing but letters, digits and underscores, as GoogleTest demands.
  const char* name;
  std::string bytes;
  // The converted tokens without the frame; empty means that the whole input was skipped.
  Entries body;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TokenCase. Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
  *os << c.name;
}

class TokenRuleTest : public testing::TestWithParam<TokenCase> {};

// Framing the expected body makes a skipped token visible as well: nothing may stand between SP1;
// and the closing PU;.
TEST_P(TokenRuleTest, ConvertsTheFileIntoTheseEntries) {
  EXPECT_EQ(readBytes(GetParam().bytes), framed(GetParam().body));
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenRuleTest,
    testing::Values(
        TokenCase{"EmptyFile", "", {}},
        TokenCase{"DrillChange", "T01\r\n", {"PU;", "DSBitte Bohrer: 01 einlegen;", "WK;"}},
        TokenCase{"TwoCharacterToolLineIsSkipped", "T1\r\n", {}},
        TokenCase{"DrillListLine", "T01C0.800\r\n", {"PU;", "DSBohrer Liste;"}},
        // Only T and a digit is a drill: a comment's word or bytes of no text ask for none.
        TokenCase{"WordBeginningWithTIsNoDrillChange", ";TYPE=PLATED\r\nTOOL C\r\n", {}},
        TokenCase{"ControlBytesAfterTAreNoDrillChange", "T\x07\x02\x80\r\n", {}},
        TokenCase{"DrillLinesKeepTheOtherCoordinate",
                  "X012500Y006250\r\nX013000\r\nY007000\r\n",
                  {"PA37000,22500;", "PD;", "PU;", "PA38000,22500;", "PD;", "PU;", "PA38000,24000;",
                   "PD;", "PU;"}},
        TokenCase{"DrillLineBeforeAnyXOrY",
                  "Y007000\nX1000\n",
                  {"PA12000,24000;", "PD;", "PU;", "PA14000,24000;", "PD;", "PU;"}},
        TokenCase{"DrillLineWithoutYBeforeAnyY", "X1000\n", {"PA14000,10000;", "PD;", "PU;"}},
        TokenCase{"NegativeDrillCoordinates", "X-500Y-200\n", {"PA11000,9600;", "PD;", "PU;"}},
        TokenCase{"DecimalPointCountsOnlyTheDigitsBeforeIt",
                  "X1.5Y2.5\n",
                  {"PA12002,10004;", "PD;", "PU;"}},
        TokenCase{"DrillLineWithLeadingBlanksInItsNumbers",
                  "X  25Y 25\n",
                  {"PA12050,10050;", "PD;", "PU;"}},
        TokenCase{"BlankSeparatedMoveComesOutCommaSeparated", "PA100 200;", {"PA100,200;"}},
        TokenCase{"MoveWithoutItsSemicolonGainsOne", "PA100,200\r\n", {"PA100,200;"}},
        TokenCase{"FurtherPairsStayInTheYText", "PA10,20,30,40;", {"PA10,20,30,40;"}},
        TokenCase{"NegativeMove", "PA-5,7;", {"PA-5,7;"}},
        TokenCase{"PenDownDropsItsParameters", "PD100,200;", {"PD;"}},
        TokenCase{"PenUpDropsItsParameters", "PU0,0;", {"PU;"}},
        TokenCase{"PenUpWithoutSemicolonIsTooShort", "PU\r\nPD\r\n", {}},
        TokenCase{"PenSelection", "SP3;SP12;", {"SP3;", "SP1;"}},
        TokenCase{"PenSelectionWithoutDigitPutsThePenAway", "SP;", {"SP0;"}},
        // The depths this program writes for a cut-out's passes, in micrometres.
        TokenCase{"DepthsOfTheJobsOwn", "ZA-450;\r\nZA1200;ZA0;", {"ZA-450;", "ZA1200;", "ZA0;"}},
        TokenCase{"WordBeginningWithZAIsNoDepth", "ZA;ZA-;ZA1.5;ZA-1234567890;ZA12\r\n", {}},
        TokenCase{"IgnoredTokens", "IN;DSHallo Welt;WK;\r\nM48\r\n%\r\nM30\r\nG90\r\n", {}},
        TokenCase{"ManyCommandsOnOneLineReadAsOnePerLine",
                  "PU;PA1,2;PD;PA3,4;PU;",
                  {"PU;", "PA1,2;", "PD;", "PA3,4;", "PU;"}},
        TokenCase{"OnePerLine",
                  "PU;\r\nPA1,2;\r\nPD;\r\nPA3,4;\r\nPU;\r\n",
                  {"PU;", "PA1,2;", "PD;", "PA3,4;", "PU;"}},
        TokenCase{"CaseMatters", "pa1,2;sp1;x100\r\nt01\r\n", {}},
        // A move that carries no coordinate pair is no move: HP-GL's "PA;" only selects
        // absolute moves, and an Excellon comment word may begin with "PA".
        TokenCase{"MoveWithoutCoordinatesWritesNothing", "PA;PA100;\r\n;PARTNO V:\\a\\b\r\n", {}},
        TokenCase{"PenUpWithoutCoordinatesKeepsTheYText",
                  "X1000Y0\nPU;\nX2000\n",
                  {"PA14000,10000;", "PD;", "PU;", "PU;", "PA16000,10000;", "PD;", "PU;"}},
        TokenCase{"LongMoveIsCutTo40Characters",
                  "PA123456789012345678901234567890,12345678901234567890;",
                  {"PA123456789012345678901234567890,1234567"}},
        // A token ends at 100 characters; the next character starts the next token.
        TokenCase{
            "TokenOf100CharactersEndsThere", "DS" + std::string(98, 'a') + "PA1,2;", {"PA1,2;"}}),
    [](const testing::TestParamInfo<TokenCase>& param) { return param.param.name; });

TEST(PlotFileReaderTest, ReplacesTheWholePreviousJob) {
  test::RecordingHost host;
  PlotBuffer buffer;
  readPlotBytes(host, buffer, JobScale(), "PU;PA1,2;PD;PA3,4;PD;PA5,6;PU;");
  readPlotBytes(host, buffer, JobScale(), "SP2;");
  EXPECT_EQ(entriesOf(buffer), framed({"SP2;"}));
  EXPECT_EQ(host.buffNutz, "0 %");
}

TEST(PlotFileReaderTest, PumpsWhenATokenLeavesTheIndexAtAThousand) {
  std::vector<std::string> lines;
  test::RecordingHost host([&](const std::string& line) { lines.push_back(line); });
  PlotBuffer buffer;
  std::string bytes;
  for (int i = 0; i < 998; ++i)
    bytes += "PU;";
  // The test follows every token: the skipped IN; leaves the index at 1,000 once more.
  bytes += "IN;PU;";
  readPlotBytes(host, buffer, JobScale(), bytes);
  EXPECT_EQ(host.pumps, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"BuffNutz: 2 %", "BuffNutz: 2 %", "BuffNutz: 2 %"}));
  EXPECT_EQ(buffer.endIndex(), 1003u);
}

TEST(PlotFileReaderTest, CarriesOnWithItsOwnIndexAfterANestedCommandClearedTheBuffer) {
  test::RecordingHost host;
  PlotBuffer buffer;
  host.onPump = [&] { buffer.clear(); };
  std::string bytes;
  for (int i = 0; i < 999; ++i)
    bytes += "X1Y1\n";
  readPlotBytes(host, buffer, JobScale(), bytes);
  EXPECT_GE(host.pumps, 1);
  // The nested New emptied entry 0; the reader wrote on to its own end.
  EXPECT_EQ(test::entryText(buffer, 0), "ENDE");
  EXPECT_EQ(test::entryText(buffer, 2 + 3 * 999 + 2), "ENDE");
}

// A small table shows the capacity rule: 20 entries, of which the closing three need the last.
TEST(PlotFileReaderTest, StopsBeforeTheFirstTokenThatDoesNotFitAndSaysSo) {
  test::RecordingHost host;
  PlotBuffer buffer(20);
  std::string bytes;
  for (int i = 0; i < 10; ++i)
    bytes += "X" + std::to_string(i) + "Y0\r\n";
  readPlotBytes(host, buffer, JobScale(), bytes);
  Entries body;
  for (int i = 0; i < 5; ++i)
    body.insert(body.end(), {"PA" + std::to_string(2 * (i + 6000)) + ",10000;", "PD;", "PU;"});
  EXPECT_EQ(entriesOf(buffer), framed(body));
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"MessageBox: " + bufferFullText(20)}));
  EXPECT_EQ(host.buffNutz, "95 %");
}

TEST(PlotFileReaderTest, AJobThatFitsExactlyIsNotReportedAsCut) {
  test::RecordingHost host;
  PlotBuffer buffer(20);
  std::string bytes;
  for (int i = 0; i < 16; ++i)
    bytes += "PD;\r\n";
  readPlotBytes(host, buffer, JobScale(), bytes + "M30\r\n%\r\n");
  EXPECT_EQ(buffer.endIndex(), 20u);
  EXPECT_EQ(test::entryText(buffer, 19), "SP0;");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.buffNutz, "100 %");
}

TEST(PlotFileReaderTest, AReadErrorClosesTheJobAndGoesOn) {
  test::RecordingHost host;
  PlotBuffer buffer;
  readPlotBytes(host, buffer, JobScale(), "PU;PA7,8;PD;PA9,9;PU;");
  int calls = 0;
  const ByteSource failing = [&calls](char* data, std::size_t size) -> std::size_t {
    if (calls++ > 0) throw IoError("E/A-Fehler 5");
    const std::string first = "PU;PA1,2;PD";
    EXPECT_GE(size, first.size());
    first.copy(data, first.size());
    return first.size();
  };
  EXPECT_THROW(readPlotFile(host, buffer, JobScale(), failing), IoError);
  // The token begun before the error ("PD") never ended; what was read is a complete job.
  EXPECT_EQ(entriesOf(buffer), framed({"PU;", "PA1,2;"}));
}

// Entries that mean no move of ours stay as they stood; the reader tells the first of them with
// its line, and how many more there are.
TEST(PlotFileReaderTest, TellsTheFirstEntryItCouldNotReadWithItsLine) {
  test::RecordingHost host;
  PlotBuffer buffer;
  const UnreadableEntries unreadable = readPlotBytes(
      host, buffer, JobScale(), "PU;PA0,0;PD;\r\nPA3000,0;\r\nPA12a,3000;PA0,0;\rPA1,2x;\n");
  EXPECT_EQ(unreadable.count, 2u);
  EXPECT_EQ(unreadableInFileNotice(unreadable),
            "Eintrag nicht lesbar: PA12a,3000; (Zeile 3) und 1 weitere");
  EXPECT_EQ(buffer.kind(6), EntryKind::Raw);
  EXPECT_EQ(buffer.kind(8), EntryKind::Raw);
  EXPECT_EQ(unreadableInFileNotice(readPlotBytes(host, buffer, JobScale(), "PA1,2x;")),
            "Eintrag nicht lesbar: PA1,2x; (Zeile 1)");
  EXPECT_FALSE(unreadableInFileNotice(readPlotBytes(host, buffer, JobScale(), "PA1,2;")));
}

}  // namespace
}  // namespace talvoren
