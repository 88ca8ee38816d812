#include "vector/isolation_paths.h"

#include <cmath>
#include <cstdlib>

#include "plot/buffer_usage.h"
#include "vector/contour_follower.h"
#include "vector/point_entry.h"

namespace talvoren {

namespace {

void progressStep(Progress& progress, PlotWriter& writer, const std::string& phase, int row, int height) {
  progress.pump();
  ShowBufferUsage(progress, writer.buffer(), writer.next());
  progress.showStep({phase, row, height}, "%");
}

// Paints red, on the scratch picture, every pixel at reach or farther that has a side
// neighbour nearer than reach, and lists them in row order.
void paintBorder(Progress& progress, PlotWriter& writer, PassWorkspace& work, const DistanceField& field,
                 float limit, const std::string& phase) {
  work.border.clear();
  const int w = field.width;
  const int h = field.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (field.at(x, y) < limit) continue;
      const bool beside = (x > 0 && field.at(x - 1, y) < limit) ||
                          (x + 1 < w && field.at(x + 1, y) < limit) ||
                          (y > 0 && field.at(x, y - 1) < limit) ||
                          (y + 1 < h && field.at(x, y + 1) < limit);
      if (!beside) continue;
      work.scratch.setPixel(x, y, clRed);
      work.border.push_back(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                            static_cast<std::size_t>(x));
    }
    progressStep(progress, writer, phase, y, h);
  }
}

// The squared distance at (x, y); outside the picture nothing is near.
float distanceAt(const DistanceField& field, int x, int y) {
  if (x < 0 || y < 0 || x >= field.width || y >= field.height) return DistanceField::kFar;
  return field.at(x, y);
}

// True when, along the path, the copper lies mostly on the right of the travel in machine
// coordinates: every segment compares the distance one pixel to either side of its middle,
// weighted by its length.
bool copperOnRight(const std::vector<Point>& points, const DistanceField& field, bool yUp) {
  double vote = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double dx = points[i].x - points[i - 1].x;
    const double dy = points[i].y - points[i - 1].y;
    const double length = std::hypot(dx, dy);
    if (length == 0) continue;
    // The right-hand normal in picture coordinates (y down): turned one way when the machine's
    // Y points up the picture, the other way when the machine sees the picture mirrored.
    const double nx = (yUp ? -dy : dy) / length;
    const double ny = (yUp ? dx : -dx) / length;
    const double mx = (points[i].x + points[i - 1].x) / 2.0;
    const double my = (points[i].y + points[i - 1].y) / 2.0;
    const float right = distanceAt(field, static_cast<int>(std::lround(mx + nx)),
                                   static_cast<int>(std::lround(my + ny)));
    const float left = distanceAt(field, static_cast<int>(std::lround(mx - nx)),
                                  static_cast<int>(std::lround(my - ny)));
    if (right < left) vote += length;
    if (right > left) vote -= length;
  }
  return vote >= 0;
}

// The points of the path in entries [begin, end): "PU;", start, "PD;", points, "PU;".
bool readPath(const PlotBuffer& buffer, std::size_t begin, std::size_t end,
              const ConvertSettings& settings, std::vector<Point>& points) {
  points.clear();
  for (std::size_t i = begin + 1; i + 1 < end; ++i) {
    if (i == begin + 2) continue;  // "PD;"
    const auto p = PointEntry::pixelOf(buffer.at(i), settings);
    if (!p) return false;
    points.push_back(*p);
  }
  return points.size() >= 2;
}

// Closes a path that ended beside its start, and turns it round when the copper lies on the
// wrong side. The entries keep their places: the start stays the first point.
void finishPath(PlotWriter& writer, std::size_t begin, const ConvertSettings& settings,
                PathSide side, const DistanceField& field, std::vector<Point>& points) {
  PlotBuffer& buffer = writer.buffer();
  if (!readPath(buffer, begin, writer.next(), settings, points)) return;
  const Point start = points.front();
  const Point last = points.back();
  if (!(last == start) && std::abs(last.x - start.x) <= 1 && std::abs(last.y - start.y) <= 1) {
    if (writer.full()) {
      writer.markCut();
    } else {
      buffer.set(writer.next() - 1, PointEntry(start.x, start.y, settings).text());
      writer.put("PU;");
      points.push_back(start);
    }
  }
  if (copperOnRight(points, field, side.machineYUp) == side.copperOnRight) return;
  // Reversed: point j of the path goes to the place of point n - 1 - j.
  const std::size_t n = points.size();
  for (std::size_t j = 0; j < n; ++j) {
    const Point p = points[n - 1 - j];
    buffer.set(j == 0 ? begin + 1 : begin + 2 + j, PointEntry(p.x, p.y, settings).text());
  }
}

}  // namespace

void traceIsolationPass(Progress& progress, PlotWriter& writer, PassWorkspace& work,
                        const DistanceField& field, double reach, const ConvertSettings& settings,
                        PathSide side, const std::string& phase) {
  const float limit = static_cast<float>(reach * reach);
  paintBorder(progress, writer, work, field, limit, phase + "suchen ");
  const std::size_t w = static_cast<std::size_t>(field.width);
  int row = -1;
  for (const std::size_t i : work.border) {
    if (writer.cut()) break;
    const int x = static_cast<int>(i % w);
    const int y = static_cast<int>(i / w);
    if (y != row) {
      row = y;
      progressStep(progress, writer, phase + "bilden ", row, field.height);
    }
    // Pixels entered by an earlier path are green now; a red one starts a path of its own.
    if (work.scratch.pixel(x, y) != clRed) continue;
    const std::size_t begin = writer.next();
    ScanWurm(progress, writer, work.scratch, settings, x, y);
    if (writer.next() > begin) finishPath(writer, begin, settings, side, field, work.points);
  }
  // The scratch picture is white again for the next pass.
  for (const std::size_t i : work.border)
    work.scratch.setPixel(static_cast<int>(i % w), static_cast<int>(i / w), clWhite);
}

}  // namespace talvoren
