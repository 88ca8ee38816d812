// The follower's deviation bound on shapes that the angle rule alone traces badly: every point of
// every cut lies near the traced pixels, and every traced pixel lies near a cut. Distances come
// from a distance field that the test builds from the traced pixels itself.

#include "vector/deviation_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "job_lines.h"
#include "support/distance_field.h"
#include "support/job_entries.h"
#include "vector/inline_vectorizer.h"
#include "vector/outline_vectorizer.h"

namespace talvoren {
namespace {

using Inside = std::function<bool(double x, double y)>;

struct Vec {
  double x, y;
};

// Even-odd rule over a closed polygon.
Inside polygon(std::vector<Vec> corners) {
  return [corners](double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
      const Vec a = corners[i];
      const Vec b = corners[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
        inside = !inside;
    }
    return inside;
  };
}

Inside disc(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

// A straight track of the given width from (x0, y0), length long, at angle degrees below the
// horizontal.
Inside track(double x0, double y0, double length, double width, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  const Vec along{std::cos(a), std::sin(a)};
  const Vec across{-along.y * width / 2, along.x * width / 2};
  const Vec end{x0 + along.x * length, y0 + along.y * length};
  return polygon({{x0 + across.x, y0 + across.y},
                  {end.x + across.x, end.y + across.y},
                  {end.x - across.x, end.y - across.y},
                  {x0 - across.x, y0 - across.y}});
}

// A frame: the ring between two rectangles with rounded corners.
Inside roundedFrame(double x0, double y0, double x1, double y1, double radius, double width) {
  auto inRoundedRect = [](double x, double y, double ax, double ay, double bx, double by,
                          double r) {
    const double cx = std::clamp(x, ax + r, bx - r);
    const double cy = std::clamp(y, ay + r, by - r);
    return std::hypot(x - cx, y - cy) <= r;
  };
  return [=](double x, double y) {
    return inRoundedRect(x, y, x0, y0, x1, y1, radius) &&
           !inRoundedRect(x, y, x0 + width, y0 + width, x1 - width, y1 - width, radius - width);
  };
}

enum class Converter { kOutline, kCentreLine };

struct ShapeCase {
  std::string name;
  int width;
  int height;
  Inside dark;
  Converter converter = Converter::kOutline;
  // The angle rule alone cuts 1.5 pixels or more away from this shape's traced pixels.
  bool angleRuleStrays = false;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

struct Deviation {
  double cutFromTrace = 0;  // the farthest sampled point of a cut from a traced pixel
  double traceFromCut = 0;  // the farthest traced pixel from a cut
  std::size_t segments = 0;
};

// Converts the shape with the bound, then measures both ways against the green pixels.
Deviation convertAndMeasure(const ShapeCase& c, double bound) {
  Picture picture(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.dark(x, y)) picture.setPixel(x, y, clBlack);
  PlotBuffer buffer(1'000'000);
  test::RecordingHost host;
  host.keepLines = false;
  ConvertSettings settings;
  settings.MaxAbweichung = bound;
  if (c.converter == Converter::kOutline) {
    ScanOutLine(host, buffer, picture, settings, test::scaleOf(settings));
  } else {
    ScanInLine(host, buffer, picture, settings, test::scaleOf(settings));
  }
  const auto segments = test::penDownSegments(test::jobEntries(buffer), settings.BmpXFaktor);
  Deviation result;
  result.segments = segments.size();
  const test::DistanceField trace(c.width, c.height,
                                  [&](int x, int y) { return picture.pixel(x, y) == clGreen; });
  test::sampleSegments(segments, 0.1, [&](double x, double y) {
    result.cutFromTrace = std::max(result.cutFromTrace, trace.distance(x, y));
  });
  // A pixel inside a traced chain has green neighbours on two sides; a start beside a chain
  // that found nothing left to follow (a mark the chain passed by) has one at most.
  auto traced = [&](int x, int y) {
    if (picture.pixel(x, y) != clGreen) return false;
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        neighbours += (dx != 0 || dy != 0) && picture.pixel(x + dx, y + dy) == clGreen;
    return neighbours >= 2;
  };
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (!traced(x, y)) continue;
      double nearest = 1e30;
      for (const test::Segment& s : segments) {
        const double vx = s.x1 - s.x0, vy = s.y1 - s.y0;
        const double length2 = vx * vx + vy * vy;
        const double t =
            length2 == 0 ? 0 : std::clamp(((x - s.x0) * vx + (y - s.y0) * vy) / length2, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - s.x0 - t * vx, y - s.y0 - t * vy));
      }
      result.traceFromCut = std::max(result.traceFromCut, nearest);
    }
  return result;
}

class DeviationBoundShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(DeviationBoundShapeTest, CutsAndTracedPixelsStayWithinTheBoundAndAHalf) {
  for (double bound : {1.0, 2.5}) {
    const Deviation d = convertAndMeasure(GetParam(), bound);
    EXPECT_LE(d.cutFromTrace, bound + 0.5) << "bound " << bound;
    EXPECT_LE(d.traceFromCut, bound + 0.5) << "bound " << bound;
  }
}

std::vector<ShapeCase> shapes() {
  std::vector<ShapeCase> cases = {
      // A straight edge of 1,382 pixels, slightly slanted, then a sharp and a gentle turn.
      {"LongEdgeSharpTurn", 1500, 1000, polygon({{40, 300}, {1415, 160}, {1300, 900}, {40, 900}}),
       Converter::kOutline, true},
      {"LongEdgeGentleTurn", 2500, 600,
       polygon({{40, 300}, {1415, 160}, {2450, 120}, {2450, 500}, {40, 500}}), Converter::kOutline,
       true},
      {"EdgeDriftingOnePixelEvery50", 2100, 300,
       polygon({{20, 100}, {2070, 141}, {2070, 250}, {20, 250}}), Converter::kOutline, true},
      {"RoundedFrame3000", 3100, 700, roundedFrame(40, 40, 3040, 640, 120, 30), Converter::kOutline,
       true},
      // A chevron whose second edge has the slope of the first the other way.
      {"MirrorChevron", 1500, 400,
       polygon({{20, 100}, {740, 160}, {1460, 100}, {1460, 300}, {20, 300}}), Converter::kOutline,
       true},
  };
  for (int r : {5, 10, 20, 50, 100, 200, 500})
    cases.push_back({"Circle" + std::to_string(r), 2 * r + 20, 2 * r + 20, disc(r + 10, r + 10, r),
                     Converter::kOutline, r == 500});
  for (int degrees = 0; degrees <= 90; degrees += 5) {
    // At 45 and 90 degrees the way back along the track's other side has the direction of the
    // way out mirrored, which the angle measure does not tell apart: the far end goes uncut.
    cases.push_back({"Track" + std::to_string(degrees), 700, 700, track(40, 40, 600, 6, degrees),
                     Converter::kOutline, degrees == 45 || degrees == 90});
    cases.push_back({"CentreLine" + std::to_string(degrees), 700, 700,
                     track(40, 40, 600, 3, degrees), Converter::kCentreLine});
  }
  return cases;
}

// The shapes catch the fault: without the bound the angle rule cuts far from their pixels.
TEST(DeviationBoundShapes, WithoutTheBoundTheAngleRuleStraysOnTheMarkedShapes) {
  for (const ShapeCase& c : shapes()) {
    if (!c.angleRuleStrays) continue;
    const Deviation d = convertAndMeasure(c, 0);
    EXPECT_GT(std::max(d.cutFromTrace, d.traceFromCut), 1.5) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DeviationBoundShapeTest, testing::ValuesIn(shapes()),
                         [](const testing::TestParamInfo<ShapeCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace talvoren
