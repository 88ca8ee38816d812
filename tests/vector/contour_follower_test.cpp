#include "vector/contour_follower.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "job_lines.h"
#include "plot/job_frame.h"
#include "support/job_entries.h"

namespace talvoren {
namespace {

using Entries = std::vector<std::string>;

struct AngleCase {
  int x1, y1, x2, y2;
  int expected;
};

TEST(GetAngelTest, MeasuresTwiceTheAngleToTheVertical) {
  const AngleCase cases[] = {
      {5, 5, 5, 5, 500},     // equal points
      {9, 3, 1, 3, 500},     // horizontal
      {5, 9, 5, 1, 0},       // vertical
      {4, 4, 1, 1, 90},      // diagonal
      {1, 4, 4, 1, 90},      // mirrored diagonal shares the value
      {10, 6, 2, 5, 166},    // the L's first bend: atan(8) / 3.14159265 x 360 = 165.8
      {3, 1, 2, 0, 90},      // one step south-east
      {1000, 1, 0, 0, 180},  // nearly horizontal
      {1, 2, 0, 0, 53},      // atan(0.5) gives 53.13
      {2, 1, 0, 0, 127},     // atan(2) gives 126.87
  };
  for (const AngleCase& c : cases)
    EXPECT_EQ(GetAngel(c.x1, c.y1, c.x2, c.y2), c.expected)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

// A white 20 x 20 picture (or larger) with red chains, traced from one start pixel.
struct FollowCase {
  const char* name;
  std::vector<PixelPoint> red;
  PixelPoint start;
  Entries path;
  int stillRed = 0;  // pixels passed by, such as a corner cut by a diagonal move
};

void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<PixelPoint> run(PixelPoint from, PixelPoint to) {
  std::vector<PixelPoint> points;
  const int dx = (to.x > from.x) - (to.x < from.x);
  const int dy = (to.y > from.y) - (to.y < from.y);
  for (PixelPoint p = from;; p = {p.x + dx, p.y + dy}) {
    points.push_back(p);
    if (p == to) break;
  }
  return points;
}

std::vector<PixelPoint> join(std::vector<PixelPoint> a, const std::vector<PixelPoint>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FollowTest : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowTest, WritesThePathAndPaintsItGreen) {
  const FollowCase& c = GetParam();
  Picture picture(20, 20);
  for (PixelPoint p : c.red)
    picture.setPixel(p.x, p.y, clRed);
  PlotBuffer buffer;
  test::RecordingHost host;
  PlotWriter writer(buffer, JobScale(30, 30), kJobClosingEntries, 7);
  const std::size_t next = ScanWurm(host, writer, picture, ConvertSettings{}, c.start.x, c.start.y);
  EXPECT_EQ(next, 7 + c.path.size());
  Entries written;
  for (std::size_t i = 7; i < next; ++i)
    written.emplace_back(test::entryText(buffer, i));
  EXPECT_EQ(written, c.path);
  EXPECT_EQ(picture.pixel(c.start.x, c.start.y), clGreen);
  int stillRed = 0;
  for (PixelPoint p : c.red)
    stillRed += picture.pixel(p.x, p.y) == clRed;
  EXPECT_EQ(stillRed, c.stillRed);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, FollowTest,
    testing::Values(FollowCase{"IsolatedRedPixel", {{4, 4}}, {4, 4}, {}, 0},
                    FollowCase{"NonRedStart", {{9, 9}}, {4, 4}, {}, 1},
                    FollowCase{"TwoPixels",
                               {{4, 4}, {5, 4}},
                               {4, 4},
                               {"PU;", "PA120,120;", "PD;", "PA150,120;", "PU;"}},
                    FollowCase{"Horizontal",
                               run({2, 5}, {10, 5}),
                               {2, 5},
                               {"PU;", "PA60,150;", "PD;", "PA300,150;", "PU;"}},
                    FollowCase{"Vertical",
                               run({5, 2}, {5, 10}),
                               {5, 2},
                               {"PU;", "PA150,60;", "PD;", "PA150,300;", "PU;"}},
                    FollowCase{"Diagonal",
                               run({2, 2}, {10, 10}),
                               {2, 2},
                               {"PU;", "PA60,60;", "PD;", "PA300,300;", "PU;"}},
                    FollowCase{"L",
                               join(run({2, 5}, {10, 5}), run({10, 6}, {10, 15})),
                               {2, 5},
                               {"PU;", "PA60,150;", "PD;", "PA300,180;", "PA300,450;", "PU;"},
                               1},
                    FollowCase{"TopRow",
                               run({0, 0}, {12, 0}),
                               {0, 0},
                               {"PU;", "PA0,0;", "PD;", "PA360,0;", "PU;"}},
                    FollowCase{"LeftColumn",
                               run({0, 3}, {0, 19}),
                               {0, 3},
                               {"PU;", "PA0,90;", "PD;", "PA0,570;", "PU;"}},
                    // Started at its right end the chain runs west, so each cycle moves one pixel.
                    FollowCase{"LeftwardsFromTheEnd",
                               run({2, 5}, {10, 5}),
                               {10, 5},
                               {"PU;", "PA300,150;", "PD;", "PA60,150;", "PU;"}}),
    [](const testing::TestParamInfo<FollowCase>& param) { return std::string(param.param.name); });

TEST(FollowTest, ATLeavesItsStemForLaterCalls) {
  Picture picture(20, 20);
  for (PixelPoint p : join(run({2, 5}, {14, 5}), run({8, 6}, {8, 11})))
    picture.setPixel(p.x, p.y, clRed);
  PlotBuffer buffer;
  test::RecordingHost host;
  PlotWriter writer(buffer, JobScale(30, 30), kJobClosingEntries);
  const ConvertSettings settings;
  auto trace = [&](int x, int y) {
    const std::size_t from = writer.next();
    ScanWurm(host, writer, picture, settings, x, y);
    Entries written;
    for (std::size_t i = from; i < writer.next(); ++i)
      written.emplace_back(test::entryText(buffer, i));
    return written;
  };
  EXPECT_EQ(trace(2, 5), (Entries{"PU;", "PA60,150;", "PD;", "PA420,150;", "PU;"}));
  EXPECT_EQ(picture.pixel(8, 5), clRed);
  for (int y = 7; y <= 11; ++y)
    EXPECT_EQ(picture.pixel(8, y), clRed) << y;
  EXPECT_EQ(trace(7, 5), (Entries{"PU;", "PA210,150;", "PD;", "PA240,150;", "PU;"}));
  EXPECT_EQ(trace(8, 6), (Entries{"PU;", "PA240,180;", "PD;", "PA240,330;", "PU;"}));
}

TEST(FollowTest, AWiderToleranceDropsTheBendUnlessTheDeviationBoundKeepsIt) {
  auto trace = [](double maxDeviation) {
    Picture picture(20, 20);
    for (PixelPoint p : join(run({2, 5}, {10, 5}), run({10, 6}, {10, 15})))
      picture.setPixel(p.x, p.y, clRed);
    PlotBuffer buffer;
    test::RecordingHost host;
    PlotWriter writer(buffer, JobScale(10, 100), kJobClosingEntries);
    ConvertSettings settings;
    // The direction to the anchor at (2, 5) falls from 500 to 166 at (10, 6) and to 64 at the
    // end.
    settings.WinkelDiff = 500;
    const std::size_t next = ScanWurm(host, writer, picture, settings, 2, 5, maxDeviation);
    Entries written;
    for (std::size_t i = 0; i < next; ++i)
      written.emplace_back(test::entryText(buffer, i));
    return written;
  };
  EXPECT_EQ(trace(0), (Entries{"PU;", "PA20,500;", "PD;", "PA100,1500;", "PU;"}));
  // The chord from (2, 5) to (10, 7) would pass (10, 5) 16 / sqrt(68) = 1.94 pixels off, so
  // (10, 6), the last pixel whose chord keeps within one pixel, becomes a bend point.
  const Entries bounded = trace(1);
  ASSERT_EQ(bounded.size(), 6u);
  EXPECT_EQ(bounded[1], "PA20,500;");
  EXPECT_EQ(bounded[3], "PA100,600;");
  EXPECT_EQ(bounded[4], "PA100,1500;");
}

// A zig-zag bends at every peak and valley; the follower must stop before the closing entries'
// room, and what it wrote must be the start of the whole path, ended where it stopped.
TEST(FollowTest, ALongTraceEndsInTimeWhenTheWriterIsFull) {
  auto zigZag = [] {
    Picture picture(700, 20);
    for (int x = 0; x < 700; ++x)
      picture.setPixel(x, 5 + std::abs(x % 20 - 10), clRed);
    return picture;
  };
  test::RecordingHost host;
  Picture whole = zigZag();
  PlotBuffer wide;
  PlotWriter wideWriter(wide, JobScale(30, 30), kJobClosingEntries);
  const std::size_t wholeLength = ScanWurm(host, wideWriter, whole, ConvertSettings{}, 0, 15);
  ASSERT_GT(wholeLength, 60u);

  Picture picture = zigZag();
  PlotBuffer buffer(60);
  PlotWriter writer(buffer, JobScale(30, 30), kJobClosingEntries);
  const std::size_t next = ScanWurm(host, writer, picture, ConvertSettings{}, 0, 15);
  EXPECT_TRUE(writer.cut());
  EXPECT_LE(next + kJobClosingEntries, buffer.tableSize());
  for (std::size_t i = 0; i + 2 < next; ++i)
    EXPECT_EQ(test::entryText(buffer, i), test::entryText(wide, i)) << i;
  // The end point is the pixel where the next bend would have been written.
  EXPECT_EQ(test::entryText(buffer, next - 2), test::entryText(wide, next - 2));
  EXPECT_EQ(test::entryText(buffer, next - 1), "PU;");
  writer.finish(host, {JobEntry::penUp(), JobEntry::prompt("ende"), JobEntry::select(0)});
  EXPECT_EQ(buffer.endIndex(), buffer.capacity());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(host.boxes[0].starts_with("MessageBox: Puffer voll (60 Einträge)")) << host.boxes[0];
}

TEST(FollowTest, APathThatCannotOpenWritesNothing) {
  Picture picture(20, 20);
  picture.setPixel(4, 4, clRed);
  picture.setPixel(5, 4, clRed);
  PlotBuffer buffer(10);
  test::RecordingHost host;
  // Table of 11 entries, 4 kept for the closing: entries 0 to 6 are the body; start at 3.
  PlotWriter writer(buffer, JobScale(30, 30), kJobClosingEntries, 3);
  EXPECT_EQ(ScanWurm(host, writer, picture, ConvertSettings{}, 4, 4), 3u);
  EXPECT_TRUE(writer.cut());
}

TEST(FollowTest, PumpsAndShowsTheUsageAfterABendOnAThousand) {
  Picture picture(20, 20);
  for (PixelPoint p : join(run({2, 5}, {10, 5}), run({10, 6}, {10, 15})))
    picture.setPixel(p.x, p.y, clRed);
  PlotBuffer buffer;
  test::RecordingHost recording;
  // "PU;", start and "PD;" take 996 to 998, so the bend point leaves 1000 next.
  PlotWriter writer(buffer, JobScale(30, 30), kJobClosingEntries, 996);
  ScanWurm(recording, writer, picture, ConvertSettings{}, 2, 5);
  EXPECT_EQ(recording.pumps, 1);
  EXPECT_EQ(recording.lines, (Entries{"BuffNutz: 2 %"}));
}

// A bend of the deviation bound comes in the middle of a cycle; when its pump runs a command that
// replaces the picture (New: 800 x 600 white), the trace ends there, its path closed, and the
// move it was about to make is not made into the new picture.
TEST(FollowTest, ABoundBendWhosePumpReplacesThePictureEndsThePathThere) {
  Picture picture(20, 20);
  for (PixelPoint p : join(run({2, 5}, {10, 5}), run({10, 6}, {10, 15})))
    picture.setPixel(p.x, p.y, clRed);
  PlotBuffer buffer;
  test::RecordingHost host;
  host.onPump = [&] {
    picture.setSize(800, 600);
    picture.fill(clWhite);
  };
  // "PU;", start and "PD;" take 996 to 998; the bend at (10, 6) leaves 1000 next and pumps.
  PlotWriter writer(buffer, JobScale(30, 30), kJobClosingEntries, 996);
  ConvertSettings settings;
  settings.WinkelDiff = 500;  // the angle rule never bends here
  EXPECT_EQ(ScanWurm(host, writer, picture, settings, 2, 5, 1), 1002u);
  EXPECT_EQ(host.pumps, 1);
  // The bend point, then the end point at the same pixel, as at every end.
  EXPECT_EQ(test::entryText(buffer, 999), "PA300,180;");
  EXPECT_EQ(test::entryText(buffer, 1000), "PA300,180;");
  EXPECT_EQ(test::entryText(buffer, 1001), "PU;");
  EXPECT_EQ(picture.pixel(10, 7), clWhite);
}

}  // namespace
}  // namespace talvoren
