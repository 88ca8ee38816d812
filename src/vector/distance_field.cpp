#include "vector/distance_field.h"

#include <cstdlib>
#include <limits>

namespace talvoren {

namespace {

constexpr std::int32_t kNone = -1;

std::size_t indexOf(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

// Phase one: for every pixel the nearest marked row above it or at it in its own column, into
// nearest as a row number. Rows are walked in order, one state per column, so the pass reads
// memory as it lies.
void nearestAbove(const std::vector<std::uint8_t>& marked, DistanceField& field) {
  const int w = field.width;
  std::vector<std::int32_t> last(static_cast<std::size_t>(w), kNone);
  for (int y = 0; y < field.height; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = indexOf(x, y, w);
      if (marked[i] != 0) last[static_cast<std::size_t>(x)] = y;
      field.nearest[i] = last[static_cast<std::size_t>(x)];
    }
}

// The per-row work space of phase two, made once.
struct Envelope {
  explicit Envelope(int width)
      : f(static_cast<std::size_t>(width)),
        siteRow(static_cast<std::size_t>(width)),
        below(static_cast<std::size_t>(width), kNone),
        v(static_cast<std::size_t>(width)),
        z(static_cast<std::size_t>(width) + 1) {}
  std::vector<double> f;              // the squared column distances of the row
  std::vector<std::int32_t> siteRow;  // and their nearest rows, kNone for none
  std::vector<std::int32_t> below;    // per column: the nearest marked row below, so far
  std::vector<int> v;                 // columns of the parabolas in the envelope
  std::vector<double> z;              // where each parabola starts to be the lowest
};

// Phase two, from the bottom row up: the nearest marked row of each column, above or below, for
// row y into the work space; the rows below are done, so only this row's values are kept.
void columnDistances(const std::vector<std::uint8_t>& marked, const DistanceField& field, int y,
                     int reach, Envelope& e) {
  for (int x = 0; x < field.width; ++x) {
    const std::size_t i = indexOf(x, y, field.width);
    std::int32_t& below = e.below[static_cast<std::size_t>(x)];
    if (marked[i] != 0) below = y;
    std::int32_t row = field.nearest[i];
    if (below != kNone && (row == kNone || below - y < y - row)) row = below;
    // A column whose mark lies beyond reach cannot give any pixel a distance within reach.
    if (row != kNone && std::abs(y - row) > reach) row = kNone;
    e.siteRow[static_cast<std::size_t>(x)] = row;
    const double dy = row == kNone ? 0 : y - row;
    e.f[static_cast<std::size_t>(x)] = dy * dy;
  }
}

// Then, for the same row: the lower envelope of the parabolas (x - q)^2 + f(q) over the columns q
// that have a marked pixel at all; then every pixel takes the lowest.
void rowPass(DistanceField& field, int y, Envelope& e) {
  const int w = field.width;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  int k = -1;
  for (int q = 0; q < w; ++q) {
    if (e.siteRow[static_cast<std::size_t>(q)] == kNone) continue;
    const double fq = e.f[static_cast<std::size_t>(q)];
    if (k < 0) {
      k = 0;
      e.v[0] = q;
      e.z[0] = -kInfinity;
      e.z[1] = kInfinity;
      continue;
    }
    double s = 0;
    for (;;) {
      const int p = e.v[static_cast<std::size_t>(k)];
      s = ((fq + double(q) * q) - (e.f[static_cast<std::size_t>(p)] + double(p) * p)) /
          (2.0 * (q - p));
      if (s > e.z[static_cast<std::size_t>(k)]) break;
      --k;  // z[0] is minus infinity, so k never drops below 0
    }
    ++k;
    e.v[static_cast<std::size_t>(k)] = q;
    e.z[static_cast<std::size_t>(k)] = s;
    e.z[static_cast<std::size_t>(k) + 1] = kInfinity;
  }
  if (k < 0) return;  // no marked pixel in any column: the row stays far
  int j = 0;
  for (int x = 0; x < w; ++x) {
    while (e.z[static_cast<std::size_t>(j) + 1] < x)
      ++j;
    const int q = e.v[static_cast<std::size_t>(j)];
    const double dx = x - q;
    const std::size_t i = indexOf(x, y, w);
    field.squared[i] = static_cast<float>(dx * dx + e.f[static_cast<std::size_t>(q)]);
    field.nearest[i] =
        static_cast<std::int32_t>(indexOf(q, e.siteRow[static_cast<std::size_t>(q)], w));
  }
}

}  // namespace

DistanceField distanceToMarked(const std::vector<std::uint8_t>& marked, int width, int height,
                               double reach) {
  // The column test compares whole rows: a mark more than floor(reach) rows off is beyond reach.
  const int rows = reach >= height ? height : static_cast<int>(reach);
  DistanceField field;
  field.width = width;
  field.height = height;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  field.squared.assign(n, DistanceField::kFar);
  field.nearest.assign(n, kNone);
  if (n == 0) return field;
  nearestAbove(marked, field);
  Envelope envelope(width);
  for (int y = height - 1; y >= 0; --y) {
    columnDistances(marked, field, y, rows, envelope);
    rowPass(field, y, envelope);
  }
  return field;
}

}  // namespace talvoren
