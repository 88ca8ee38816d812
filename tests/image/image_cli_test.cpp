/*
 * Runs the command line program with picture commands and checks its exit status, its messages on
 * the error stream and the picture it saves. The scale cases depend on the message text, since the
 * factor shows nowhere else in them. The last case also repeats the steps in this process and
 * compares the two pictures, so a difference between the commands and the functions behind them
 * shows up.
 */
#include <gtest/gtest.h>

#include <string>

#include "image/invert_colors.h"
#include "image/make_mono.h"
#include "image/mirror_picture.h"
#include "image/smooth_contours.h"
#include "platform/bmp_codec.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

test::CommandResult cli(const std::string& args) {
  return test::runCli(args);
}

bool endsWith(const std::string& text, const std::string& end) {
  // The length test must come first: with a longer end the unsigned subtraction would wrap and
  // compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ImageCliTest, ScaleTakesTheTwoClicksFromTheCommandLine) {
  // The clicks are 131 pixels apart on one row, standing for the 100 mm in the prompts, and give
  // the factor 30.
  const auto r = cli("--trace scale 100 50 231 50");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(endsWith(r.err,
                       "Mitteilung: Skalierung Punkt1 100mm anklicken\n"
                       "Mitteilung: Skalierung Punkt2 100mm anklicken\n"
                       "Mitteilung: Skalierung:30\n"))
      << r.err;
}

TEST(ImageCliTest, ScaleOnOnePixelKeepsTheFactorsWithoutABox) {
  const auto r = cli("scale 5 5 5 5");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(
      endsWith(r.err, "Skalierung verworfen: beide Punkte gleich, Faktoren bleiben 30/30\n"))
      << r.err;
}

TEST(ImageCliTest, ScaleWithAFirstClickAtXZeroNeverGetsItsSecondPoint) {
  const auto r = cli("scale 0 50 231 0");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(endsWith(r.err, "Skalierung abgebrochen\n")) << r.err;
}

TEST(ImageCliTest, ThePictureStepsRunOnTheStartPicture) {
  const auto r = cli("mono invert mirror smooth");
  EXPECT_EQ(r.status, 0);
  // Compares the whole error stream, so one extra or reordered message fails the case.
  EXPECT_EQ(r.err,
            "Bereit\nkonvertieren beendet\nkonvertieren beendet\nkonvertieren beendet\n"
            "konturen sind ok\n");
}

// Board artwork made by ImageMagick: a black pad, a red and a yellow bar, one black speck.
std::string makeBoard(const test::TempDir& dir) {
  const std::string board = dir.file("board.bmp");
  const auto r = test::runCommand(
      "convert -size 40x30 xc:white -fill black -draw 'rectangle 5,5 14,12' -fill red -draw "
      "'rectangle 20,5 30,8' -fill yellow -draw 'rectangle 20,15 30,20' -fill black -draw "
      "'point 35,25' BMP3:" +
      test::shellQuote(board));
  // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value; after
  // a failure the path is still returned.
  EXPECT_EQ(r.status, 0) << "ImageMagick's convert is needed (scripts/common.sh): " << r.err;
  return board;
}

TEST(ImageCliTest, OpenMonoInvertMirrorSmoothSaveWritesTheChangedPicture) {
  test::TempDir dir;
  const std::string board = makeBoard(dir);
  const std::string out = dir.file("out.bmp");
  const auto r = cli("open " + test::shellQuote(board) + " mono invert mirror smooth save bmp " +
                     test::shellQuote(out));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // Searched for rather than compared whole, which leaves room for other messages before and after
  // these four.
  EXPECT_NE(r.err.find("\nkonvertieren beendet\nkonvertieren beendet\nkonvertieren beendet\n"
                       "konturen sind ok\n"),
            std::string::npos)
      << r.err;

  const Picture result = readBmpFile(out);
  // Mirroring swaps the axes: 40 x 30 becomes 30 x 40, and a pixel (x, y) lands at (y, x).
  ASSERT_EQ(result.width(), 30);
  ASSERT_EQ(result.height(), 40);
  EXPECT_EQ(result.pixel(0, 0), clBlack);    // the white paper, inverted
  EXPECT_EQ(result.pixel(5, 5), clWhite);    // the black pad, inverted
  EXPECT_EQ(result.pixel(12, 14), clWhite);  // its far corner (14, 12), mirrored
  EXPECT_EQ(result.pixel(6, 20), clWhite);   // the red bar: black, then inverted
  EXPECT_EQ(result.pixel(17, 25), clBlack);  // the yellow bar: white, then inverted
  // Without the smoothing this pixel would be white, like the pad.
  EXPECT_EQ(result.pixel(25, 35), clBlack);  // the speck (35, 25), smoothed away

  // The same steps in this process on the same file give the same picture.
  test::RecordingHost host;
  PlotBuffer buffer;
  Picture expected = readBmpFile(board);
  // The same order as on the command line, with the factors 30/30 that the scale case above
  // reports as kept.
  MakeMono(host, buffer, expected, JobScale(30, 30));
  InvertColors(host, expected);
  BMPSpiegeln(host, expected);
  SmoothContours(host, expected);
  EXPECT_EQ(result.colors(), expected.colors());
}

}  // namespace
}  // namespace talvoren
