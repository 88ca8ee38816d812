#include "vector/contour_follower.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plot/buffer_usage.h"
#include "vector/deviation_bound.h"

namespace talvoren {

namespace {

struct Step {
  int dx;
  int dy;
};

// East, south, west, north, south-east, north-west, north-east, south-west (y grows downwards).
constexpr Step kNeighbourOrder[8] = {{1, 0}, {0, 1},   {-1, 0}, {0, -1},
                                     {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

// The entries a path still needs once it is open: its end point and "PU;".
constexpr std::size_t kPathClosing = 2;
// An opening path needs "PU;", its start, "PD;" and its closing.
constexpr std::size_t kPathOpening = 3 + kPathClosing;

// The bend-point pump runs when the next free entry is a multiple of this.
constexpr std::size_t kPumpEvery = 1000;

// The direction measure of the differences dx >= 0, dy > 0. The divisor is the program's own
// constant, not pi to full precision; llrint rounds halves to even in the default rounding mode.
int directionOf(long long dx, long long dy) {
  const long double ratio = static_cast<long double>(dx) / static_cast<long double>(dy);
  return static_cast<int>(std::llrint(std::atan(ratio) / 3.14159265L * 360));
}

// The follower asks for a direction in every cycle, mostly over short distances: those are
// computed once and kept, as the extended-precision arctangent is slow.
constexpr int kKeptDistance = 256;
using KeptDirections = std::array<std::int16_t, std::size_t{kKeptDistance} * kKeptDistance>;

int keptDirectionOf(int dx, int dy) {
  static KeptDirections kept = [] {
    KeptDirections unknown;
    unknown.fill(-1);
    return unknown;
  }();
  std::int16_t& value =
      kept[static_cast<std::size_t>(dx) * kKeptDistance + static_cast<std::size_t>(dy)];
  if (value < 0) value = static_cast<std::int16_t>(directionOf(dx, dy));
  return value;
}

}  // namespace

int GetAngel(int x1, int y1, int x2, int y2) {
  const long long dy = std::llabs(static_cast<long long>(y1) - y2);
  if (dy == 0) return 500;
  const long long dx = std::llabs(static_cast<long long>(x1) - x2);
  if (dx < kKeptDistance && dy < kKeptDistance)
    return keptDirectionOf(static_cast<int>(dx), static_cast<int>(dy));
  return directionOf(dx, dy);
}

namespace {

// One call of the follower: its position, its anchor, and the entries of its path.
struct Trace {
  Trace(Progress& p, PlotWriter& w, int startX, int startY)
      : progress(p), writer(w), x(startX), y(startY), ax(startX), ay(startY) {}

  // Writes "PU;", the start and "PD;"; false (and the writer marked cut) when the path, with
  // its closing, has no room.
  bool open() {
    if (writer.full(kPathOpening)) {
      writer.markCut();
      return false;
    }
    writer.put(JobEntry::penUp());
    writer.put(writer.moveTo(ax, ay));
    writer.put(JobEntry::penDown());
    opened = true;
    return true;
  }

  // Writes the current position as a bend point and makes it the anchor (the caller restarts the
  // deviation bound there); false (and the writer marked cut) when there is no room for another
  // bend: the path then ends here.
  bool bend() {
    if (writer.full(1 + kPathClosing)) {
      writer.markCut();
      return false;
    }
    writer.put(writer.moveTo(x, y));
    ax = x;
    ay = y;
    cycles = 0;
    if (writer.next() % kPumpEvery == 0) {
      progress.pump();
      ShowBufferUsage(progress, writer.buffer(), writer.next());
    }
    return true;
  }

  // Writes the end point and "PU;" of an open path.
  void close() {
    if (!opened) return;
    writer.put(writer.moveTo(x, y));
    writer.put(JobEntry::penUp());
  }

  Progress& progress;
  PlotWriter& writer;
  int x;
  int y;
  int ax;
  int ay;
  int cycles = 0;  // cycles since the anchor was set
  bool opened = false;
};

bool hasRedNeighbour(const Picture& picture, int x, int y) {
  for (const Step& step : kNeighbourOrder)
    if (picture.pixel(x + step.dx, y + step.dy) == clRed) return true;
  return false;
}

enum class CycleEnd { kMoved, kStill, kCut };

// One cycle of moves; each neighbour is taken relative to the position reached so far, so one
// cycle can make up to eight moves. Before a move whose chord from the anchor would break the
// deviation bound, the position reached becomes a bend point.
CycleEnd moveCycle(Trace& t, DeviationBound& bound, Picture& picture) {
  // The position stays in locals: the picture's writes cannot touch them.
  int x = t.x;
  int y = t.y;
  int moves = 0;
#pragma GCC unroll 8
  for (const Step& step : kNeighbourOrder) {
    const int nx = x + step.dx;
    const int ny = y + step.dy;
    if (picture.pixel(nx, ny) != clRed) continue;
    if (!bound.admits(nx, ny)) {
      t.x = x;
      t.y = y;
      // Only a second move can break the bound, so a move has been made and opens the path.
      if ((!t.opened && !t.open()) || !t.bend()) return CycleEnd::kCut;
      bound.restart(x, y);
      // The bend may have pumped, and a nested command may have changed the picture.
      if (picture.pixel(nx, ny) != clRed) continue;
    }
    bound.pass(nx, ny);
    x = nx;
    y = ny;
    picture.setPixel(x, y, clGreen);
    ++moves;
  }
  t.x = x;
  t.y = y;
  // A contour running down enters rows that the cache has not seen; ask for the row after the
  // next early, so that its load overlaps this cycle's work. After a move (x, y) was red, so it
  // lies inside the picture.
  if (moves > 0 && y + 2 < picture.height()) picture.prefetch(x, y + 2);
  return moves > 0 ? CycleEnd::kMoved : CycleEnd::kStill;
}

}  // namespace

std::size_t ScanWurm(Progress& progress, PlotWriter& writer, Picture& picture,
                     const ConvertSettings& settings, int x, int y, double maxDeviation) {
  // The scans call the follower on the green pixels of earlier paths too; they stay as they are.
  if (picture.pixel(x, y) != clGreen) picture.setPixel(x, y, clGreen);
  // Most calls come to a pixel with nothing left to follow: a first cycle without a move.
  if (!hasRedNeighbour(picture, x, y)) return writer.next();
  Trace t(progress, writer, x, y);
  DeviationBound bound(maxDeviation);
  bound.restart(x, y);
  int reference = 0;
  for (;;) {
    const CycleEnd end = moveCycle(t, bound, picture);
    if (end == CycleEnd::kCut) break;
    ++t.cycles;
    if (t.cycles == 2) reference = GetAngel(t.x, t.y, t.ax, t.ay);
    if (!t.opened && end == CycleEnd::kMoved && !t.open()) return writer.next();
    if (t.cycles > 2 &&
        std::abs(reference - GetAngel(t.x, t.y, t.ax, t.ay)) > settings.WinkelDiff) {
      if (!t.bend()) break;
      bound.restart(t.x, t.y);
    }
    if (end == CycleEnd::kStill) break;
  }
  t.close();
  return writer.next();
}

}  // namespace talvoren
