/*
 * Checks that MakeMono draws the job into the picture in black and then reduces the picture to
 * black and white. It first turns every pen choice in the buffer into pen one, so drawn lines fall
 * below the threshold, and then converts row by row with a message and a pump for each. A scale
 * factor of zero stops it before any change, but only if there is a job to draw. Pens, pixels and
 * the host's record are compared afterwards.
 */
#include "image/make_mono.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/text_picture.h"

namespace talvoren {
namespace {

// Writes the entries from place 0 on and closes them with "ENDE", the mark at which the walk
// through a job stops.
void fill(PlotBuffer& buffer, std::initializer_list<const char*> entries) {
  std::size_t i = 0;
  for (const char* e : entries)
    test::setEntry(buffer, i++, e);
  test::setEntry(buffer, i, "ENDE");
}

struct ThresholdCase {
  Color color;
  Color expected;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
  *os << std::hex << c.color;
}

class MakeMonoThresholdTest : public testing::TestWithParam<ThresholdCase> {};

TEST_P(MakeMonoThresholdTest, AChannelSumOf384OrMoreIsWhite) {
  test::RecordingHost r;
  PlotBuffer buffer;
  Picture picture(1, 1);
  picture.setPixel(0, 0, GetParam().color);
  // The buffer is as constructed, which is an empty job, so only the threshold acts on the pixel.
  MakeMono(r, buffer, picture, JobScale(30, 30));
  EXPECT_EQ(picture.pixel(0, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sums, MakeMonoThresholdTest,
                         testing::Values(ThresholdCase{rgb(127, 128, 128), clBlack},  // 383
                                         ThresholdCase{rgb(128, 128, 128), clWhite},  // 384
                                         ThresholdCase{rgb(128, 127, 128), clBlack},
                                         ThresholdCase{rgb(128, 128, 127), clBlack},
                                         ThresholdCase{rgb(0, 255, 129), clWhite},
                                         ThresholdCase{clRed, clBlack},
                                         ThresholdCase{clYellow, clWhite},
                                         ThresholdCase{clBlack, clBlack},
                                         ThresholdCase{clWhite, clWhite}));

TEST(MakeMonoTest, AnEmptyJobDrawsNothingAndReportsEveryRow) {
  test::RecordingHost r;
  PlotBuffer buffer;
  Picture picture = test::pictureOf({".y", "r.", ".g"});
  MakeMono(r, buffer, picture, JobScale(30, 30));
  // Red adds up to 255 and falls below 384, yellow reaches 510 and turns white.
  EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{"..", "#.", ".#"}));
  // Three rows count 0, 1 and 2 of 2, hence 0, 50 and 100 per cent. The fill level is shown again
  // before each row's message.
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "Mitteilung: Zeichnen angeschlossen",
                         "BuffNutz: 0 %",
                         "Mitteilung: s/w 0 % erledigt",
                         "BuffNutz: 0 %",
                         "Mitteilung: s/w 50 % erledigt",
                         "BuffNutz: 0 %",
                         "Mitteilung: s/w 100 % erledigt",
                         "Mitteilung: konvertieren beendet",
                     }));
  EXPECT_EQ(r.pumps, 3);
  EXPECT_EQ(picture.tools().penColor, clBlack);
}

TEST(MakeMonoTest, EveryPenBecomesPenOneSoTheJobIsDrawnInBlack) {
  test::RecordingHost r;
  PlotBuffer buffer;
  // A yellow line (pen 5) would turn white, a red drill dot (pen 2) black anyway.
  fill(buffer, {"SP5;", "PU;", "PA30,60;", "PD;", "PA300,60;", "SP2;", "PU;", "PA600,300;", "PD;",
                "PU;", "SP0;"});
  Picture picture(40, 20);
  MakeMono(r, buffer, picture, JobScale(30, 30));
  // These are all the pen choices of the job, the closing "SP0;" included. The entries between
  // them must stay as they are.
  for (std::size_t i : {0u, 5u, 10u})
    EXPECT_EQ(test::entryText(buffer, i), "SP1;") << i;
  EXPECT_EQ(test::entryText(buffer, 1), "PU;");
  EXPECT_EQ(test::entryText(buffer, 11), "ENDE");
  // Coordinates are divided by the factor 30: 30,60 becomes pixel (1, 2) and 300,60 becomes (10,
  // 2), so the line covers x from 1 to 9.
  for (int x = 1; x < 10; ++x)
    EXPECT_EQ(picture.pixel(x, 2), clBlack) << x;
  EXPECT_EQ(picture.pixel(10, 2), clWhite);   // a line's end point is not set
  // 600,300 becomes pixel (20, 10). Lowering the pen there without a move makes a dot, and (20,
  // 14), four pixels below its centre, still belongs to it.
  EXPECT_EQ(picture.pixel(20, 10), clBlack);  // the drill dot, red inside, is black now
  EXPECT_EQ(picture.pixel(20, 14), clBlack);
  EXPECT_EQ(r.buffNutz, "0 %");
}

TEST(MakeMonoTest, AFullJobIsWalkedNoFurtherThanTheCapacityAndEveryRowConverted) {
  test::RecordingHost r;
  // A buffer for four entries, all used and with no "ENDE" among them, so only the capacity can
  // end the walk.
  PlotBuffer buffer(4);
  for (std::size_t i = 0; i < 4; ++i)
    test::setEntry(buffer, i, "SP2;");
  test::setEntry(buffer, 4, "SP3;");  // the extra entry, where a full job keeps its "ENDE"
  Picture picture = test::pictureOf({"r", "y", "r"});
  MakeMono(r, buffer, picture, JobScale(30, 30));
  EXPECT_EQ(test::entryText(buffer, 3), "SP1;");
  // Had the walk gone one entry too far, this would read "SP1;".
  EXPECT_EQ(test::entryText(buffer, 4), "SP3;");
  EXPECT_EQ(r.buffNutz, "100 %");
  EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{"#", ".", "#"}));
}

TEST(MakeMonoTest, APictureOfOneRowIsDoneAtOneHundredPerCent) {
  for (const std::vector<std::string>& rows :
       {std::vector<std::string>{"y"}, std::vector<std::string>{"ry.#"}}) {
    test::RecordingHost r;
    PlotBuffer buffer;
    Picture picture = test::pictureOf(rows);
    MakeMono(r, buffer, picture, JobScale(30, 30));
    // The last line is the closing message, so the row's message is the one before it.
    EXPECT_EQ(r.lines.end()[-2], "Mitteilung: s/w 100 % erledigt");
    EXPECT_EQ(picture.pixel(0, 0), rows[0][0] == 'y' ? clWhite : clBlack);
  }
}

TEST(MakeMonoTest, APaletteWithoutPureBlackTakesItsDarkestMatch) {
  test::RecordingHost r;
  PlotBuffer buffer;
  // Black cannot be stored here. The dark grey adds up to 120 and counts as black, which the
  // palette answers with its nearest entry, the same grey. Pixel 1 is never set and has the white
  // of a new picture.
  Picture picture(2, 1, PixelFormat::Bits1, {rgb(40, 40, 40), clWhite});
  picture.setPixel(0, 0, rgb(40, 40, 40));
  MakeMono(r, buffer, picture, JobScale(30, 30));
  EXPECT_EQ(picture.pixel(0, 0), rgb(40, 40, 40));
  EXPECT_EQ(picture.pixel(1, 0), clWhite);
}

TEST(MakeMonoTest, AZeroFactorRefusesAJobItCannotDrawAndChangesNothing) {
  struct Case {
    std::uint16_t x;
    std::uint16_t y;
    const char* box;
  };
  // Each factor is zero once with the other valid, since the message names the one that is at
  // fault.
  for (const Case c : {Case{0, 30,
                            "MessageBox: to Monochrome nicht möglich: BMPXFAKTOR = 0, der "
                            "Auftrag kann nicht ins Bild gezeichnet werden"},
                       Case{30, 0,
                            "MessageBox: to Monochrome nicht möglich: BMPYFAKTOR = 0, der "
                            "Auftrag kann nicht ins Bild gezeichnet werden"}}) {
    test::RecordingHost r;
    PlotBuffer buffer;
    fill(buffer, {"SP2;", "PU;", "PA30,30;", "PD;", "PA90,30;", "PU;", "SP0;"});
    Picture picture = test::pictureOf({"ry"});
    MakeMono(r, buffer, picture, JobScale(c.x, c.y));
    // The box is the only line, so the refusal comes before the drawing is announced.
    EXPECT_EQ(r.lines, (std::vector<std::string>{c.box}));
    EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{"ry"}));
    // The pens must not be rewritten either, otherwise a refused command would still have changed
    // the job.
    EXPECT_EQ(test::entryText(buffer, 0), "SP2;");
  }
}

TEST(MakeMonoTest, AZeroFactorDoesNotMatterToAnEmptyJob) {
  test::RecordingHost r;
  PlotBuffer buffer;
  Picture picture = test::pictureOf({"ry"});
  // With no coordinates to convert, the factor is not needed and the rows are converted as usual.
  MakeMono(r, buffer, picture, JobScale(0, 30));
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{"#."}));
}

TEST(MakeMonoTest, APictureShrunkByANestedCommandEndsThePass) {
  test::RecordingHost r;
  PlotBuffer buffer;
  Picture picture = test::pictureOf({"rrr", "rrr", "rrr"});
  // Shrinks the picture during the first pump only, as the height is 3 just once. The pass must
  // look at the height again after each pump: row 1 no longer exists, and going on would reach
  // outside the picture.
  r.onPump = [&] {
    if (picture.height() == 3) picture.setSize(2, 1);
  };
  MakeMono(r, buffer, picture, JobScale(30, 30));
  EXPECT_EQ(r.pumps, 1);
  // The remaining row is the one converted before the pump.
  EXPECT_EQ(test::textOf(picture), (std::vector<std::string>{"##"}));
  EXPECT_EQ(r.mitteilung, "konvertieren beendet");
}

}  // namespace
}  // namespace talvoren
