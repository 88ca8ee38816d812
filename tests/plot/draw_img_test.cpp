#include "plot/draw_img.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "plot/move_entry.h"
#include "support/recording_host.h"

#include "support/job_entries.h"

namespace talvoren {
namespace {

using test::bufferOf;

struct Drawn {
  Picture picture{100, 100};
  test::RecordingHost host;
  void draw(const PlotBuffer& buffer, ConvertSettings settings = {}) {
    DrawImg(host, buffer, picture, settings);
  }
};

TEST(DrawImgTest, AnEmptyBufferDrawsNothingAndLeavesTheUsageAlone) {
  Drawn d;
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
  EXPECT_EQ(d.picture.pixel(15, 20), clWhite);
  EXPECT_EQ(d.picture.tools().brushColor, clRed);
}

TEST(DrawImgTest, AMoveFollowedByAnotherMoveIsNoDrillGroup) {
  Drawn d;
  d.draw(bufferOf({"PU;", "PA300,600;", "PD;", "PA600,600;", "PU;"}));
  EXPECT_EQ(d.picture.pixel(10, 18), clWhite);  // no dot around the start
  for (int x = 10; x < 20; ++x)
    EXPECT_EQ(d.picture.pixel(x, 20), clBlack) << x;
  EXPECT_EQ(d.picture.pixel(20, 20), clWhite);  // the end point is not set
}

struct PenCase {
  const char* pen;
  Color expected;
};

void PrintTo(const PenCase& c, std::ostream* os) {
  *os << c.pen;
}

class DrawImgPenTest : public testing::TestWithParam<PenCase> {};

TEST_P(DrawImgPenTest, SelectsTheLineColourByThePenDigit) {
  Drawn d;
  d.draw(bufferOf({"SP2;", GetParam().pen, "PU;", "PA0,300;", "PD;", "PA300,300;", "PU;"}));
  EXPECT_EQ(d.picture.pixel(5, 10), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PenTable, DrawImgPenTest,
                         testing::Values(PenCase{"SP0;", clBlack}, PenCase{"SP1;", clBlack},
                                         PenCase{"SP2;", clRed}, PenCase{"SP3;", clBlue},
                                         PenCase{"SP4;", clGreen}, PenCase{"SP5;", clYellow},
                                         PenCase{"SP6;", clGray}, PenCase{"SP9;", clRed},
                                         PenCase{"SPx;", clBlack}, PenCase{"SP", clBlack}));

TEST(DrawImgTest, PixelPositionsRoundHalvesToEven) {
  EXPECT_EQ(readMoveEntryLenient("PA45,75;"), (PixelPoint{45, 75}));
  Drawn d;
  d.draw(bufferOf({"PU;", "PA45,30;", "PD;", "PA75,60;"}));  // (1.5, 1) to (2.5, 2)
  EXPECT_EQ(d.picture.tools().penPos, (PixelPoint{2, 2}));
}

TEST(DrawImgTest, ReadsTheNumbersLeniently) {
  EXPECT_EQ(readMoveEntryLenient("PA1230,4560;"), (PixelPoint{1230, 4560}));
  EXPECT_EQ(readMoveEntryLenient("PU;"), (PixelPoint{0, 0}));
  EXPECT_EQ(readMoveEntryLenient("PA12x,7;"), (PixelPoint{12, 7}));
  EXPECT_EQ(readMoveEntryLenient("PA-300,-60;"), (PixelPoint{-300, -60}));
  EXPECT_EQ(readMoveEntryLenient("DS Bitte Bohrer: 1mm einlegen"), (PixelPoint{0, 0}));
}

TEST(DrawImgTest, NegativePositionsLieOffThePicture) {
  Drawn d;
  d.draw(bufferOf({"PU;", "PA-300,300;", "PD;", "PU;"}));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(d.picture.pixel(x, y), clWhite);
}

TEST(DrawImgTest, ReportsProgressEveryThousandEntries) {
  PlotBuffer buffer;
  for (std::size_t i = 0; i < 1000; ++i)
    buffer.set(i, "PA0,1500;");  // y pixel 50 of 100
  buffer.set(1000, "ENDE");
  std::vector<std::string> lines;
  Drawn d;
  test::RecordingHost host([&](const std::string& line) { lines.push_back(line); });
  DrawImg(host, buffer, d.picture, ConvertSettings{});
  EXPECT_EQ(host.pumps, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"BuffNutz: 2 %", "Mitteilung: Vektore Zeichnen 50%",
                                             "Mitteilung: Zeichnen angeschlossen"}));
}

TEST(DrawImgTest, AZeroFactorDrawsNothingAndSaysSo) {
  Drawn d;
  ConvertSettings settings;
  settings.BmpYFaktor = 0;
  d.draw(bufferOf({"PU;", "PA300,600;", "PD;", "PU;"}), settings);
  EXPECT_EQ(d.host.mitteilung, "Vorschau nicht möglich: BMPYFAKTOR = 0");
  EXPECT_EQ(d.picture.pixel(10, 20), clWhite);
}

}  // namespace
}  // namespace talvoren
