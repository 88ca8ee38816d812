// The contour follower on real boards: copper layers of gerbv's example designs, rendered at
// 600 dpi at test time as users bring their artwork.

#include <gtest/gtest.h>

#include <string>

#include "support/board_render.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

std::string sha256Of(const std::string& path) {
  const auto r = test::runCommand("sha256sum " + test::shellQuote(path));
  return r.out.substr(0, 64);
}

// A job as recorded from the program before the deviation bound existed, identified by the
// SHA-256 of its dump (one entry a line) and of the rendering it was made from.
struct GoldenJob {
  const char* name;
  const char* layer;
  const char* command;
  const char* renderingSha256;
  const char* jobSha256;
  std::size_t lines;
};

void PrintTo(const GoldenJob& c, std::ostream* os) {
  *os << c.name;
}

class UnboundedFollowerTest : public testing::TestWithParam<GoldenJob> {};

// Stored setups with MAXABWEICHUNG=0 rely on the jobs of the follower with the angle rule alone.
TEST_P(UnboundedFollowerTest, WritesTheJobOfTheAngleRuleByteForByte) {
  const GoldenJob& c = GetParam();
  test::TempDir dir;
  std::string error;
  const std::string bmp = test::renderBoardBmp(dir, c.layer, 600, error);
  ASSERT_FALSE(bmp.empty()) << error;
  ASSERT_EQ(sha256Of(bmp), c.renderingSha256)
      << "gerbv or ImageMagick rendered the board differently from the rendering the job was "
         "recorded on";
  dir.write("zero.ini",
            "[BMPCONVERT]\nMAXABWEICHUNG=0\n[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=250000\n");
  const auto r = test::runCliIn(
      dir.path(), "--ini zero.ini open board.bmp " + std::string(c.command) + " dump > job.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test::runCommand("wc -l < " + test::shellQuote(dir.file("job.txt"))).out,
            std::to_string(c.lines) + "\n");
  EXPECT_EQ(sha256Of(dir.file("job.txt")), c.jobSha256);
}

INSTANTIATE_TEST_SUITE_P(
    GerbvBoards, UnboundedFollowerTest,
    testing::Values(
        GoldenJob{"EagleOutline", test::kEagleTopCopper, "outline",
                  "698ad7568a5ed249f772c9456c4716b2c7c58bf0bc2435d5470e3625558ff8a5",
                  "9b4975a059ba1997ffb0ff16ee7aab1bfa7922b04c2804a47c76c04e747e5091", 5455},
        GoldenJob{"Ekf2Outline", test::kEkf2Layer1, "outline",
                  "4fb203b7f8d8019420661973b7d4a27c0e473565d1d7189e25568f7a7e3d7c97",
                  "38ad3872c82b046a3945a3864045650aacfc7b8e675714881ca2e3e2fc6a00c2", 112516},
        GoldenJob{"Ekf2CentreLine", test::kEkf2Layer1, "inline",
                  "4fb203b7f8d8019420661973b7d4a27c0e473565d1d7189e25568f7a7e3d7c97",
                  "457a74d9ab2e8e9923c76d1ac98e64d31b6b5a1e7dd91dbc644c114e7f85f03f", 65522}),
    [](const testing::TestParamInfo<GoldenJob>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvoren
