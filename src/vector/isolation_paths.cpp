#include "vector/isolation_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/rounding.h"
#include "plot/buffer_usage.h"
#include "vector/contour_follower.h"

namespace talvoren {

namespace {

void progressStep(Progress& progress, PlotWriter& writer, const std::string& phase, int row,
                  int height) {
  progress.pump();
  ShowBufferUsage(progress, writer.buffer(), writer.next());
  progress.showStep({phase, row, height}, "%");
}

// Paints the border red on the scratch picture, row by row. The scratch picture is ours:
// nothing else changes it during a pump, so its rows may be written in place.
void paintBorder(Progress& progress, PlotWriter& writer, PassWorkspace& work,
                 const BorderPixels& border, const std::string& phase) {
  const int w = work.scratch.width();
  const int h = work.scratch.height();
  const std::uint8_t red = work.scratch.matchedIndex(clRed);
  auto next = border.begin();
  for (int y = 0; y < h; ++y) {
    const std::size_t rowEnd = static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(w);
    if (next != border.end() && *next < rowEnd) {
      std::uint8_t* paint = work.scratch.mutableIndexRow(y);
      const std::size_t rowStart = rowEnd - static_cast<std::size_t>(w);
      for (; next != border.end() && *next < rowEnd; ++next)
        paint[*next - rowStart] = red;
    }
    progressStep(progress, writer, phase, y, h);
  }
}

// Whether red pixel x of rows[1] can go without changing how the red pixels around it hang
// together (8-connected) or the white ones (4-connected): its Yokoi connectivity number is 1.
// rows holds the rows above, of and below the pixel, nullptr outside the picture.
bool simplePoint(const std::uint8_t* const rows[3], int x, int w, std::uint8_t red) {
  // East, north-east, north, ... anticlockwise.
  constexpr int kAround[8][2] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                 {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};
  int white[8];
  for (int k = 0; k < 8; ++k) {
    const int nx = x + kAround[k][0];
    const std::uint8_t* row = rows[kAround[k][1] + 1];
    white[k] = row != nullptr && nx >= 0 && nx < w && row[nx] == red ? 0 : 1;
  }
  int number = 0;
  for (int k = 0; k < 8; k += 2)
    number += white[k] - white[k] * white[(k + 1) % 8] * white[(k + 2) % 8];
  return number == 1;
}

// True when the red pixel x of rows[1] is a corner of a square of four red pixels.
bool inRedSquare(const std::uint8_t* const rows[3], int x, int w, std::uint8_t red) {
  for (const int dy : {0, 2}) {
    if (rows[dy] == nullptr || rows[dy][x] != red) continue;
    for (const int dx : {-1, 1})
      if (x + dx >= 0 && x + dx < w && rows[1][x + dx] == red && rows[dy][x + dx] == red)
        return true;
  }
  return false;
}

// The row of the border pixels met one after the other, divided out only where a new row
// begins: a border runs in row order.
class BorderRow {
 public:
  explicit BorderRow(int width) : width_(static_cast<std::size_t>(width)) {}

  // True when pixel i begins a new row, which it makes the current one.
  bool enter(std::uint32_t i) {
    if (i < end_) return false;
    y_ = i / width_;
    end_ = (y_ + 1) * width_;
    return true;
  }
  int y() const { return static_cast<int>(y_); }
  // The column of pixel i of the current row.
  int x(std::uint32_t i) const { return static_cast<int>(i - (end_ - width_)); }

 private:
  std::size_t width_;
  std::size_t y_ = 0;
  std::size_t end_ = 0;  // the index after the current row
};

// The smallest squared distance of the side neighbours of x; up or down nullptr outside the
// picture.
std::uint32_t nearestSide(const std::uint32_t* here, const std::uint32_t* up,
                          const std::uint32_t* down, int x, int w) {
  std::uint32_t side = DistanceField::kFar;
  if (x > 0) side = std::min(side, here[x - 1]);
  if (x + 1 < w) side = std::min(side, here[x + 1]);
  if (up != nullptr) side = std::min(side, up[x]);
  if (down != nullptr) side = std::min(side, down[x]);
  return side;
}

// The squared distance at (x, y); outside the picture nothing is near.
std::uint32_t distanceAt(const DistanceField& field, int x, int y) {
  if (x < 0 || y < 0 || x >= field.width || y >= field.height) return DistanceField::kFar;
  return field.at(x, y);
}

// True when, along the path, the copper lies mostly on the right of the travel in machine
// coordinates: every segment compares the distance one pixel to either side of its middle,
// weighted by its length.
bool copperOnRight(const std::vector<PixelPoint>& points, const DistanceField& field, bool yUp) {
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
    const std::uint32_t right = distanceAt(field, static_cast<int>(roundHalfAway(mx + nx)),
                                           static_cast<int>(roundHalfAway(my + ny)));
    const std::uint32_t left = distanceAt(field, static_cast<int>(roundHalfAway(mx - nx)),
                                          static_cast<int>(roundHalfAway(my - ny)));
    if (right < left) vote += length;
    if (right > left) vote -= length;
  }
  return vote >= 0;
}

// Appends the pixels of the path the follower wrote in entries [begin, end): "PU;", start,
// "PD;", points, "PU;". False when an entry is no move to a pixel, as after a nested command
// wrote the buffer.
bool readPath(const PlotBuffer& buffer, std::size_t begin, std::size_t end, const JobScale& scale,
              std::vector<PixelPoint>& points) {
  for (std::size_t i = begin + 1; i + 1 < end; ++i) {
    if (i == begin + 2) continue;  // "PD;"
    if (buffer.kind(i) != EntryKind::Move) return false;
    const auto p = scale.pixelOf(buffer.at(i).point());
    if (!p) return false;
    points.push_back(*p);
  }
  return true;
}

bool beside(PixelPoint a, PixelPoint b) {
  return !(a == b) && std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

bool hasRedNeighbour(const Picture& picture, PixelPoint p) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (picture.pixel(p.x + dx, p.y + dy) == clRed) return true;
  return false;
}

// Where the rest of a ring goes on after the follower's first moves turned off it at a corner:
// the start, or a pixel entered beside it, that still has a red neighbour.
std::optional<PixelPoint> restOfRing(const Picture& scratch, PixelPoint start) {
  if (hasRedNeighbour(scratch, start)) return start;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const PixelPoint p{start.x + dx, start.y + dy};
      if (scratch.pixel(p.x, p.y) == clGreen && hasRedNeighbour(scratch, p)) return p;
    }
  return std::nullopt;
}

// Traces the ring from its start pixel; when the path does not come back beside its start, the
// rest of the ring is traced from there too and put in front, reversed, so that the ring comes
// out as one path. The points go into points.
bool traceRing(Progress& progress, PlotWriter& writer, Picture& scratch,
               const ConvertSettings& settings, PixelPoint start, std::vector<PixelPoint>& points) {
  points.clear();
  const std::size_t begin = writer.next();
  ScanWurm(progress, writer, scratch, settings, start.x, start.y, kRingDeviation);
  if (writer.next() == begin) return false;
  if (!readPath(writer.buffer(), begin, writer.next(), writer.scale(), points)) return false;
  if (beside(points.back(), start)) return true;
  const std::optional<PixelPoint> rest = restOfRing(scratch, start);
  if (!rest) return true;
  const std::size_t first = points.size();
  const std::size_t restBegin = writer.next();
  ScanWurm(progress, writer, scratch, settings, rest->x, rest->y, kRingDeviation);
  if (writer.next() == restBegin) return true;
  if (!readPath(writer.buffer(), restBegin, writer.next(), writer.scale(), points)) return false;
  // points: start, a1 .. an, rest, b1 .. bm; wanted: bm .. b1, rest, start, a1 .. an (the rest
  // point only when it is not the start itself).
  std::vector<PixelPoint> joined(
      points.rbegin(), points.rend() - static_cast<long>(first) - (*rest == start ? 1 : 0));
  joined.insert(joined.end(), points.begin(), points.begin() + static_cast<long>(first));
  points = std::move(joined);
  return true;
}

// True when the ring ends beside its start, or two pixels off it with a traced pixel between.
bool comesBack(const Picture& scratch, PixelPoint end, PixelPoint start) {
  if (beside(end, start)) return true;
  if (std::abs(end.x - start.x) > 2 || std::abs(end.y - start.y) > 2) return false;
  return scratch.pixel((end.x + start.x) / 2, (end.y + start.y) / 2) == clGreen;
}

// Writes the traced ring anew from begin: closed when it came back to its start, and turned
// round when the copper lies on the wrong side. The points written go into cuts.
void writeRing(PlotWriter& writer, std::size_t begin, const Picture& scratch, PathSide side,
               const DistanceField& field, std::vector<PixelPoint>& points,
               std::vector<CutPath>& cuts) {
  if (comesBack(scratch, points.back(), points.front())) points.push_back(points.front());
  if (copperOnRight(points, field, side.machineYUp) != side.copperOnRight)
    std::reverse(points.begin(), points.end());
  writer.rewind(begin);
  // The ring takes no more entries than the follower wrote for it, but the closing point.
  if (!writer.putAll(
          {JobEntry::penUp(), writer.moveTo(points[0].x, points[0].y), JobEntry::penDown()}))
    return;
  std::size_t written = 1;
  for (; written < points.size(); ++written)
    if (writer.full(2) || !writer.put(writer.moveTo(points[written].x, points[written].y))) {
      writer.markCut();
      break;
    }
  writer.put(JobEntry::penUp());
  cuts.emplace_back(points.begin(), points.begin() + static_cast<long>(written));
}

}  // namespace

PassBorders::PassBorders(const std::vector<double>& reaches) : borders_(reaches.size()) {
  // Side neighbours differ by a pixel at most: a neighbour nearer than a limit L, at a squared
  // distance of at most L - 1, leaves a pixel at most (sqrt(L - 1) + 1)^2 = L + 2 sqrt(L - 1)
  // away.
  for (const double reach : reaches) {
    const std::uint32_t limit = squaredLimit(reach);
    limits_.push_back(limit);
    spans_.push_back(2 * static_cast<std::uint32_t>(std::ceil(std::sqrt(double(limit)))));
  }
}

void PassBorders::addRow(const FinishedRow& row) {
  const int w = row.field.width;
  const std::size_t rowStart = static_cast<std::size_t>(row.y) * static_cast<std::size_t>(w);
  const std::uint32_t* here = row.squared[1];
  const std::uint32_t* up = row.squared[0];
  const std::uint32_t* down = row.squared[2];
  const std::uint32_t nearest = limits_.front();
  const std::uint32_t span = limits_.back() + spans_.back() - nearest;
  for (const Stretch& stretch : row.withinReach)
    for (int x = stretch.x0; x < stretch.x1; ++x) {
      const std::uint32_t d = here[x];
      // Copper, pixels nearer than every border, and pixels too far for any: one test.
      if (d - nearest > span) continue;
      bool sideRead = false;
      std::uint32_t side = 0;  // the nearest side neighbour, read once needed
      for (std::size_t k = 0; k < limits_.size() && limits_[k] <= d; ++k) {
        if (d - limits_[k] > spans_[k]) continue;
        if (!sideRead) side = nearestSide(here, up, down, x, w);
        sideRead = true;
        if (side < limits_[k])
          borders_[k].push_back(static_cast<std::uint32_t>(rowStart + static_cast<std::size_t>(x)));
      }
    }
}

const BorderPixels& PassBorders::of(int k) const {
  return borders_[static_cast<std::size_t>(k)];
}

namespace {

// Where a pass's border is two pixels thick, the follower, which takes each neighbour relative
// to where it got, turns back into the pixels it came from and stops, and the rest of the band
// comes out as rings of four pixels. So every red square loses pixels, in row order, as long as
// that keeps the border's shape; all of them are at least as far from the copper as the border.
void thinSquares(Picture& scratch, const BorderPixels& border) {
  const int w = scratch.width();
  const int h = scratch.height();
  const std::uint8_t red = scratch.matchedIndex(clRed);
  const std::uint8_t white = scratch.matchedIndex(clWhite);
  BorderRow row(w);
  const std::uint8_t* rows[3] = {nullptr, nullptr, nullptr};
  for (const std::uint32_t i : border) {
    if (row.enter(i)) {
      const int y = row.y();
      rows[0] = y > 0 ? scratch.indexRow(y - 1) : nullptr;
      rows[1] = scratch.indexRow(y);
      rows[2] = y + 1 < h ? scratch.indexRow(y + 1) : nullptr;
    }
    const int x = row.x(i);
    if (rows[1][x] == red && inRedSquare(rows, x, w, red) && simplePoint(rows, x, w, red))
      scratch.mutableIndexRow(row.y())[x] = white;
  }
}

// Paints the pixels red, then starts a path at every one still red in row order (pixels entered
// by an earlier path are green), and makes the scratch picture white again for the next pass.
template <typename TraceFrom>
void traceEvery(Progress& progress, PlotWriter& writer, PassWorkspace& work, int height,
                const BorderPixels& pixels, const std::string& phase, const TraceFrom& traceFrom) {
  paintBorder(progress, writer, work, pixels, phase + "suchen ");
  thinSquares(work.scratch, pixels);
  BorderRow row(work.scratch.width());
  for (const std::uint32_t i : pixels) {
    if (writer.cut()) break;
    if (row.enter(i)) progressStep(progress, writer, phase + "bilden ", row.y(), height);
    const int x = row.x(i);
    if (work.scratch.pixel(x, row.y()) == clRed) traceFrom(PixelPoint{x, row.y()});
  }
  BorderRow clearing(work.scratch.width());
  const std::uint8_t white = work.scratch.matchedIndex(clWhite);
  std::uint8_t* paint = nullptr;
  for (const std::uint32_t i : pixels) {
    if (clearing.enter(i)) paint = work.scratch.mutableIndexRow(clearing.y());
    paint[clearing.x(i)] = white;
  }
}

}  // namespace

void traceIsolationPass(Progress& progress, PlotWriter& writer, PassWorkspace& work,
                        const DistanceField& field, const BorderPixels& border,
                        const ConvertSettings& settings, PathSide side, const std::string& phase) {
  traceEvery(progress, writer, work, field.height, border, phase, [&](PixelPoint start) {
    const std::size_t begin = writer.next();
    if (traceRing(progress, writer, work.scratch, settings, start, work.points) &&
        work.points.size() >= 2)
      writeRing(writer, begin, work.scratch, side, field, work.points, work.cuts);
  });
}

void traceSeams(Progress& progress, PlotWriter& writer, PassWorkspace& work,
                const std::vector<RegionRun>& middle, const ConvertSettings& settings,
                const std::string& phase) {
  BorderPixels pixels;
  const auto w = static_cast<std::uint32_t>(work.scratch.width());
  for (const RegionRun& run : middle)
    for (int x = run.x0; x < run.x1; ++x)
      pixels.push_back(static_cast<std::uint32_t>(run.y) * w + static_cast<std::uint32_t>(x));
  traceEvery(progress, writer, work, work.scratch.height(), pixels, phase, [&](PixelPoint start) {
    const std::size_t begin = writer.next();
    ScanWurm(progress, writer, work.scratch, settings, start.x, start.y, kSeamDeviation);
    work.points.clear();
    if (writer.next() > begin &&
        readPath(writer.buffer(), begin, writer.next(), writer.scale(), work.points))
      work.cuts.push_back(work.points);
  });
}

}  // namespace talvoren
