// The contour follower on real boards: copper layers of gerbv's example designs, rendered at
// 600 dpi at test time as users bring their artwork.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/board_render.h"
#include "support/distance_field.h"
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

// How a job's cuts lie on the board it was made from, in pixels.
struct CutPlacement {
  double deepestInCopper = 0;    // the farthest sampled cut point on copper from the paper
  double farthestFromEdge = 0;   // the farthest sampled cut point from a paper pixel at copper
  double farthestFromTrace = 0;  // the farthest sampled cut point from a pixel the trace entered
};

// What is measured: every figure, or only the distance from the traced pixels (the centre line
// runs inside the copper by design).
enum class Against { kCopperAndTrace, kTrace };

// Converts the board with the deviation bound and measures its cuts against the rendering
// (black is copper) and against the pixels the follower painted green.
class BoardJob {
 public:
  BoardJob(const std::string& layer, std::string& error) {
    bmp_ = test::renderBoardBmp(dir_, layer, 600, error);
    if (!bmp_.empty()) board_ = test::readThroughImageMagick(dir_.path(), bmp_);
  }
  bool ready() const { return board_.width > 0; }

  CutPlacement convert(const std::string& command, double bound, Against against,
                       std::string& error) const {
    dir_.write("bound.ini", "[BMPCONVERT]\nMAXABWEICHUNG=" + std::to_string(bound) +
                                "\n[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=250000\n");
    const auto r = test::runCliIn(
        dir_.path(), "--ini bound.ini open board.bmp " + command + " save bmp traced.bmp dump");
    if (r.status != 0) error = r.err;
    const auto segments = test::penDownSegments(test::linesOf(r.out), 30);
    CutPlacement placement;
    if (against == Against::kCopperAndTrace) {
      placement.deepestInCopper = deepestInCopper(segments);
      placement.farthestFromEdge = farthestFromEdge(segments);
    }
    const test::RgbPicture traced =
        test::readThroughImageMagick(dir_.path(), dir_.file("traced.bmp"));
    if (traced.width != board_.width || traced.height != board_.height) {
      error += "the traced picture could not be read";
      return placement;
    }
    placement.farthestFromTrace = farthest(
        segments, test::DistanceField(board_.width, board_.height,
                                      [&](int x, int y) { return traced.at(x, y) == 0x008000; }));
    return placement;
  }

 private:
  bool copper(int x, int y) const {
    return x >= 0 && y >= 0 && x < board_.width && y < board_.height && board_.at(x, y) == 0;
  }

  static double farthest(const std::vector<test::Segment>& segments,
                         const test::DistanceField& field) {
    double most = 0;
    test::sampleSegments(segments, 0.25,
                         [&](double x, double y) { most = std::max(most, field.distance(x, y)); });
    return most;
  }

  double deepestInCopper(const std::vector<test::Segment>& segments) const {
    const test::DistanceField paper(board_.width, board_.height,
                                    [&](int x, int y) { return !copper(x, y); });
    double deepest = 0;
    test::sampleSegments(segments, 0.25, [&](double x, double y) {
      if (copper(int(std::lround(x)), int(std::lround(y))))
        deepest = std::max(deepest, paper.distance(x, y));
    });
    return deepest;
  }

  double farthestFromEdge(const std::vector<test::Segment>& segments) const {
    return farthest(segments, test::DistanceField(board_.width, board_.height, [&](int x, int y) {
                      return !copper(x, y) && (copper(x + 1, y) || copper(x - 1, y) ||
                                               copper(x, y + 1) || copper(x, y - 1));
                    }));
  }

  test::TempDir dir_;
  std::string bmp_;
  test::RgbPicture board_;
};

struct BoardCase {
  const char* name;
  const char* layer;
};

void PrintTo(const BoardCase& c, std::ostream* os) {
  *os << c.name;
}

class BoundedFollowerBoardTest : public testing::TestWithParam<BoardCase> {};

// With the default bound of one pixel no cut of the outline runs into the copper it goes round,
// and each stays on the paper's edge at the copper and on the pixels it traced.
TEST_P(BoundedFollowerBoardTest, OutlineCutsStayOutOfTheCopperAndOnTheEdge) {
  std::string error;
  const BoardJob board(GetParam().layer, error);
  ASSERT_TRUE(board.ready()) << error;
  const CutPlacement p = board.convert("outline", 1, Against::kCopperAndTrace, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_LE(p.deepestInCopper, 1.5);
  EXPECT_LE(p.farthestFromEdge, 2.0);
  EXPECT_LE(p.farthestFromTrace, 1.5);
}

INSTANTIATE_TEST_SUITE_P(GerbvBoards, BoundedFollowerBoardTest,
                         testing::Values(BoardCase{"Eagle", test::kEagleTopCopper},
                                         BoardCase{"Ekf2", test::kEkf2Layer1}),
                         [](const testing::TestParamInfo<BoardCase>& param) {
                           return std::string(param.param.name);
                         });

// The board shows the fault the bound mends: the angle rule alone cuts deep into its copper.
TEST(BoundedFollowerBoardTest, WithoutTheBoundTheEagleBoardIsCutIntoItsCopper) {
  std::string error;
  const BoardJob board(test::kEagleTopCopper, error);
  ASSERT_TRUE(board.ready()) << error;
  EXPECT_GT(board.convert("outline", 0, Against::kCopperAndTrace, error).deepestInCopper, 10);
}

// The centre lines of a board's tracks: each cut stays on the marked middle pixels it traced.
TEST(BoundedFollowerBoardTest, CentreLineCutsStayOnTheTracedMiddleOfTheTracks) {
  std::string error;
  const BoardJob board(test::kEkf2Layer1, error);
  ASSERT_TRUE(board.ready()) << error;
  const CutPlacement bounded = board.convert("inline", 1, Against::kTrace, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_LE(bounded.farthestFromTrace, 1.5);
  EXPECT_GT(board.convert("inline", 0, Against::kTrace, error).farthestFromTrace, 1.5);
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
