// talvoren-gerber against gerbv's own PNG export of the same layers at the same resolution.

#include <gtest/gtest.h>

#include <cctype>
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
  const LayerExtent& e = reply.extent;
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

}  // namespace
}  // namespace talvoren::test
