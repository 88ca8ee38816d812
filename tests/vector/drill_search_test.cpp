/*
 * Runs the hole search on synthetic black pictures with white squares and compares what comes out,
 * entry by entry, with hand-worked jobs. The tests climb from the size classes, through the single
 * walk that measures one hole, to a full run that fills a PlotBuffer and reports to a recording
 * host. A measured size picks the drill class, and the class decides whether a drill prompt comes
 * before the hole's pen entries. Full runs repaint the picture they search, so each one gets a
 * picture of its own.
 */
#include "vector/drill_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "job_lines.h"
#include "support/job_entries.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

// Both frame halves hold four entries, and the overflow test relies on that: it takes the last
// four entries as the trailer and subtracts 8 for the whole frame. A change in length here must be
// carried over there.
const Entries kHeader = {"SP1;", "PU;", "DSLeiterplatte 0,0 Montieren;", "WK;"};
const Entries kTrailer = {"PU;", "DS Leiterplatte bohren ist beendet;", "SP0;", "ENDE"};

Entries framed(const Entries& body) {
  Entries job = kHeader;
  job.insert(job.end(), body.begin(), body.end());
  job.insert(job.end(), kTrailer.begin(), kTrailer.end());
  return job;
}

// A black picture with white squares, each given by its first column and row and its side.
Picture blackWithHoles(int width, int height, const std::vector<std::array<int, 3>>& holes) {
  Picture picture(width, height);
  picture.fill(clBlack);
  // paintRect takes inclusive corners, hence the - 1: {10, 10, 5} whitens columns and rows 10 to
  // 14, which puts the centre at (12, 12).
  for (const auto& h : holes)
    test::paintRect(picture, h[0], h[1], h[0] + h[2] - 1, h[1] + h[2] - 1, clWhite);
  return picture;
}

TEST(DrillClassTest, SizesFallIntoTheFourDrillsOrKeepTheirOwn) {
  // The pairs sit on both sides of each class limit: 4/5, 14/15, 29/30 and 45/46. From 46 on, the
  // size comes back unchanged.
  const std::pair<int, int> cases[] = {{0, 5},   {4, 5},   {5, 8},   {14, 8},  {15, 15},
                                       {29, 15}, {30, 25}, {45, 25}, {46, 46}, {80, 80}};
  for (const auto& [d, c] : cases)
    EXPECT_EQ(drillClass(d), c) << d;
}

TEST(HoleTestTest, TheWalkAroundTheSquareMeasuresItsCentreAndSize) {
  const Picture picture = blackWithHoles(30, 30, {{10, 10, 5}, {20, 20, 3}});
  const ConvertSettings settings;
  // The size reported is one more than the side of the square: side 5 gives 6 and side 3 gives 4.
  // The prompts expected in the full runs follow from these sizes, not from the sides.
  EXPECT_EQ(ScanImgCirc(picture, settings, 10, 10), (DrillHole{12, 12, 6}));
  EXPECT_EQ(ScanImgCirc(picture, settings, 20, 20), (DrillHole{21, 21, 4}));
  // Started elsewhere in the square, the walk still closes near its top-right.
  EXPECT_EQ(ScanImgCirc(picture, settings, 12, 12), (DrillHole{12, 12, 6}));
}

struct NoHoleCase {
  const char* name;
  Picture picture;
  // A white pixel of the square under test, from which the walk sets out.
  PixelPoint start;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name on failure in
// place of the raw bytes of the picture.
void PrintTo(const NoHoleCase& c, std::ostream* os) {
  *os << c.name;
}

class NoHoleTest : public testing::TestWithParam<NoHoleCase> {};

TEST_P(NoHoleTest, TheWalkFindsNoHole) {
  EXPECT_EQ(
      ScanImgCirc(GetParam().picture, ConvertSettings{}, GetParam().start.x, GetParam().start.y),
      std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, NoHoleTest,
    testing::Values(
        // Closes after 6 cycles, not more than PixProDrillMin.
        NoHoleCase{"TwoByTwo", blackWithHoles(30, 30, {{10, 10, 2}}), {10, 10}},
        // Runs out of steps wherever it starts.
        NoHoleCase{"TwelveByTwelve", blackWithHoles(30, 30, {{8, 8, 12}}), {8, 8}},
        NoHoleCase{"TwelveByTwelveInside", blackWithHoles(30, 30, {{8, 8, 12}}), {14, 12}},
        // Leaves the picture on the right and runs on outside it.
        NoHoleCase{"ReachesTheEdge", blackWithHoles(30, 30, {{26, 10, 4}}), {26, 10}}),
    [](const testing::TestParamInfo<NoHoleCase>& param) { return std::string(param.param.name); });

TEST(HoleTestTest, TheLargestStepLimitStillEndsAWalkThatNeverCloses) {
  const Picture picture = blackWithHoles(30, 30, {{26, 10, 4}});
  ConvertSettings settings;
  // The walk from this square never closes, so only the step limit can end it. With a 16-bit step
  // counter that has to exceed 65535, the count would wrap to 0 and the test would hang rather
  // than fail.
  settings.PixProDrill = 65535;
  EXPECT_EQ(ScanImgCirc(picture, settings, 26, 10), std::nullopt);
}

// The search lines of one run over the grid rows 0, 2, ... below height - 1.
Entries searchLines(int height, const Entries& usagePerRow) {
  // The last usage text repeats for all further rows, so one entry is enough for a constant usage,
  // but the list must not be empty. The height must not be 0 either, as it is a divisor.
  // Percentages round to the nearest: at height 30, row 2 gives (200 + 15) / 30 = 7.
  Entries lines;
  std::size_t row = 0;
  for (int y = 0; y == 0 || y < height - 1; y += 2, ++row) {
    lines.push_back("BuffNutz: " + usagePerRow[std::min(row, usagePerRow.size() - 1)]);
    lines.push_back("Mitteilung: Suche Bohrungen " +
                    std::to_string((y * 100 + height / 2) / height) + "%");
  }
  return lines;
}

TEST(DrillSearchTest, OneHoleGivesItsPromptFirstThenItsDrillGroup) {
  Picture picture = blackWithHoles(30, 30, {{10, 10, 5}});
  PlotBuffer buffer;
  test::RecordingHost recording;
  ScanImg(recording, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  // Size 6 falls into class 8, which is prompted as 2mm. Plot coordinates are 30 per pixel here,
  // so the centre (12, 12) becomes PA360,360.
  EXPECT_EQ(test::jobEntries(buffer),
            framed({"DS Bitte Bohrer: 2mm einlegen", "WK;", "PU;", "PA360,360;", "PD;", "PU;"}));
  Entries lines = searchLines(30, {"0 %"});
  // The last grid row is 28 and reports 93%, so the run ends with a further usage text and the
  // closing message, without ever showing 100%.
  lines.push_back("BuffNutz: 0 %");
  lines.push_back("Mitteilung: Suche abgeschlossen");
  EXPECT_EQ(recording.lines, lines);
  // The disc of radius 5 around (12, 12) covers the hole; the brush stays solid black.
  for (int y = 10; y <= 14; ++y)
    for (int x = 10; x <= 14; ++x)
      EXPECT_EQ(picture.pixel(x, y), clBlack) << x << "," << y;
  EXPECT_EQ(picture.tools().brushColor, clBlack);
  EXPECT_TRUE(picture.tools().brushSolid);
  EXPECT_EQ(picture.format(), PixelFormat::Bits4);
}

TEST(DrillSearchTest, ANewDrillSizeBringsAPromptAndTheSameSizeNone) {
  Picture picture = blackWithHoles(40, 40, {{10, 10, 5}, {20, 20, 3}, {30, 30, 3}});
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanImg(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  // The two squares of side 3 both measure 4 and share class 5. The third hole therefore adds just
  // its four pen entries, with no prompt and no wait.
  EXPECT_EQ(test::jobEntries(buffer),
            framed({"DS Bitte Bohrer: 2mm einlegen", "WK;", "PU;", "PA360,360;", "PD;", "PU;",
                    "DS Bitte Bohrer: 1mm einlegen", "WK;", "PU;", "PA630,630;", "PD;", "PU;",
                    "PU;", "PA930,930;", "PD;", "PU;"}));
}

// With a light pen a disc's outline would be a light ring around it, found as a second hole.
TEST(DrillSearchTest, EveryHoleIsDrilledOnceWhateverThePenColour) {
  std::vector<std::array<int, 3>> holes;
  for (int y = 10; y < 180; y += 40)
    for (int x = 10; x < 180; x += 40)
      holes.push_back({x, y, 8});
  for (Color pen : {clBlack, clWhite, clRed}) {
    Picture picture = blackWithHoles(200, 200, holes);
    picture.tools().penColor = pen;
    PlotBuffer buffer;
    test::RecordingHost host;
    ScanImg(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
    const Entries job = test::jobEntries(buffer);
    // Five columns by five rows make 25 holes, and each lowers the pen once. A ring taken for a
    // hole would push the count above 25.
    EXPECT_EQ(std::count(job.begin(), job.end(), "PD;"), 25) << pen;
    EXPECT_EQ(picture.tools().penColor, pen);
  }
}

TEST(DrillSearchTest, AFirstDrillThatRoundsToNothingBringsNoPrompt) {
  Picture picture = blackWithHoles(30, 30, {{20, 20, 3}});
  PlotBuffer buffer;
  test::RecordingHost host;
  ConvertSettings settings;
  // 5 / 20 = 0.25 rounds to 0 mm, and with the prompt its WK; goes too, so the body starts
  // directly with the hole's PU;.
  settings.PixProMM = 20;  // class 5 gives 0.25 mm
  ScanImg(host, buffer, picture, settings, test::scaleOf(settings));
  EXPECT_EQ(test::jobEntries(buffer), framed({"PU;", "PA630,630;", "PD;", "PU;"}));
}

TEST(DrillSearchTest, APictureWithoutHolesGivesTheFrame) {
  // The loop variable is a copy because ScanImg needs a picture it can change. The second picture
  // has white areas that the walk rejects: one closes too early, the other not within the step
  // limit.
  for (Picture picture : {Picture(30, 30), blackWithHoles(30, 30, {{10, 10, 2}, {14, 14, 12}})}) {
    PlotBuffer buffer;
    test::RecordingHost host;
    ScanImg(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
    EXPECT_EQ(test::jobEntries(buffer), framed({}));
    EXPECT_EQ(host.buffNutz, "0 %");
    EXPECT_EQ(host.mitteilung, "Suche abgeschlossen");
  }
}

TEST(DrillSearchTest, APictureWithoutRowsGivesTheEmptyJobFrame) {
  Picture picture(10, 0);
  PlotBuffer buffer;
  test::RecordingHost recording;
  ScanImg(recording, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(test::jobEntries(buffer), framed({}));
  // No search line appears at all, only the two closing texts. searchLines cannot build this
  // expectation, as it would divide by the height 0.
  EXPECT_EQ(recording.lines, (Entries{"BuffNutz: 0 %", "Mitteilung: Suche abgeschlossen"}));
}

TEST(DrillSearchTest, AJobLargerThanTheBufferEndsWithWholeDrillGroupsAndItsTrailer) {
  std::vector<std::array<int, 3>> holes;
  for (int y = 4; y < 190; y += 10)
    for (int x = 4; x < 190; x += 10)
      holes.push_back({x, y, 4});  // 361 holes of 4 entries
  Picture picture = blackWithHoles(200, 200, holes);
  PlotBuffer buffer(500);
  test::RecordingHost host;
  ScanImg(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  const Entries job = test::jobEntries(buffer);
  ASSERT_LE(job.size(), buffer.capacity() + 1);
  EXPECT_EQ(Entries(job.end() - 4, job.end()), kTrailer);
  const Entries body = test::jobBody(buffer);
  EXPECT_EQ(Entries(body.begin(), body.begin() + 2),
            (Entries{"DS Bitte Bohrer: 2mm einlegen", "WK;"}));
  // After the two prompt entries the body must divide into groups of four. A remainder would mean
  // that a hole was cut off partway, possibly with the pen still down.
  ASSERT_EQ((body.size() - 2) % 4, 0u);
  // The job must also use the space it has: 8 entries go to the frame, and less than one group may
  // be left over. The bound is 488, which 122 groups meet with 490 entries and 121 groups miss
  // with 486.
  EXPECT_GE(body.size(), buffer.capacity() - 8 - 4);
  for (std::size_t i = 2; i < body.size(); i += 4) {
    EXPECT_EQ(body[i], "PU;");
    EXPECT_TRUE(body[i + 1].starts_with("PA")) << body[i + 1];
    EXPECT_EQ(body[i + 2], "PD;");
    EXPECT_EQ(body[i + 3], "PU;");
  }
  // Many holes do not fit, yet the message appears exactly once, and it names the capacity given
  // to this buffer.
  EXPECT_EQ(host.boxes, (Entries{"MessageBox: Puffer voll (500 Einträge): der Auftrag wurde "
                                 "gekürzt. PUFFERGROESSE in Talvoren.ini erhöhen."}));
}

}  // namespace
}  // namespace talvoren
