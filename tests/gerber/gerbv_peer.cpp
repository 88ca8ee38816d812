/*
 * Produces the two pictures the peer tests compare, gerbv's through a shell pipeline and the
 * helper's through its parsed reply, and scores how far they match pixel by pixel.
 */
#include "gerbv_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "platform/bmp_codec.h"
#include "platform/child_process.h"
#include "support/test_paths.h"

namespace talvoren::test {

std::string gerbvExample(const std::string& name) {
  return "/usr/share/doc/gerbv/examples/" + name;
}

Picture gerbvRendering(const std::string& layer, double pixelsPerMm, const TempDir& dir) {
  char dpi[32];
  // gerbv takes dots per inch: 39.39 px/mm becomes 1000.506000.
  std::snprintf(dpi, sizeof dpi, "%.6f", pixelsPerMm * 25.4);
  // Fixed names, so a second rendering into the same directory replaces the first one's files.
  const std::string png = dir.file("gerbv.png");
  const std::string bmp = dir.file("gerbv.bmp");
  const CommandResult r =
      runCommand("gerbv -x png -D " + std::string(dpi) + " -B 0 -b '#FFFFFF' -f '#000000FF' -o " +
                 shellQuote(png) + " " + shellQuote(layer) + " && convert " + shellQuote(png) +
                 " -threshold 50% -type bilevel BMP3:" + shellQuote(bmp));
  // Not fatal: the read below still runs after a failed command.
  EXPECT_EQ(r.status, 0) << r.err;
  return readBmpFile(bmp);
}

GerberReply helperReply(const std::string& layer, const GerberSettings& settings,
                        std::optional<DesignPoint> corner) {
  const ProgramOutcome o =
      runProgram(gerberHelperCommand(binDir() + "/talvoren-gerber", layer, settings, corner),
                 std::chrono::seconds(60), kMaxPicturePixels, nullptr);
  EXPECT_EQ(o.ending, ProgramOutcome::Ending::Exited);
  EXPECT_EQ(o.code, 0);
  return parseGerberReply(o.output, kMaxPicturePixels);
}

double agreement(const Picture& ours, const Picture& gerbv, int left, int bottom) {
  // Row bottom is itself covered, hence the + 1: with bottom 149 and a height of 100, gerbv's rows
  // fall on 50 to 149.
  const int top = bottom + 1 - gerbv.height();
  if (left < 0 || top < 0 || left + gerbv.width() > ours.width() || bottom >= ours.height())
    return 0;
  long long same = 0;
  for (int y = 0; y < gerbv.height(); ++y) {
    // Only black or not black counts, so other colours compare as equal.
    for (int x = 0; x < gerbv.width(); ++x)
      same += (ours.pixel(left + x, top + y) == clBlack) == (gerbv.pixel(x, y) == clBlack);
  }
  return static_cast<double>(same) / (static_cast<double>(gerbv.width()) * gerbv.height());
}

}  // namespace talvoren::test
