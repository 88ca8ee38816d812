/*
 * Runs short plot buffers through DrawImg into a picture of 100 by 100 pixels, then checks pixels,
 * tool state and the messages the host received. Plot positions are divided by the scale of their
 * axis, so at 30 by 30 the entry PA300,600 lands on pixel (10, 20). PD and PU decide whether the
 * next PA draws or only travels, and SP picks the line colour. A PD lifted again without a move
 * between them is a drill group and leaves a dot.
 */
#include "plot/draw_img.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/job_entries.h"
#include "support/recording_host.h"

namespace talvoren {
namespace {

using test::bufferOf;

// A white picture and its host, made afresh in each test so that no pen or brush state carries
// over.
struct Drawn {
  Picture picture{100, 100};
  test::RecordingHost host;
  void draw(const PlotBuffer& buffer, JobScale scale = JobScale(30, 30)) {
    DrawImg(host, buffer, picture, scale);
  }
};

TEST(DrawImgTest, AnEmptyBufferDrawsNothingAndLeavesTheUsageAlone) {
  Drawn d;
  // A marker that no usage report would spell, so finding it afterwards proves that none was sent.
  d.host.buffNutz = "untouched";
  d.draw(bufferOf({}));
  EXPECT_EQ(d.host.mitteilung, "Zeichnen angeschlossen");
  EXPECT_EQ(d.host.buffNutz, "untouched");
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(d.picture.pixel(x, y), clWhite);
}

TEST(DrawImgTest, ADrillGroupBecomesARedDotOutlinedInThePenColour) {
  Drawn d;
  d.draw(bufferOf({"PU;", "PA300,600;", "PD;", "PU;"}));
  EXPECT_EQ(d.picture.pixel(10, 20), clRed);
  EXPECT_EQ(d.picture.pixel(10, 15), clBlack);  // top edge of the box lies on the outline
  EXPECT_EQ(d.picture.pixel(10, 25), clWhite);  // bottom edge lies outside
  // The right edge is left out like the bottom one: five pixels from the centre, 10 + 5 = 15 is
  // already outside.
  EXPECT_EQ(d.picture.pixel(15, 20), clWhite);
  EXPECT_EQ(d.picture.tools().brushColor, clRed);
}

TEST(DrawImgTest, AMoveFollowedByAnotherMoveIsNoDrillGroup) {
  Drawn d;
  d.draw(bufferOf({"PU;", "PA300,600;", "PD;", "PA600,600;", "PU;"}));
  // Two pixels above the start, this would be red inside a drill group's dot.
  EXPECT_EQ(d.picture.pixel(10, 18), clWhite);  // no dot around the start
  for (int x = 10; x < 20; ++x)
    EXPECT_EQ(d.picture.pixel(x, 20), clBlack) << x;
  EXPECT_EQ(d.picture.pixel(20, 20), clWhite);  // the end point is not set
}

struct PenCase {
  const char* pen;
  Color expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in PenCase's namespace; a
// failing case then shows its pen entry instead of raw bytes.
void PrintTo(const PenCase& c, std::ostream* os) {
  *os << c.pen;
}

class DrawImgPenTest : public testing::TestWithParam<PenCase> {};

TEST_P(DrawImgPenTest, SelectsTheLineColourByThePenDigit) {
  Drawn d;
  // Red is picked first, so an entry that selects nothing leaves a red line and not one in the
  // starting black.
  d.draw(bufferOf({"SP2;", GetParam().pen, "PU;", "PA0,300;", "PD;", "PA300,300;", "PU;"}));
  EXPECT_EQ(d.picture.pixel(5, 10), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PenTable, DrawImgPenTest,
                         testing::Values(PenCase{"SP0;", clBlack}, PenCase{"SP1;", clBlack},
                                         PenCase{"SP2;", clRed}, PenCase{"SP3;", clBlue},
                                         PenCase{"SP4;", clGreen}, PenCase{"SP5;", clYellow},
                                         PenCase{"SP6;", clGray}, PenCase{"SP9;", clRed},
                                         // No pen selection: the pen stays.
                                         PenCase{"SPx;", clRed}, PenCase{"SP", clRed}));

TEST(DrawImgTest, PixelPositionsRoundHalvesToEven) {
  Drawn d;
  d.draw(bufferOf({"PU;", "PA45,30;", "PD;", "PA75,60;"}));  // (1.5, 1) to (2.5, 2)
  // Both 1.5 and 2.5 go to 2; rounding halves up would put the pen at x = 3.
  EXPECT_EQ(d.picture.tools().penPos, (PixelPoint{2, 2}));
}

// A move whose x is no number is no place to draw to: the pen is lifted across it, as the
// machine's tool is, and draws on from the next move.
TEST(DrawImgTest, AcrossAnEntryThatCannotBeReadThePenIsLifted) {
  Drawn d;
  // In pixels the pen draws (0, 10), (80, 10), (80, 80), travels lifted to (10, 10), then draws to
  // (10, 50) without a second PD.
  d.draw(bufferOf({"PU;", "PA0,300;", "PD;", "PA2400,300;", "PA2400,2400;", "PA12a,2400;",
                   "PA300,300;", "PA300,1500;", "PU;"}));
  EXPECT_EQ(d.picture.pixel(40, 10), clBlack);
  EXPECT_EQ(d.picture.pixel(80, 50), clBlack);
  // Nothing runs to x = 12 / 30 pixels, nor from (80, 80) back to (10, 10).
  for (int x = 1; x < 80; ++x)
    ASSERT_EQ(d.picture.pixel(x, 80), clWhite) << x;
  // Halfway along the straight line from (80, 80) to (10, 10), which a pen left down would have
  // drawn.
  EXPECT_EQ(d.picture.pixel(45, 45), clWhite);
  EXPECT_EQ(d.picture.pixel(10, 30), clBlack);
}

TEST(DrawImgTest, NegativePositionsLieOffThePicture) {
  Drawn d;
  // The dot's centre is x = -10 and it reaches five pixels, so no part of it touches column 0.
  d.draw(bufferOf({"PU;", "PA-300,300;", "PD;", "PU;"}));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(d.picture.pixel(x, y), clWhite);
}

TEST(DrawImgTest, ReportsProgressEveryThousandEntries) {
  PlotBuffer buffer;
  for (std::size_t i = 0; i < 1000; ++i)
    test::setEntry(buffer, i, "PA0,1500;");  // y pixel 50 of 100
  test::setEntry(buffer, 1000, "ENDE");
  std::vector<std::string> lines;
  Drawn d;
  // Stands in for d.host because it takes a callback; lines is declared before it, as the callback
  // keeps a reference to it.
  test::RecordingHost host([&](const std::string& line) { lines.push_back(line); });
  DrawImg(host, buffer, d.picture, JobScale(30, 30));
  EXPECT_EQ(host.pumps, 1);
  // The 50% is the y pixel reached against the picture's height, 50 of 100, not a count of
  // entries.
  EXPECT_EQ(lines, (std::vector<std::string>{"BuffNutz: 2 %", "Mitteilung: Vektore Zeichnen 50%",
                                             "Mitteilung: Zeichnen angeschlossen"}));
}

TEST(DrawImgTest, AZeroFactorDrawsNothingAndSaysSo) {
  Drawn d;
  d.draw(bufferOf({"PU;", "PA300,600;", "PD;", "PU;"}), JobScale(30, 0));
  EXPECT_EQ(d.host.mitteilung, "Vorschau nicht möglich: BMPYFAKTOR = 0");
  // The same group at 30 by 30 paints this pixel red.
  EXPECT_EQ(d.picture.pixel(10, 20), clWhite);
}

}  // namespace
}  // namespace talvoren
