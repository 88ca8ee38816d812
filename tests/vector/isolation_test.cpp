// Isolation milling judged by a milling simulation: the tool's disc swept along every cut of the
// job on a grid four times finer than the pixels, against the copper of the picture.

#include "vector/isolation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>

#include "job_lines.h"
#include "milling_simulation.h"
#include "vector/narrow_places.h"

namespace talvoren {
namespace {

constexpr double kPixelsPerMm = 50;  // a 0.2 mm tool is 10 pixels wide
constexpr double kToolPx = 10;
// Pixels of 30 plot units, 50 to the millimetre.
const JobScale kScale(30, 30, 1.0 / (kPixelsPerMm * 30));

IsolationSettings tenPixelTool() {
  return IsolationSettings{};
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

Isolated isolate(const Picture& board, const IsolationSettings& settings,
                 const JobScale& scale = kScale) {
  Isolated run{board, PlotBuffer(), {}, {}, {}};
  test::RecordingHost host;
  host.keepLines = false;
  const ConvertSettings convert;
  // The command shows the notice it is given, as Isolieren does.
  if (const std::string notice =
          ScanIsolation(host, run.buffer, run.picture, convert, scale, settings);
      !notice.empty())
    host.noticeBox(notice);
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
  const double r0 = passDistance(settings, kScale, 0);
  const double r1 = passDistance(settings, kScale, 1);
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

// A track between two stadium pads, the shape whose passes used to stop short: at 1000 dpi, a
// 9-pixel track through the middle of the picture at an angle, a pad either side at a gap, with
// its long axis along the track (a straight channel) or across it (its round end towards the
// track). Copper is every pixel whose centre lies within a shape. The job is judged by a sweep
// of the tool over the pixels and the regions of board it leaves, counted here: every join the
// notice reports, and no other; none where the tool fits with a pixel to spare, none at all
// with TRENNEN; the copper cut only as far as the gap makes necessary.
struct GapCase {
  double toolMm;
  int angle;
  bool across;
};

void PrintTo(const GapCase& c, std::ostream* os) {
  *os << c.toolMm << " mm, " << c.angle << "°, " << (c.across ? "across" : "along");
}

constexpr double kThousandDpi = 1000 / 25.4;
const JobScale kThousandDpiScale(30, 30, 1.0 / (kThousandDpi * 30));
constexpr int kGapPicture = 170;

// The distance from p to the line from a to b.
double toSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

Picture trackBetweenPads(const GapCase& c, double gap) {
  const double a = c.angle * std::acos(-1.0) / 180;
  const double ux = std::cos(a);
  const double uy = std::sin(a);
  const double nx = -uy;
  const double ny = ux;
  const double centre = kGapPicture / 2.0;
  const double trackHalf = 4.5;
  const double padRadius = 20;
  const double padHalfLength = 18;
  struct Shape {
    double ax, ay, bx, by, r;
  };
  std::vector<Shape> shapes{
      {centre - 200 * ux, centre - 200 * uy, centre + 200 * ux, centre + 200 * uy, trackHalf}};
  for (const int side : {-1, 1}) {
    const double off = trackHalf + gap + padRadius + (c.across ? padHalfLength : 0);
    const double px = centre + side * off * nx;
    const double py = centre + side * off * ny;
    const double ax = c.across ? nx : ux;
    const double ay = c.across ? ny : uy;
    shapes.push_back({px - padHalfLength * ax, py - padHalfLength * ay, px + padHalfLength * ax,
                      py + padHalfLength * ay, padRadius});
  }
  Picture picture(kGapPicture, kGapPicture);
  for (int y = 0; y < kGapPicture; ++y)
    for (int x = 0; x < kGapPicture; ++x)
      for (const Shape& s : shapes)
        if (toSegment(x, y, s.ax, s.ay, s.bx, s.by) <= s.r) picture.setPixel(x, y, clBlack);
  return picture;
}

// The copper gap in pixels between the area of one pixel and another area: of the pairs of
// their pixels, the smallest distance between centres, less one.
double gapBetween(const test::CopperAreas& copper, int area, int other) {
  std::vector<std::pair<int, int>> a;
  std::vector<std::pair<int, int>> b;
  for (int y = 0; y < copper.height; ++y)
    for (int x = 0; x < copper.width; ++x) {
      // Only the pixels at an edge can be nearest.
      const int here = copper.at(x, y);
      if (here != area && here != other) continue;
      const bool edge = x == 0 || y == 0 || x + 1 == copper.width || y + 1 == copper.height ||
                        copper.at(x - 1, y) != here || copper.at(x + 1, y) != here ||
                        copper.at(x, y - 1) != here || copper.at(x, y + 1) != here;
      if (edge) (here == area ? a : b).push_back({x, y});
    }
  double nearest = 1e9;
  for (const auto& p : a)
    for (const auto& q : b)
      nearest = std::min(nearest, std::hypot(p.first - q.first, p.second - q.second));
  return nearest - 1;
}

// The count of a "Kurzschluss bleibt: N Stelle(n) ..." line, summed over the notice's lines.
int reportedShorts(const std::vector<std::string>& notices) {
  int count = 0;
  for (const std::string& notice : notices) {
    std::istringstream lines(notice.substr(notice.find(':') + 2));
    std::string line;
    while (std::getline(lines, line))
      if (line.starts_with("Kurzschluss bleibt: ")) count += std::stoi(line.substr(20));
  }
  return count;
}

class IsolationGapTest : public testing::TestWithParam<GapCase> {};

TEST_P(IsolationGapTest, SeparatesWhereTheToolFitsAndReportsOrSeparatesWhereItDoesNot) {
  const GapCase& c = GetParam();
  IsolationSettings settings;
  settings.toolMm = c.toolMm;
  const double d = c.toolMm * kThousandDpi;
  for (int g = static_cast<int>(std::round(d)) - 2; g <= static_cast<int>(std::round(d)) + 5; ++g) {
    const Picture board = trackBetweenPads(c, g);
    const test::CopperAreas copper = test::copperAreasOf(board);
    ASSERT_EQ(copper.count, 3);
    // Areas in row order: one pad, the track, the other pad at 0° and 45°; at 90° the track
    // runs down the whole picture and comes first.
    const int track = copper.at(kGapPicture / 2, kGapPicture / 2);
    std::vector<double> gaps;
    for (int area = 1; area <= 3; ++area)
      if (area != track) gaps.push_back(gapBetween(copper, track, area));
    const double narrowest = std::min(gaps[0], gaps[1]);
    for (const bool separate : {false, true}) {
      settings.separateNarrow = separate;
      const Isolated run = isolate(board, settings, kThousandDpiScale);
      test::MilledGrid pixels(kGapPicture, kGapPicture, 1);
      pixels.mill(run.cuts, d / 2);
      const test::UnmilledBoard left(copper, pixels);
      test::MilledGrid fine(kGapPicture, kGapPicture, 4);
      fine.mill(run.cuts, d / 2);
      const double deepest = fine.deepestCopperCut(copper);
      const std::string where = "gap " + std::to_string(g) + " (pixels " + std::to_string(gaps[0]) +
                                ", " + std::to_string(gaps[1]) + "), " +
                                (separate ? "TRENNEN" : "MELDEN");
      EXPECT_EQ(reportedShorts(run.notices), left.joins()) << where;
      if (separate) {
        EXPECT_EQ(left.joins(), 0) << where;
        EXPECT_LE(deepest, std::max((d - narrowest) / 2, 0.5) + 1) << where;
      } else {
        // Where the gap is narrower than the tool the copper stays (to the half pixel the passes
        // may touch) and the track stays joined to the pad; from a pixel wider than the tool on
        // the tool goes between them. Along a diagonal the pixels' squares come up to half a
        // pixel nearer or farther than their centres less one, so a gap narrower than the tool
        // by less than that may be passed within the half pixel too.
        EXPECT_LE(deepest, 0.5) << where;
        const auto count = [&gaps](double below) {
          return static_cast<int>(
              std::count_if(gaps.begin(), gaps.end(), [below](double gap) { return gap < below; }));
        };
        EXPECT_GE(left.joins(), count(d - 0.5)) << where;
        EXPECT_LE(left.joins(), count(d + 1)) << where;
      }
    }
  }
}

std::vector<GapCase> gapCases() {
  std::vector<GapCase> cases;
  for (const double tool : {0.1, 0.2, 0.3})
    for (const int angle : {0, 45, 90})
      for (const bool across : {false, true})
        cases.push_back({tool, angle, across});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TracksBetweenPads, IsolationGapTest, testing::ValuesIn(gapCases()),
                         [](const testing::TestParamInfo<GapCase>& p) {
                           return "Tool" +
                                  std::to_string(
                                      static_cast<int>(std::round(p.param.toolMm * 10))) +
                                  "Angle" + std::to_string(p.param.angle) +
                                  (p.param.across ? "Across" : "Along");
                         });

}  // namespace
}  // namespace talvoren
