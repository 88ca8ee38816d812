// Isolation milling of a real board: the top copper of gerbv's eaglecad1 example, rendered by
// gerbv at 1000 dpi and made a 1-bit bitmap with its resolution by ImageMagick. A 0.2 mm tool,
// two passes, 25 % overlap (the shipped settings). The job is judged by a milling simulation on
// a grid twice as fine as the pixels, the G-code by the side its cuts leave the copper on.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "milling_simulation.h"
#include "platform/bmp_codec.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "vector/narrow_places.h"

namespace talvoren {
namespace {

constexpr const char* kLayer = "/usr/share/doc/gerbv/examples/eaglecad1/top-cop.gbx";
constexpr double kPixelsPerMm = 1000 / 25.4;
constexpr double kToolPx = 0.2 * kPixelsPerMm;
// The picture's 1000 dpi make its factor 1: a pixel is a plot unit, 100 / 3939 mm.
constexpr double kMmPerPixel = 100.0 / 3939.0;

// The cuts of a G-code program: from each plunge below the surface to the next lift, in
// machine millimetres.
std::vector<test::Cut> cutsOfGcode(const std::string& program) {
  std::vector<test::Cut> cuts;
  test::Spot at;
  bool down = false;
  for (const std::string& line : test::linesOf(program)) {
    std::istringstream words(line);
    std::string word;
    test::Spot to = at;
    bool moved = false;
    double z = 1;
    bool zGiven = false;
    while (words >> word) {
      if (word[0] == 'X') to.x = std::stod(word.substr(1)), moved = true;
      if (word[0] == 'Y') to.y = std::stod(word.substr(1)), moved = true;
      if (word[0] == 'Z') z = std::stod(word.substr(1)), zGiven = true;
    }
    if (zGiven) {
      if (z < 0 && !down) cuts.push_back({at});
      down = z < 0;
    }
    if (moved) {
      at = to;
      if (down) cuts.back().push_back(at);
    }
  }
  return cuts;
}

class IsolationBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string render =
        "gerbv -x png -D 1000 -b '#ffffff' -f '#000000' -o " +
        test::shellQuote(dir_.file("b.png")) + " " + kLayer + " 2>/dev/null && convert " +
        test::shellQuote(dir_.file("b.png")) +
        " -threshold 50% -type bilevel -density 1000 -units PixelsPerInch BMP3:" +
        test::shellQuote(dir_.file("board.bmp"));
    const auto r = test::runCommand(render);
    ASSERT_EQ(r.status, 0) << r.err;
    board_ = readBmpFile(dir_.file("board.bmp"));
    ASSERT_GT(board_.width(), 3000);
  }

  test::CommandResult cli(const std::string& ini, const std::string& args) {
    dir_.write("iso.ini", "[TALVOREN]\nPUFFERGROESSE=1000000\n" + ini);
    return test::runCliIn(dir_.path(), "--ini iso.ini " + args);
  }

  test::TempDir dir_;
  Picture board_;
};

TEST_F(IsolationBoardTest, TheToolTouchesNoCopperAndEveryNetIsIsolatedOrMarked) {
  const auto r = cli("", "open board.bmp isolate save bmp marked.bmp dump");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<test::Cut> cuts = test::cutsOfJob(test::linesOf(r.out), 1, 1);
  ASSERT_GT(cuts.size(), 100u);

  const test::CopperAreas copper = test::copperAreasOf(board_);
  test::MilledGrid grid(board_.width(), board_.height(), 2);
  grid.mill(cuts, kToolPx / 2);
  const auto deep = grid.copperCutTooDeep(copper);
  EXPECT_TRUE(deep.empty()) << deep.size() << " copper pixels cut, the first at (" << deep[0].first
                            << ", " << deep[0].second << ")";

  const Picture marked = readBmpFile(dir_.file("marked.bmp"));
  const auto markedPairs =
      test::markedPairs(marked, copper, kNarrowPlaceColor, static_cast<int>(std::ceil(kToolPx)));
  for (const auto& pair : grid.connectedPairs(copper))
    EXPECT_TRUE(markedPairs.count(pair))
        << "areas " << pair.first << " and " << pair.second << " connected without a mark";
  // The copper stays in the picture.
  for (int y = 0; y < board_.height(); ++y)
    for (int x = 0; x < board_.width(); ++x)
      if (board_.pixel(x, y) == clBlack) {
        ASSERT_EQ(marked.pixel(x, y), clBlack) << x << "," << y;
      }
}

// Copper inside a closed cut lies on its right when it runs clockwise seen from above.
TEST_F(IsolationBoardTest, TheGcodeMillsInTheDirectionSet) {
  const test::CopperAreas copper = test::copperAreasOf(board_);
  for (const bool climb : {true, false}) {
    const auto r = cli(std::string("[ISOLATION]\nRICHTUNG=") + (climb ? "GLEICHLAUF" : "GEGENLAUF"),
                       "open board.bmp isolate optimise save nc board.nc");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir_.file("board.nc"));
    const std::string program((std::istreambuf_iterator<char>(in)), {});
    int closed = 0;
    int wrong = 0;
    for (const test::Cut& cut : cutsOfGcode(program)) {
      if (cut.size() < 4 || cut.front().x != cut.back().x || cut.front().y != cut.back().y)
        continue;
      ++closed;
      // The copper pixel nearest to the cut's first point, in machine millimetres.
      const test::Spot first{cut[0].x / kMmPerPixel, -cut[0].y / kMmPerPixel};
      test::Spot nearest{};
      double best = 1e9;
      const int window = static_cast<int>(2 * kToolPx) + 2;
      for (int y = std::max(0, int(first.y) - window);
           y < std::min(copper.height, int(first.y) + window); ++y)
        for (int x = std::max(0, int(first.x) - window);
             x < std::min(copper.width, int(first.x) + window); ++x)
          if (copper.at(x, y) != 0 && std::hypot(x - first.x, y - first.y) < best) {
            best = std::hypot(x - first.x, y - first.y);
            nearest = {x * kMmPerPixel, -y * kMmPerPixel};
          }
      if (best > 1e8) continue;
      const bool inside = test::insideCut(cut, nearest);
      const double area = test::signedAreaInMachine(cut, false);
      if ((inside ? area < 0 : area > 0) != climb) ++wrong;
    }
    EXPECT_GT(closed, 100) << (climb ? "climb" : "conventional");
    EXPECT_EQ(wrong, 0) << "of " << closed << " closed cuts, "
                        << (climb ? "climb" : "conventional");
  }
}

}  // namespace
}  // namespace talvoren
