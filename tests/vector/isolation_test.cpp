// Isolation milling judged by a milling simulation: the tool's disc swept along every cut of the
// job on a grid four times finer than the pixels, against the copper of the picture.

#include "vector/isolation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "job_lines.h"
#include "milling_simulation.h"
#include "vector/narrow_places.h"

namespace talvoren {
namespace {

constexpr double kPixelsPerMm = 50;  // a 0.2 mm tool is 10 pixels wide
constexpr double kToolPx = 10;

IsolationSettings tenPixelTool() {
  IsolationSettings s;
  s.pixelsPerMm = kPixelsPerMm;
  return s;
}

using Rect = std::array<int, 4>;  // x0, y0, x1, y1, inclusive

struct Board {
  const char* name;
  int width;
  int height;
  std::vector<Rect> plane;    // copper painted first,
  std::vector<Rect> cleared;  // then cleared,
  std::vector<Rect> copper;   // then the pads and tracks
  int narrowPlaces;           // -1: a gap of exactly the tool's width, either answer will do
};

void PrintTo(const Board& b, std::ostream* os) {
  *os << b.name;
}

Picture pictureOf(const Board& b) {
  Picture picture(b.width, b.height);
  for (const Rect& r : b.plane)
    test::paintRect(picture, r[0], r[1], r[2], r[3], clBlack);
  for (const Rect& r : b.cleared)
    test::paintRect(picture, r[0], r[1], r[2], r[3], clWhite);
  for (const Rect& r : b.copper)
    test::paintRect(picture, r[0], r[1], r[2], r[3], clBlack);
  return picture;
}

// Two 30 x 30 pads side by side with gap white pixels between them.
Board twoPads(const char* name, int gap, int narrow) {
  return {name, 130 + gap, 100, {}, {}, {{30, 35, 59, 64}, {60 + gap, 35, 89 + gap, 64}}, narrow};
}

struct Isolated {
  Picture picture;
  PlotBuffer buffer;
  std::vector<std::string> boxes;
  std::vector<std::string> notices;
  std::vector<test::Cut> cuts;
};

Isolated isolate(const Picture& board, const IsolationSettings& settings) {
  Isolated run{board, PlotBuffer(), {}, {}, {}};
  test::RecordingHost host;
  host.keepLines = false;
  const ConvertSettings convert;
  ScanIsolation(host, run.buffer, run.picture, convert, settings);
  run.boxes = host.boxes;
  run.notices = host.notices;
  run.cuts = test::cutsOfJob(test::jobEntries(run.buffer), convert.BmpXFaktor, convert.BmpYFaktor);
  return run;
}

class IsolationBoardTest : public testing::TestWithParam<Board> {};

TEST_P(IsolationBoardTest, CutsNoCopperAndIsolatesEveryAreaOrMarksWhereItCannot) {
  const Board& b = GetParam();
  const Picture board = pictureOf(b);
  const Isolated run = isolate(board, tenPixelTool());
  const test::CopperAreas copper = test::copperAreasOf(board);
  ASSERT_FALSE(run.cuts.empty());
  EXPECT_EQ(run.boxes, std::vector<std::string>{});

  test::MilledGrid grid(b.width, b.height, 4);
  grid.mill(run.cuts, kToolPx / 2);
  EXPECT_EQ(grid.copperCutTooDeep(copper), (std::vector<std::pair<int, int>>{}));

  // Nothing stays connected without a mark between the two areas.
  const auto connected = grid.connectedPairs(copper);
  const auto marked = test::markedPairs(run.picture, copper, kNarrowPlaceColor, int(kToolPx));
  for (const auto& pair : connected)
    EXPECT_TRUE(marked.count(pair)) << "areas " << pair.first << " and " << pair.second;

  if (b.narrowPlaces == 0) {
    EXPECT_TRUE(connected.empty());
    EXPECT_TRUE(marked.empty());
    EXPECT_EQ(run.notices, std::vector<std::string>{});
  } else if (b.narrowPlaces > 0) {
    EXPECT_FALSE(marked.empty());
    ASSERT_EQ(run.notices.size(), 1u);
    EXPECT_TRUE(run.notices[0].starts_with(
        "MessageBox: Kurzschluss bleibt: " + placesText(std::size_t(b.narrowPlaces)) +
        " (Abstand kleiner als das Werkzeug)\n"))
        << run.notices[0];
  }

  // The copper stays, and every pixel that is no copper now is no copper before.
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      ASSERT_EQ(board.pixel(x, y) == clBlack, copper.at(x, y) != 0);
}

TEST_P(IsolationBoardTest, EveryCutRunsAtThePassDistanceFromTheCopper) {
  const Board& b = GetParam();
  const IsolationSettings settings = tenPixelTool();
  const Isolated run = isolate(pictureOf(b), settings);
  const test::CopperAreas copper = test::copperAreasOf(pictureOf(b));
  const double r0 = passDistance(settings, 0);
  const double r1 = passDistance(settings, 1);
  ASSERT_DOUBLE_EQ(r0, 5);
  ASSERT_DOUBLE_EQ(r1, 12.5);
  std::array<int, 2> samplesOfPass{};
  for (const test::Cut& cut : run.cuts)
    for (std::size_t i = 1; i < cut.size(); ++i)
      for (double t = 0; t <= 1; t += 0.125) {
        const test::Spot s{cut[i - 1].x + t * (cut[i].x - cut[i - 1].x),
                           cut[i - 1].y + t * (cut[i].y - cut[i - 1].y)};
        const double e = test::distanceToCopperEdge(copper, s, 20);
        if (e >= r0 - 0.5 && e <= r0 + 2) {
          ++samplesOfPass[0];
        } else if (e >= r1 - 0.5 && e <= r1 + 2) {
          ++samplesOfPass[1];
        } else {
          ADD_FAILURE() << "(" << s.x << ", " << s.y << ") lies " << e << " px from the copper";
          return;
        }
      }
  EXPECT_GT(samplesOfPass[0], 0);
  EXPECT_GT(samplesOfPass[1], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, IsolationBoardTest,
    testing::Values(twoPads("PadsHalfTool", 5, 1), twoPads("PadsNineTenthsTool", 9, 1),
                    twoPads("PadsOneTool", 10, -1), twoPads("PadsOneAndAHalfTools", 15, 0),
                    twoPads("PadsTwoTools", 20, 0), twoPads("PadsThreeTools", 30, 0),
                    // A 4-pixel track down the middle of a 30-pixel gap: 13 pixels on either side.
                    Board{"ThinTrackBetweenPads",
                          150,
                          120,
                          {},
                          {},
                          {{30, 30, 59, 59}, {90, 30, 119, 59}, {73, 0, 76, 119}},
                          0},
                    // Clearances of 15 and 7 pixels round two pads in a ground plane.
                    Board{"GroundPlaneWithClearances",
                          190,
                          150,
                          {{10, 10, 159, 119}},
                          {{20, 30, 69, 89}, {90, 30, 139, 89}},
                          {{35, 45, 54, 74}, {97, 37, 132, 82}},
                          1},
                    Board{"IslandInAHole",
                          170,
                          150,
                          {{20, 20, 149, 129}},
                          {{40, 40, 129, 109}},
                          {{60, 60, 109, 89}},
                          0}),
    [](const testing::TestParamInfo<Board>& p) { return std::string(p.param.name); });

struct DirectionCase {
  const char* name;
  bool climb;
  bool machineYUp;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
  *os << c.name;
}

class IsolationDirectionTest : public testing::TestWithParam<DirectionCase> {};

// Seen from above in machine coordinates, copper inside a closed cut lies on its right when the
// cut runs clockwise (negative area), copper outside it when the cut runs anticlockwise.
TEST_P(IsolationDirectionTest, EveryClosedCutHasTheCopperOnTheSideTheSettingAsks) {
  const DirectionCase& c = GetParam();
  // A ring with an island in its hole: cuts round the outside of the ring, inside its hole
  // along the ring and round the island.
  const Board board{"IslandInAHole",     170, 150, {{20, 20, 149, 129}}, {{40, 40, 129, 109}},
                    {{60, 60, 109, 89}}, 0};
  IsolationSettings settings = tenPixelTool();
  settings.climb = c.climb;
  settings.machineYUp = c.machineYUp;
  const Isolated run = isolate(pictureOf(board), settings);
  const test::CopperAreas copper = test::copperAreasOf(pictureOf(board));
  int copperInside = 0;
  int copperOutside = 0;
  for (const test::Cut& cut : run.cuts) {
    ASSERT_GE(cut.size(), 4u);
    ASSERT_EQ(cut.front().x, cut.back().x);
    ASSERT_EQ(cut.front().y, cut.back().y);
    // The copper nearest to the middle of the cut's longest segment.
    std::size_t longest = 1;
    for (std::size_t i = 1; i < cut.size(); ++i)
      if (std::hypot(cut[i].x - cut[i - 1].x, cut[i].y - cut[i - 1].y) >
          std::hypot(cut[longest].x - cut[longest - 1].x, cut[longest].y - cut[longest - 1].y))
        longest = i;
    const test::Spot middle{(cut[longest].x + cut[longest - 1].x) / 2,
                            (cut[longest].y + cut[longest - 1].y) / 2};
    test::Spot nearest;
    double best = 1e9;
    for (int y = 0; y < copper.height; ++y)
      for (int x = 0; x < copper.width; ++x)
        if (copper.at(x, y) != 0 && std::hypot(x - middle.x, y - middle.y) < best) {
          best = std::hypot(x - middle.x, y - middle.y);
          nearest = {double(x), double(y)};
        }
    const bool inside = test::insideCut(cut, nearest);
    const double area = test::signedAreaInMachine(cut, c.machineYUp);
    ++(inside ? copperInside : copperOutside);
    EXPECT_EQ(inside ? area < 0 : area > 0, c.climb)
        << "cut from (" << cut[0].x << ", " << cut[0].y << "), area " << area;
  }
  EXPECT_GE(copperInside, 2);   // round the ring and round the island
  EXPECT_GE(copperOutside, 1);  // inside the ring's hole
}

INSTANTIATE_TEST_SUITE_P(Settings, IsolationDirectionTest,
                         testing::Values(DirectionCase{"ClimbMachineYUp", true, true},
                                         DirectionCase{"ConventionalMachineYUp", false, true},
                                         DirectionCase{"ClimbMirrored", true, false},
                                         DirectionCase{"ConventionalMirrored", false, false}),
                         [](const testing::TestParamInfo<DirectionCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace talvoren
