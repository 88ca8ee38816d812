/*
 * Checks how SmoothContours closes gaps of one pixel and removes specks of one pixel, across and
 * down, and what it reports meanwhile. Pictures are written as rows of characters, built by
 * pictureOf, changed in place and read back by textOf. A RecordingHost collects the messages and
 * counts the pumps. The pattern cases cover the pixels, the single tests cover progress and
 * unusual sizes.
 */
#include "image/smooth_contours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_host.h"
#include "support/text_picture.h"

namespace talvoren {
namespace {

using Rows = std::vector<std::string>;

struct PatternCase {
  const char* name;
  Rows before;
  Rows after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PatternCase; without it a failing case would be printed as raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << c.name;
}

class SmoothPatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(SmoothPatternTest, ChangesThePictureAsTheRulesSay) {
  test::RecordingHost r;
  Picture picture = test::pictureOf(GetParam().before);
  SmoothContours(r, picture);
  EXPECT_EQ(test::textOf(picture), GetParam().after);
}

// The last row and the last column start no test of their own unless they are the only one, so the
// bottom right corner survives in larger pictures while the end of the single row ".#" is cleared.
// In ThinLineBetweenLightRows, row 0 clears the first three pixels of the line downwards; the
// fourth goes in row 1, as a speck at the row's end.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SmoothPatternTest,
    testing::Values(
        PatternCase{"GapAcrossIsClosed", {"#.#"}, {"###"}},
        PatternCase{"SpeckAcrossIsRemoved", {".#."}, {"..."}},
        PatternCase{"GapDownIsClosed", {"#", ".", "#"}, {"#", "#", "#"}},
        PatternCase{"SpeckDownIsRemoved", {".", "#", "."}, {".", ".", "."}},
        PatternCase{"GapOfTwoStaysOpen", {"#..##"}, {"#..##"}},
        PatternCase{"BarOfTwoStays", {".##.."}, {".##.."}},
        PatternCase{"GapOfTwoDownStaysOpen", {"#", ".", ".", "#", "#"}, {"#", ".", ".", "#", "#"}},
        // Each filled gap is the dark pixel that the next test starts from.
        PatternCase{"AlternatingBecomesOneRun", {"#.#.#"}, {"#####"}},
        PatternCase{"AlternatingEndingWhite", {"#.#.#."}, {"#####."}},
        PatternCase{"GreenIsDark", {"g.g"}, {"g#g"}},
        // Red exactly 128 is neither dark nor light: no rule starts from it.
        PatternCase{"Red128IsNotLight", {"m#m."}, {"m#m."}},
        PatternCase{"Red128IsNotDark", {"m.m#"}, {"m.m#"}},
        // Beyond the right and the bottom edge everything counts as light.
        PatternCase{"LastColumnSpeck", {".#"}, {".."}},
        PatternCase{"LastRowSpeck", {"...", "...", ".#."}, {"...", "...", "..."}},
        PatternCase{"CornerPixelNeverChanges", {"...", "...", "..#"}, {"...", "...", "..#"}},
        PatternCase{"CornerOfOnePixel", {"#"}, {"#"}},
        PatternCase{"CornerOfTwoByTwo", {"..", ".#"}, {"..", ".#"}},
        // A dark line one pixel high is a speck between the light rows above and below it.
        PatternCase{"ThinLineBetweenLightRows",
                    {"....", "####", "....", "...."},
                    {"....", "....", "....", "...."}}));

TEST(SmoothContoursTest, AFourBitPictureIsWrittenWithItsPaletteColours) {
  test::RecordingHost r;
  // The top gap is filled first, so the dark pixel below it no longer has light above and stays;
  // otherwise it would go as a speck at the bottom edge.
  Picture picture = test::pictureOf({"#.#", ".#."}, PixelFormat::Bits4);
  SmoothContours(r, picture);
  EXPECT_EQ(test::textOf(picture), (Rows{"###", ".#."}));
}

TEST(SmoothContoursTest, ReportsEveryRowButTheLastAndTheEnd) {
  test::RecordingHost r;
  Picture picture(4, 3);
  SmoothContours(r, picture);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"Mitteilung: Konturen glätten 0 %",
                                               "Mitteilung: Konturen glätten 50 %",
                                               "Mitteilung: konturen sind ok"}));
  EXPECT_EQ(r.pumps, 2);
}

// Progress is the row's index over the last index. Rows 0 to 99 report, and 99 of 100 gives 99 %.
TEST(SmoothContoursTest, TheLastProgressOfAHundredAndOneRowsIs99) {
  test::RecordingHost r;
  Picture picture(3, 101);
  SmoothContours(r, picture);
  EXPECT_EQ(r.lines.end()[-2], "Mitteilung: Konturen glätten 99 %");
  EXPECT_EQ(r.pumps, 100);
}

TEST(SmoothContoursTest, APictureOfOneRowIsProcessedOnceAndDoneAtOneHundredPerCent) {
  for (const Rows& rows : {Rows{"#"}, Rows{".#..#"}}) {
    test::RecordingHost r;
    Picture picture = test::pictureOf(rows);
    SmoothContours(r, picture);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"Mitteilung: Konturen glätten 100 %",
                                                 "Mitteilung: konturen sind ok"}));
    EXPECT_EQ(test::textOf(picture)[0], rows[0] == "#" ? "#" : ".....");
  }
}

TEST(SmoothContoursTest, AnEmptyPictureStillEndsWithItsMessage) {
  test::RecordingHost r;
  Picture picture(0, 0);
  SmoothContours(r, picture);
  EXPECT_EQ(r.mitteilung, "konturen sind ok");
}

// The size has to be read anew after a pump: four rows alone would give 3 pumps, growing to 40
// rows during the first gives 39, and shrinking to one row or none ends the scan there.
TEST(SmoothContoursTest, APictureResizedByANestedCommandIsFollowed) {
  struct Case {
    int width;
    int height;
    int pumps;
  };
  for (const Case c : {Case{3, 40, 39}, Case{2, 1, 1}, Case{0, 0, 1}}) {
    test::RecordingHost r;
    Picture picture = test::pictureOf({".#.", "...", "...", "..."});
    r.onPump = [&] {
      if (r.pumps == 1) picture.setSize(c.width, c.height);
    };
    SmoothContours(r, picture);
    EXPECT_EQ(r.pumps, c.pumps) << c.height;
    EXPECT_EQ(r.mitteilung, "konturen sind ok");
  }
}

}  // namespace
}  // namespace talvoren
