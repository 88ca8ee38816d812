#include "vector/inline_vectorizer.h"

#include <gtest/gtest.h>

#include "job_lines.h"
#include "support/job_entries.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

const Entries kHeader = {"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;"};
const Entries kTrailer = {"PU;", "DSFraesteil bearbeitung ist beendet;", "SP0;", "ENDE"};

Entries framed(const Entries& body) {
  Entries job = kHeader;
  job.insert(job.end(), body.begin(), body.end());
  job.insert(job.end(), kTrailer.begin(), kTrailer.end());
  return job;
}

std::string percent(int done, int total) {
  return std::to_string((done * 100 + total / 2) / total);
}

// Every text of a run on a 20 x 20 picture of line width m, with the usage staying at 0 %.
Entries runLines(int m) {
  constexpr int kSize = 20;
  Entries lines;
  for (int y = 1; y <= kSize; ++y) {
    lines.push_back("BuffNutz: 0 %");
    lines.push_back("Mitteilung: Linienbreite " + percent(y, kSize) + " % erledigt");
  }
  lines.push_back("Mitteilung: Linienbreite " + std::to_string(m) + " Punkte");
  if (m > 9)
    lines.push_back("MessageBox: Durchschnittliche Linienbreite zu gross: " + std::to_string(m) +
                    " Punkte");
  for (int j = 1; j <= kSize; ++j)
    lines.push_back("Mitteilung: Breite reduz. " + percent(j, kSize) + " % erledigt");
  lines.push_back("Mitteilung: Breite reduzieren beendet");
  for (int j = 1; j <= kSize; ++j)
    lines.push_back("Mitteilung: Schwarz entfernen " + percent(j, kSize) + " % erledigt");
  lines.push_back("Mitteilung: Schwarz entfernen beendet");
  for (int j = 0; j <= kSize - 2; ++j) {
    lines.push_back("BuffNutz: 0 %");
    lines.push_back("Mitteilung: Vektoren bilden " + percent(j, kSize) + "%");
  }
  lines.push_back("BuffNutz: 0 %");
  return lines;
}

struct BarCase {
  const char* name;
  std::vector<std::array<int, 4>> black;  // rectangles x0, y0, x1, y1
  int lineWidth;
  Entries body;
};

void PrintTo(const BarCase& c, std::ostream* os) {
  *os << c.name;
}

class CentreLineTest : public testing::TestWithParam<BarCase> {};

TEST_P(CentreLineTest, TracesTheMiddleOfTheBarsThatFitTheLineWidth) {
  const BarCase& c = GetParam();
  Picture picture(20, 20);
  for (const auto& r : c.black)
    test::paintRect(picture, r[0], r[1], r[2], r[3], clBlack);
  PlotBuffer buffer;
  test::RecordingHost recording;
  ScanInLine(recording, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(test::jobEntries(buffer), framed(c.body));
  EXPECT_EQ(recording.lines, runLines(c.lineWidth));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_NE(picture.pixel(x, y), clBlack) << x << "," << y;
  EXPECT_EQ(picture.tools().penColor, clRed);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, CentreLineTest,
    testing::Values(
        BarCase{"NoBlack", {}, 0, {}},
        BarCase{
            "VerticalThree", {{8, 3, 10, 15}}, 3, {"PU;", "PA270,90;", "PD;", "PA270,450;", "PU;"}},
        // Runs of 13 across: the width is too large, and the vertical pattern of 3 marks row 9.
        BarCase{"HorizontalThree",
                {{3, 8, 15, 10}},
                13,
                {"PU;", "PA90,270;", "PD;", "PA450,270;", "PU;"}},
        // A run of two is marked at its first pixel.
        BarCase{
            "VerticalTwo", {{8, 3, 9, 15}}, 2, {"PU;", "PA240,90;", "PD;", "PA240,450;", "PU;"}},
        BarCase{
            "VerticalEight", {{5, 3, 12, 15}}, 8, {"PU;", "PA270,90;", "PD;", "PA270,450;", "PU;"}},
        // Twenty runs of 6 at the right edge make the width 6, too small for the bar of 8; the
        // runs at the edge have no white beyond them and are not marked either.
        BarCase{"EightWithWidthSix", {{5, 3, 12, 15}, {14, 0, 19, 19}}, 6, {}},
        // Touching the left edge only the vertical pattern marks it; the follower starts in
        // column 2 and runs east, so the marks in the columns 0 and 1 stay red.
        BarCase{
            "AtTheLeftEdge", {{0, 8, 6, 10}}, 7, {"PU;", "PA60,270;", "PD;", "PA180,270;", "PU;"}}),
    [](const testing::TestParamInfo<BarCase>& param) { return std::string(param.param.name); });

TEST(CentreLineTest, MarksLeftOutOfTheTraceStayRed) {
  Picture picture(20, 20);
  test::paintRect(picture, 0, 8, 6, 10, clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  ScanInLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(picture.pixel(0, 9), clRed);
  EXPECT_EQ(picture.pixel(1, 9), clRed);
  EXPECT_EQ(picture.pixel(4, 9), clGreen);
}

TEST(LineWidthTest, ARowStepOfThreeVisitsEveryThirdRow) {
  Picture picture(20, 10);
  test::paintRect(picture, 2, 0, 5, 9, clBlack);    // runs of 4 in every row
  test::paintRect(picture, 10, 1, 11, 2, clBlack);  // runs of 2 in rows the step skips
  PlotBuffer buffer;
  test::RecordingHost recording;
  EXPECT_EQ(measureLineWidth(recording, buffer, 4, picture, 3), 4);
  EXPECT_EQ(
      recording.linesStartingWith("Mitteilung: "),
      (Entries{"Mitteilung: Linienbreite 30 % erledigt", "Mitteilung: Linienbreite 60 % erledigt",
               "Mitteilung: Linienbreite 90 % erledigt",
               "Mitteilung: Linienbreite 120 % erledigt"}));
}

TEST(LineWidthTest, ARunGoesOnIntoTheNextVisitedRowAndTiesGoToTheSmallerWidth) {
  Picture picture(10, 4);
  // Row 0 ends with 3 non-white pixels, row 1 begins with 2: one run of 5.
  test::paintRect(picture, 7, 0, 9, 0, clBlack);
  test::paintRect(picture, 0, 1, 1, 1, clGray);
  // Rows 2 and 3 bring two runs of 2 and one more of 5: 2 ties with 5 and wins.
  test::paintRect(picture, 0, 2, 1, 3, clBlack);
  test::paintRect(picture, 4, 2, 8, 2, clBlack);
  PlotBuffer buffer;
  test::RecordingHost host;
  EXPECT_EQ(measureLineWidth(host, buffer, 4, picture, 1), 2);
  test::paintRect(picture, 4, 3, 8, 3, clBlack);
  EXPECT_EQ(measureLineWidth(host, buffer, 4, picture, 1), 5);
}

TEST(LineWidthTest, RunsLongerThanThirtyFiveAndTheOpenLastRunAreNotCounted) {
  Picture picture(40, 3);
  test::paintRect(picture, 0, 0, 37, 0, clBlack);   // 38 long
  test::paintRect(picture, 5, 1, 7, 1, clBlack);    // 3 long
  test::paintRect(picture, 30, 2, 39, 2, clBlack);  // still open at the end
  PlotBuffer buffer;
  test::RecordingHost host;
  EXPECT_EQ(measureLineWidth(host, buffer, 4, picture, 1), 3);
}

TEST(CentreLineTest, APictureWithoutRowsGivesTheEmptyJobFrame) {
  Picture picture(20, 0);
  PlotBuffer buffer;
  test::RecordingHost recording;
  ScanInLine(recording, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  EXPECT_EQ(test::jobEntries(buffer), framed({}));
  EXPECT_EQ(recording.lines, (Entries{"BuffNutz: 0 %"}));
}

TEST(CentreLineTest, AJobLargerThanTheBufferEndsWithWholePathsAndItsTrailer) {
  // Vertical lines two pixels wide, broken every few rows: many short paths.
  Picture picture(200, 200);
  for (int x = 3; x < 196; x += 5)
    for (int y = 1; y < 198; y += 4)
      test::paintRect(picture, x, y, x + 1, y + 2, clBlack);
  PlotBuffer buffer(300);
  test::RecordingHost host;
  ScanInLine(host, buffer, picture, ConvertSettings{}, test::scaleOf(ConvertSettings{}));
  const Entries job = test::jobEntries(buffer);
  ASSERT_LE(job.size(), buffer.capacity() + 1);
  EXPECT_EQ(Entries(job.end() - 4, job.end()), kTrailer);
  EXPECT_EQ(test::pathFault(test::jobBody(buffer)), "");
  EXPECT_EQ(host.boxes, (Entries{"MessageBox: Puffer voll (300 Einträge): der Auftrag wurde "
                                 "gekürzt. PUFFERGROESSE in Talvoren.ini erhöhen."}));
}

// The run patterns as a table of offsets, tested one after the other at every pixel: the literal
// form of what markCentreLines does by measuring runs.
struct LiteralPattern {
  int minLineWidth;
  int firstBlack;
  int lastBlack;
};
constexpr LiteralPattern kLiteralPatterns[] = {{1, 0, 0},  {1, 0, 1},  {2, -1, 1},
                                               {3, -1, 2}, {4, -2, 2}, {5, -3, 2},
                                               {6, -3, 3}, {7, -4, 3}, {8, -4, 4}};

bool literalMatch(const Picture& p, int k, int j, int dx, int dy, const LiteralPattern& pattern) {
  for (int d = pattern.firstBlack; d <= pattern.lastBlack; ++d)
    if (p.pixel(k + d * dx, j + d * dy) != clBlack) return false;
  return p.pixel(k + (pattern.firstBlack - 1) * dx, j + (pattern.firstBlack - 1) * dy) == clWhite &&
         p.pixel(k + (pattern.lastBlack + 1) * dx, j + (pattern.lastBlack + 1) * dy) == clWhite;
}

void literalMarks(Picture& p, int lineWidth) {
  for (int j = 0; j < p.height(); ++j)
    for (int k = 0; k < p.width(); ++k)
      for (PixelPoint direction : {PixelPoint{1, 0}, PixelPoint{0, 1}})
        for (const LiteralPattern& pattern : kLiteralPatterns)
          if (lineWidth >= pattern.minLineWidth && p.pixel(k, j) == clBlack &&
              literalMatch(p, k, j, direction.x, direction.y, pattern))
            p.setPixel(k, j, clRed);
}

TEST(CentreLineTest, MarksAsTheEighteenPatternsTestedInTurn) {
  std::uint32_t state = 7;
  auto random = [&](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  };
  for (int round = 0; round < 40; ++round) {
    Picture picture(40, 30, PixelFormat::Bits4);
    // Bars and blocks of random sizes, some touching the edges, and a few grey pixels.
    for (int n = 0; n < 12; ++n) {
      const int x = static_cast<int>(random(40));
      const int y = static_cast<int>(random(30));
      test::paintRect(picture, x, y, x + static_cast<int>(random(11)),
                      y + static_cast<int>(random(11)), clBlack);
    }
    for (int n = 0; n < 5; ++n)
      picture.setPixel(static_cast<int>(random(40)), static_cast<int>(random(30)), clGray);
    const int lineWidth = static_cast<int>(random(11));
    Picture expected = picture;
    literalMarks(expected, lineWidth);
    test::RecordingHost host;
    markCentreLines(host, picture, lineWidth);
    ASSERT_EQ(picture.colors(), expected.colors()) << "round " << round << ", M " << lineWidth;
  }
}

}  // namespace
}  // namespace talvoren
