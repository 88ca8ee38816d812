#include "vector/contour_follower.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plot/buffer_usage.h"
#include "vector/point_entry.h"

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
  std::int16_t& value = kept[static_cast<std::size_t>(dx * kKeptDistance + dy)];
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

std::size_t ScanWurm(Progress& progress, PlotWriter& writer, Picture& picture,
                     const ConvertSettings& settings, int x, int y) {
  // The scans call the follower on the green pixels of earlier paths too; they stay as they are.
  if (picture.pixel(x, y) != clGreen) picture.setPixel(x, y, clGreen);
  int ax = x;
  int ay = y;
  int cycles = 0;
  int reference = 0;
  bool open = false;
  for (;;) {
    // Each neighbour is taken relative to the position reached so far in this cycle, so one
    // cycle can make up to eight moves.
    int moves = 0;
    for (const Step& step : kNeighbourOrder) {
      if (picture.pixel(x + step.dx, y + step.dy) != clRed) continue;
      x += step.dx;
      y += step.dy;
      picture.setPixel(x, y, clGreen);
      ++moves;
    }
    // A contour running down enters rows that the cache has not seen; ask for the row after the
    // next early, so that its load overlaps this cycle's work. After a move (x, y) was red, so it
    // lies inside the picture.
    if (moves > 0 && y + 2 < picture.height()) __builtin_prefetch(picture.row(y + 2) + x);
    ++cycles;
    if (cycles == 2) reference = GetAngel(x, y, ax, ay);
    if (!open && moves > 0) {
      if (writer.full(kPathOpening)) {
        writer.markCut();
        return writer.next();
      }
      writer.put("PU;");
      writer.put(PointEntry(ax, ay, settings).text());
      writer.put("PD;");
      open = true;
    }
    if (cycles > 2 && std::abs(reference - GetAngel(x, y, ax, ay)) > settings.WinkelDiff) {
      // No room for another bend: the path ends here, where the bend would have been.
      if (writer.full(1 + kPathClosing)) {
        writer.markCut();
        break;
      }
      writer.put(PointEntry(x, y, settings).text());
      ax = x;
      ay = y;
      cycles = 0;
      if (writer.next() % kPumpEvery == 0) {
        progress.pump();
        ShowBufferUsage(progress, writer.buffer(), writer.next());
      }
    }
    if (moves == 0) break;
  }
  if (open) {
    writer.put(PointEntry(x, y, settings).text());
    writer.put("PU;");
  }
  return writer.next();
}

}  // namespace talvoren
