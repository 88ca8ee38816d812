// Mirroring and inversion of real BMP files made by ImageMagick, checked against ImageMagick's own
// transposition (mirroring at the main diagonal) and negation.

#include <gtest/gtest.h>

#include <string>

#include "app/morvel.h"
#include "platform/bmp_codec.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// A failing ASSERT_EQ leaves only the function it stands in, so a failed command is reported here
// with its error text while the calling test goes on to its next step.
void run(const std::string& command) {
  const test::CommandResult r = test::runCommand(command);
  ASSERT_EQ(r.status, 0) << command << '\n' << r.err;
}

// The number of pixels in which two pictures differ, by ImageMagick's compare.
std::string differingPixels(const std::string& a, const std::string& b) {
  // ImageMagick writes the AE count to the error stream, so err is the result; "null:" drops the
  // difference picture. The status is not checked because compare also ends with a nonzero one
  // when the pictures merely differ.
  const test::CommandResult r = test::runCommand("compare -metric AE " + test::shellQuote(a) + " " +
                                                 test::shellQuote(b) + " null:");
  return r.err;
}

struct PeerCase {
  const char* name;
  const char* magickArtwork;  // ImageMagick's description of the input picture
  const char* bmpKind;        // its BMP output format
  TMorvel::Handler first;
  // May be null, in which case only first runs.
  TMorvel::Handler second;
  const char* magickOperations;  // what ImageMagick does to the input for the same result
};

void PrintTo(const PeerCase& c, std::ostream* os) {
  *os << c.name;
}

class ImageMagickPeerTest : public testing::TestWithParam<PeerCase> {};

TEST_P(ImageMagickPeerTest, GivesTheSamePictureAsImageMagick) {
  ASSERT_TRUE(test::haveProgram("convert")) << "ImageMagick is missing: scripts/common.sh";
  const PeerCase& c = GetParam();
  test::TempDir dir;
  const std::string in = dir.file("in.bmp");
  const std::string ours = dir.file("ours.bmp");
  const std::string theirs = dir.file("theirs.bmp");
  run(std::string("convert ") + c.magickArtwork + " " + c.bmpKind + ":" + test::shellQuote(in));
  // The expected picture is made from in.bmp and not from the artwork again: plasma is random, so
  // both sides must start from the same file.
  run("convert " + test::shellQuote(in) + " " + c.magickOperations + " " + c.bmpKind + ":" +
      test::shellQuote(theirs));

  test::RecordingHost host;
  // Nothing here creates none.ini, so no settings file influences the run.
  TMorvel morvel(host, StartOptions{dir.file("none.ini"), dir.path() + "/"});
  morvel.start();
  // The input goes in after start(), so whatever start() does to the picture cannot touch it.
  morvel.picture() = readBmpFile(in);
  morvel.run(c.first);
  if (c.second != nullptr) morvel.run(c.second);
  writeBmpFile(ours, morvel.picture());

  // Our result is read back from its file, which puts the BMP writer under test too.
  const Picture result = readBmpFile(ours);
  const Picture expected = readBmpFile(theirs);
  // The sizes need their own check, because a flat list of colours does not show where a row ends:
  // 61 x 23 must become 23 x 61.
  EXPECT_EQ(result.width(), expected.width());
  EXPECT_EQ(result.height(), expected.height());
  EXPECT_EQ(result.colors(), expected.colors());
  // Here ImageMagick reads both files itself, so a mistake that readBmpFile makes alike in both
  // would still show.
  EXPECT_EQ(differingPixels(ours, theirs), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageMagickPeerTest,
    testing::Values(PeerCase{"MirrorWide", "-size 61x23 plasma:fractal -seed 7", "BMP3",
                             &TMorvel::MenuSpiegelnClick, nullptr, "-transpose"},
                    PeerCase{"MirrorTall", "-size 1x40 gradient:red-blue", "BMP3",
                             &TMorvel::MenuSpiegelnClick, nullptr, "-transpose"},
                    PeerCase{"Invert", "-size 40x30 gradient:yellow-navy", "BMP3",
                             &TMorvel::MenuInvertClick, nullptr, "-negate"},
                    PeerCase{"InvertAndMirror", "-size 33x70 plasma:fractal -seed 3", "BMP",
                             &TMorvel::MenuInvertClick, &TMorvel::MenuSpiegelnClick,
                             "-negate -transpose"}));

}  // namespace
}  // namespace talvoren
