#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

test::CommandResult cli(const std::string& args) {
  return test::runCommand(test::shellQuote(test::binDir() + "/talvoren-cli") + " " + args);
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ImageCliTest, ScaleTakesTheTwoClicksFromTheCommandLine) {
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
  EXPECT_EQ(r.err,
            "Bereit\nkonvertieren beendet\nkonvertieren beendet\nkonvertieren beendet\n"
            "konturen sind ok\n");
}

}  // namespace
}  // namespace talvoren
