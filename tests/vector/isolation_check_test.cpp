// The check of a finished isolation job: the tool's sweep against a plain search of every pixel,
// and the shorts it finds on small boards whose answer can be seen.

#include "vector/isolation_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace talvoren {
namespace {

// Exactly whether the centre of pixel p lies within radius of the line from a to b, written
// from the nearest point of the line: an end, or the foot of the perpendicular.
bool withinLine(PixelPoint p, PixelPoint a, PixelPoint b, double radius) {
  const std::int64_t abx = b.x - a.x;
  const std::int64_t aby = b.y - a.y;
  const std::int64_t apx = p.x - a.x;
  const std::int64_t apy = p.y - a.y;
  const std::int64_t length2 = abx * abx + aby * aby;
  const std::int64_t t = apx * abx + apy * aby;
  const double r2 = radius * radius;
  if (length2 == 0 || t <= 0) return double(apx * apx + apy * apy) <= r2;
  if (t >= length2) {
    const std::int64_t bpx = p.x - b.x;
    const std::int64_t bpy = p.y - b.y;
    return double(bpx * bpx + bpy * bpy) <= r2;
  }
  const std::int64_t cross = apx * aby - apy * abx;
  return double(cross) * double(cross) <= r2 * double(length2);
}

// Radii of tools at 1000 dpi, and whole and half radii where pixel centres lie exactly on the
// disc's edge (3, 4, 5).
class SweepTest : public testing::TestWithParam<double> {};

TEST_P(SweepTest, MillsExactlyThePixelsWithinTheRadiusOfACut) {
  const double radius = GetParam();
  constexpr int kW = 61;
  constexpr int kH = 47;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(-6, kW + 5);
  std::uniform_int_distribution<int> y(-6, kH + 5);
  for (int round = 0; round < 40; ++round) {
    CutPath cut;
    const int points = 1 + round % 5;
    for (int i = 0; i < points; ++i)
      cut.push_back({x(random), y(random)});
    // Lines along the axes and the diagonals too.
    if (round % 4 == 1) cut = {{10, 20}, {40, 20}, {40, 5}, {25, 20}};
    MilledPixels milled(kW, kH);
    milled.sweep(cut, radius);
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        bool expected = cut.size() == 1 && withinLine({px, py}, cut[0], cut[0], radius);
        for (std::size_t i = 1; i < cut.size(); ++i)
          expected = expected || withinLine({px, py}, cut[i - 1], cut[i], radius);
        ASSERT_EQ(milled.milled(px, py), expected)
            << "pixel (" << px << ", " << py << "), round " << round << ", radius " << radius;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Radii, SweepTest, testing::Values(0.5, 1.9685, 3.937, 5.0, 5.5, 5.9055));

// A board drawn in text: '#' and letters are copper ('#' numbered as areas in row order, the
// letters their own areas), '-' milled board, '.' unmilled board.
struct Board {
  std::vector<RegionRun> copper;
  MilledPixels milled;
};

Board boardOf(const std::vector<std::string>& rows) {
  const int w = static_cast<int>(rows[0].size());
  const int h = static_cast<int>(rows.size());
  Board b{{}, MilledPixels(w, h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (c == '-') b.milled.sweep({{x, y}}, 0);
      if (c >= 'A' && c <= 'Z') {
        if (!b.copper.empty() && b.copper.back().y == y && b.copper.back().x1 == x &&
            b.copper.back().region == c - 'A' + 1)
          ++b.copper.back().x1;
        else
          b.copper.push_back({y, x, x + 1, c - 'A' + 1});
      }
    }
  return b;
}

struct ShortCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<Short> shorts;  // at, area, other area
};

void PrintTo(const ShortCase& c, std::ostream* os) {
  *os << c.name;
}

class FindShortsTest : public testing::TestWithParam<ShortCase> {};

TEST_P(FindShortsTest, FindsEveryJoinAtItsNarrowestPlace) {
  const ShortCase& c = GetParam();
  const Board b = boardOf(c.rows);
  const ShortRegions found = findShorts(b.copper, b.milled);
  ASSERT_EQ(found.shorts.size(), c.shorts.size());
  for (std::size_t i = 0; i < c.shorts.size(); ++i) {
    EXPECT_EQ(found.shorts[i].at, c.shorts[i].at) << "short " << i;
    EXPECT_EQ(found.shorts[i].area, c.shorts[i].area) << "short " << i;
    EXPECT_EQ(found.shorts[i].otherArea, c.shorts[i].otherArea) << "short " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FindShortsTest,
    testing::Values(
        ShortCase{"CutBetween", {"AA-.BB", "AA-.BB", "AA-.BB"}, {}},
        ShortCase{"Joined", {"AA...BB", "AA-----", "AA-----"}, {{{3, 0}, 1, 2}}},
        // Side by side over three rows, the middle one reported.
        ShortCase{"SideBySide", {"AA..BB", "AA..BB", "AA..BB"}, {{{2, 1}, 1, 2}}},
        // Board that touches two areas only at corners still joins them.
        ShortCase{"AtCorners", {"A----", "-.---", "--B--"}, {{{1, 1}, 1, 2}}},
        // Milled between two pixels that touch only at a corner: 8-connected, still one region.
        ShortCase{"DiagonalLeak", {"AA.--BB", "AA-.-BB", "AA--.BB"}, {{{3, 1}, 1, 2}}},
        // Three areas in a row: two joins, each where two of them meet.
        ShortCase{"ThreeInARow", {"A..B.C", "A--B.C", "A--B-C"}, {{{1, 0}, 1, 2}, {{4, 0}, 2, 3}}},
        // One area round a hole: nothing to join.
        ShortCase{"OneArea", {"AAAAA", "A...A", "AAAAA"}, {}},
        // The tool went through the copper: what is left of it still counts as its area.
        ShortCase{"CopperCut", {"AA-AA.B", "AA-AA.B"}, {{{5, 0}, 1, 2}}},
        // Beyond the picture there is no board: unmilled board at both edges joins nothing.
        ShortCase{"AtTheEdges", {".A-B.", ".A-B."}, {}}),
    [](const testing::TestParamInfo<ShortCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talvoren
