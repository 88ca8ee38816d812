// talvoren-gerber against gerbv's own PNG export of the same layers at the same resolution.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <string>

#include "gerbv_peer.h"
#include "support/test_paths.h"

namespace talvoren::test {
namespace {

struct Layer {
  const char* file;
  int factor;
  bool darkMargin;  // a negative image: the library fills everything around the copper too
};

class GerberPeerTest : public ::testing::TestWithParam<Layer> {};

TEST_P(GerberPeerTest, ThePictureIsGerbvsOwnRenderingInsideAWhiteMargin) {
  ASSERT_TRUE(haveProgram("gerbv")) << "gerbv is needed (Debian package gerbv)";
  TempDir dir;
  GerberSettings settings;
  settings.factor = GetParam().factor;
  const double p = settings.pixelsPerMm();
  const GerberReply reply = helperReply(gerbvExample(GetParam().file), settings);
  ASSERT_EQ(reply.kind, GerberReply::Kind::Rendered) << reply.reason;
  const Picture gerbv = gerbvRendering(gerbvExample(GetParam().file), p, dir);

  // gerbv's picture spans the extent it reports, to the pixel.
  const DesignBox& e = reply.extent;
  EXPECT_NEAR(gerbv.width(), (e.maxX - e.minX) * p, 1.0);
  EXPECT_NEAR(gerbv.height(), (e.maxY - e.minY) * p, 1.0);

  // Laid on ours by the extent's lower-left corner, 2 mm (a whole number of pixels) in.
  const int margin = static_cast<int>(std::ceil(2 * p));
  const Picture& ours = reply.picture;
  EXPECT_GE(agreement(ours, gerbv, margin, ours.height() - 1 - margin), 0.999);
  if (GetParam().darkMargin) return;
  long long darkOutside = 0;
  for (int y = 0; y < ours.height(); ++y) {
    const bool marginRow = y < margin || y >= ours.height() - margin;
    for (int x = 0; x < ours.width(); ++x)
      darkOutside +=
          (marginRow || x < margin || x >= ours.width() - margin) && ours.pixel(x, y) == clBlack;
  }
  EXPECT_EQ(darkOutside, 0);
}

std::string layerName(const ::testing::TestParamInfo<Layer>& info) {
  std::string name;
  for (const char* c = info.param.file; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name + "_factor" + std::to_string(info.param.factor);
}

// The large boards at half the resolution, to keep the test quick.
INSTANTIATE_TEST_SUITE_P(GerbvExamples, GerberPeerTest,
                         ::testing::Values(Layer{"eaglecad1/top-cop.gbx", 1, false},
                                           Layer{"ekf2/l1.grb", 2, false},
                                           Layer{"hellboard/hellboard.front.gbr", 1, false},
                                           Layer{"hellboard/hellboard.front.gbr", 3, false},
                                           Layer{"polarity/6_vbat.gbr", 2, true},
                                           Layer{"amacro-ref/full-ex.grb", 1, false},
                                           Layer{"amacro-ref/1.grb", 2, false},
                                           Layer{"thermal/bpB.GP1", 2, false}),
                         layerName);

// Measured only, a layer gives the box of what it draws and the box of its lines' centres, an
// arc's too where it bulges past its ends: a board's outline is its lines' box.
TEST(GerberMeasureTest, TheLinesBoxLeavesOutThePensWidthAndTakesInTheArcs) {
  TempDir dir;
  // A 0.5 mm line from (0, 0) to (10, 0), an arc on to (10, 10) about (10, 5) through (15, 5)
  // counter-clockwise, and a flash of 2 mm at (-3, 2); then an arc clockwise through (5, 5).
  const std::string layer = dir.write(
      "arc.gbr",
      "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.5*%\n%ADD11C,2*%\nD10*\nX0Y0D02*\nX10000000Y0D01*\n"
      "G75*\nG03X10000000Y10000000I0J5000000D01*\nG01*\nD11*\nX-3000000Y2000000D03*\nD10*\n"
      "X10000000Y0D02*\nG02X10000000Y10000000I0J5000000D01*\nM02*\n");
  const ProgramOutcome o = runProgram(gerberMeasureCommand(binDir() + "/talvoren-gerber", layer),
                                      std::chrono::seconds(60), 4096, nullptr);
  ASSERT_EQ(o.ending, ProgramOutcome::Ending::Exited);
  const GerberReply r = parseGerberReply(o.output, 1);
  ASSERT_EQ(r.kind, GerberReply::Kind::Measured) << r.reason;
  const double tight = 1e-9;
  EXPECT_NEAR(r.paths.minX, -3, tight);
  EXPECT_NEAR(r.paths.minY, 0, tight);
  EXPECT_NEAR(r.paths.maxX, 15, tight);
  EXPECT_NEAR(r.paths.maxY, 10, tight);
  EXPECT_NEAR(r.extent.minX, -4, tight);
  EXPECT_NEAR(r.extent.minY, -0.25, tight);
  EXPECT_NEAR(r.extent.maxX, 15.25, tight);
  EXPECT_NEAR(r.extent.maxY, 10.25, tight);
}

}  // namespace
}  // namespace talvoren::test
