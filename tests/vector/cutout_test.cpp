// The cut-out of boards whose outlines the test draws itself: the tool's inner edge against the
// outline's own geometry, the passes, the tabs, and an outline left open.

#include "vector/cutout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "gcode_checker.h"
#include "job_path3.h"
#include "output/gcode_writer.h"
#include "support/recording_host.h"
#include "vector/outline_contours.h"

namespace talvoren {
namespace {

using test::Point3;

constexpr double kTool = 1.0;
constexpr double kEdgeTolerance = 0.02;

// The outline as the test knows it: a fine polyline (its arcs within 0.00001 mm).
using Polyline = std::vector<DesignPoint>;

void arc(Polyline& p, DesignPoint c, double r, double from, double to) {
  const int pieces = std::max(8, static_cast<int>(std::abs(to - from) * r / 0.02));
  for (int k = 0; k < pieces; ++k) {
    const double a = from + (to - from) * k / pieces;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
}

Polyline roundedRectangle(double x0, double y0, double w, double h, double r) {
  constexpr double q = std::numbers::pi / 2;
  Polyline p;
  arc(p, {x0 + w - r, y0 + r}, r, -q, 0);
  arc(p, {x0 + w - r, y0 + h - r}, r, 0, q);
  arc(p, {x0 + r, y0 + h - r}, r, q, 2 * q);
  arc(p, {x0 + r, y0 + r}, r, 2 * q, 3 * q);
  return p;
}

Polyline circle(DesignPoint c, double r) {
  Polyline p;
  arc(p, c, r, 0, 2 * std::numbers::pi);
  return p;
}

// A 60 x 40 board with a U-shaped notch 6 wide and 8 deep in its top edge.
Polyline notchedBoard() {
  return {{0, 0}, {60, 0}, {60, 40}, {33, 40}, {33, 32}, {27, 32}, {27, 40}, {0, 40}};
}

// The lines a design program would write for these outlines, in a shuffled order and with every
// other line reversed.
std::vector<DesignLine> linesOf(const std::vector<Polyline>& outlines) {
  std::vector<DesignLine> lines;
  for (const Polyline& p : outlines)
    for (std::size_t i = 0; i < p.size(); ++i) {
      const DesignPoint a = p[i];
      const DesignPoint b = p[(i + 1) % p.size()];
      lines.push_back(i % 2 == 0 ? DesignLine{a, b} : DesignLine{b, a});
    }
  std::rotate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 3),
              lines.end());
  return lines;
}

double distanceToOutline(double x, double y, const std::vector<Polyline>& outlines) {
  double nearest = std::numeric_limits<double>::max();
  for (const Polyline& p : outlines)
    for (std::size_t i = 0; i < p.size(); ++i) {
      const DesignPoint a = p[i];
      const DesignPoint b = p[(i + 1) % p.size()];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double t =
          std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(x - a.x - dx * t, y - a.y - dy * t));
    }
  return nearest;
}

bool insideOutline(double x, double y, const Polyline& p) {
  Contour c(p.begin(), p.end());
  return contains(c, {x, y});
}

// The board cut out at the default scale in a frame 5 mm around it.
class CutoutTest : public testing::Test {
 protected:
  CutoutReport cut(const std::vector<Polyline>& outlines) {
    const OutlineContours contours = closedContours(linesOf(outlines));
    EXPECT_EQ(contours.fault, "");
    outlines_ = outlines;
    report_ = writeCutoutJob(host_, buffer_, JobScale(), frame_, contours.contours, settings_);
    paths_ = test::cutPaths(buffer_, frame_);
    return report_;
  }

  // Every point the tool's centre passes at the last depth, densely.
  std::vector<Point3> bottomPoints() const {
    std::vector<Point3> bottom;
    for (const auto& path : paths_)
      for (const Point3& p : test::densePoints(path, 0.05))
        if (p.z <= -settings_.depthMm + 1e-9) bottom.push_back(p);
    return bottom;
  }

  // The tool's inner edge (its centre d/2 closer to the outline) lies within the tolerance of
  // the outline, and every part of the outline is reached by it.
  void expectEdgeOnOutline() const {
    const std::vector<Point3> bottom = bottomPoints();
    ASSERT_FALSE(bottom.empty());
    double worst = 0;
    for (const Point3& p : bottom)
      worst = std::max(worst, std::abs(distanceToOutline(p.x, p.y, outlines_) - kTool / 2));
    EXPECT_LE(worst, kEdgeTolerance);
    std::vector<Polyline> toolPaths;
    for (const auto& path : paths_) {
      Polyline flat;
      for (const Point3& p : path)
        flat.push_back({p.x, p.y});
      toolPaths.push_back(flat);
    }
    double farthest = 0;
    for (const Polyline& outline : outlines_)
      for (std::size_t i = 0; i < outline.size(); i += 7)
        farthest = std::max(farthest, distanceToOutline(outline[i].x, outline[i].y, toolPaths));
    EXPECT_LE(farthest, kTool / 2 + kEdgeTolerance);
  }

  // The stretches of the last pass where the tool stays at the tabs' top: their lengths.
  std::vector<double> tabLengths() const {
    std::vector<double> lengths;
    const double top = -settings_.depthMm + settings_.tabHeightMm;
    for (const auto& path : paths_) {
      double length = 0;
      for (std::size_t i = 1; i < path.size(); ++i) {
        const bool onTop = std::abs(path[i].z - top) < 1e-6 && std::abs(path[i - 1].z - top) < 1e-6;
        // Only the last pass: after the path's last step down to the full depth.
        const bool lastPass =
            std::any_of(path.begin(), path.begin() + static_cast<long>(i),
                        [&](const Point3& p) { return p.z <= -settings_.depthMm + 1e-9; });
        if (onTop && lastPass) {
          length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        } else if (length > 0) {
          lengths.push_back(length);
          length = 0;
        }
      }
    }
    return lengths;
  }

  test::RecordingHost host_;
  PlotBuffer buffer_;
  DesignFrame frame_{-5, 45};
  CutoutSettings settings_;
  std::vector<Polyline> outlines_;
  CutoutReport report_;
  std::vector<std::vector<Point3>> paths_;
};

TEST_F(CutoutTest, ARoundedRectangleIsCutHalfTheToolOutsideWithFourTabsInEqualPasses) {
  cut({roundedRectangle(0, 0, 40, 30, 3)});
  EXPECT_EQ(report_.outerContours, 1);
  EXPECT_EQ(report_.innerContours, 0);
  EXPECT_TRUE(report_.notices.empty()) << report_.notices.front();
  expectEdgeOnOutline();
  // Nothing is cut inside the board.
  for (const auto& path : paths_)
    for (const Point3& p : path)
      EXPECT_FALSE(insideOutline(p.x, p.y, outlines_[0]));

  // The passes: 1.8 mm in steps of at most 0.5 mm is four of 0.45 mm, each stepped down at the
  // start.
  ASSERT_EQ(paths_.size(), 1u);
  std::vector<double> levels;
  for (const Point3& p : paths_[0])
    if (levels.empty() || (p.z < levels.back() - 1e-9)) levels.push_back(p.z);
  EXPECT_EQ(levels, (std::vector<double>{-0.45, -0.9, -1.35, -1.8}));

  // Four tabs in each of the two passes below their top (-1.3 mm): 2 mm of board left standing,
  // so the tool stays up over 3 mm of its path.
  const test::GcodeCheck check = test::checkGcode(gcodeFromJob(buffer_, GcodeSettings{}));
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_EQ(check.pauses, 1);

  EXPECT_EQ(report_.tabs, 4);
  const std::vector<double> tabs = tabLengths();
  ASSERT_EQ(tabs.size(), 4u);
  for (const double length : tabs)
    EXPECT_NEAR(length, settings_.tabWidthMm + kTool, 0.03);
}

TEST_F(CutoutTest, TabsStandOnStraightStretchesAwayFromTheCorners) {
  cut({roundedRectangle(0, 0, 40, 30, 3)});
  const double top = -settings_.depthMm + settings_.tabHeightMm;
  for (const Point3& p : paths_[0]) {
    if (p.z < top - 1e-9) continue;
    if (p.z > -1.0) continue;  // the passes above the tabs
    // Over a tab the tool runs along a side, a corner's radius and the tool away from its ends.
    const bool onSide = std::abs(p.x - -0.5) < 0.03 || std::abs(p.x - 40.5) < 0.03 ||
                        std::abs(p.y - -0.5) < 0.03 || std::abs(p.y - 30.5) < 0.03;
    EXPECT_TRUE(onSide) << p.x << " " << p.y;
    EXPECT_TRUE((p.x > 3 + kTool && p.x < 37 - kTool) || (p.y > 3 + kTool && p.y < 27 - kTool))
        << p.x << " " << p.y;
  }
}

TEST_F(CutoutTest, ACircleIsCutOutsideWithItsTabsOnTheCurve) {
  cut({circle({20, 20}, 15)});
  expectEdgeOnOutline();
  EXPECT_EQ(report_.tabs, 4);
  ASSERT_EQ(report_.notices.size(), 1u);
  EXPECT_NE(report_.notices[0].find("keine geraden Stücke"), std::string::npos);
}

TEST_F(CutoutTest, AnInnerSlotIsCutInsideFirstAndGetsNoTab) {
  const Polyline board = notchedBoard();
  const Polyline slot = roundedRectangle(10, 10, 20, 4, 2);
  cut({board, slot});
  EXPECT_EQ(report_.outerContours, 1);
  EXPECT_EQ(report_.innerContours, 1);
  expectEdgeOnOutline();
  ASSERT_EQ(paths_.size(), 2u);
  // The slot first, inside it, at full depth all round: no tab.
  for (const Point3& p : paths_[0])
    EXPECT_TRUE(insideOutline(p.x, p.y, slot));
  EXPECT_EQ(paths_[0].back().z, -settings_.depthMm);
  const double top = -settings_.depthMm + settings_.tabHeightMm;
  for (const Point3& p : paths_[0])
    EXPECT_TRUE(p.z < top || p.z > -1.0) << p.z;
  // The notch is followed into: the path comes within reach of its floor.
  double nearestToFloor = 100;
  for (const Point3& p : paths_[1])
    if (p.x > 27 && p.x < 33) nearestToFloor = std::min(nearestToFloor, std::abs(p.y - 32));
  EXPECT_NEAR(nearestToFloor, kTool / 2, kEdgeTolerance);
  EXPECT_EQ(report_.tabs, 4);
}

TEST_F(CutoutTest, ANotchNarrowerThanTheToolIsReportedWhereItIs) {
  cut({{{0, 0}, {60, 0}, {60, 40}, {30.4, 40}, {30.4, 32}, {29.6, 32}, {29.6, 40}, {0, 40}}});
  ASSERT_EQ(report_.notices.size(), 1u);
  EXPECT_NE(report_.notices[0].find("erreicht den Umriss an"), std::string::npos)
      << report_.notices[0];
}

TEST(OutlineContoursTest, AnOpenOutlineNamesItsGapAndGivesNoContour) {
  std::vector<DesignLine> lines = {
      {{0, 0}, {50, 0}}, {{50, 0}, {50, 30}}, {{50, 30}, {0, 30}}, {{0, 30}, {0, 12.5}}};
  const OutlineContours c = closedContours(lines);
  EXPECT_TRUE(c.contours.empty());
  EXPECT_EQ(c.fault,
            "Der Umriss ist nicht geschlossen: Lücke von X 0,000 / Y 0,000 bis X 0,000 / Y 12,500 "
            "mm (12,500 mm breit)");
  // Ends within 0.005 mm are one point; a line drawn twice counts once.
  lines.push_back({{0.004, 12.5}, {0.001, 0.002}});
  lines.push_back(lines.front());
  EXPECT_EQ(closedContours(lines).contours.size(), 1u);
  lines.push_back({{50, 30}, {70, 40}});
  EXPECT_EQ(closedContours(lines).fault, "Der Umriss verzweigt sich bei X 50,000 / Y 30,000 mm");
}

}  // namespace
}  // namespace talvoren
