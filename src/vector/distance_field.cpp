#include "vector/distance_field.h"

#include <algorithm>
#include <cmath>

#include "platform/picture.h"

namespace talvoren {

namespace {

constexpr std::int32_t kNoRun = -1;
// The rows of missing runs: farther from every row of a picture than any reach.
constexpr int kNowhereBelow = 1 << 29;
constexpr int kNowhereAbove = -(1 << 29);

// Calls uncovered(c0, c1, r) for every stretch [c0, c1) of a run r of the row a that no run of
// the row b covers, from the left.
template <typename Visit>
void forEachUncovered(const std::vector<RegionRun>& marked, RowRuns a, RowRuns b,
                      const Visit& uncovered) {
  std::size_t j = b.first;
  for (std::size_t r = a.first; r < a.last; ++r) {
    const int end = marked[r].x1;
    for (int x = marked[r].x0; x < end;) {
      while (j < b.last && marked[j].x1 <= x)
        ++j;
      if (j == b.last || marked[j].x0 >= end) {
        uncovered(x, end, r);
        break;
      }
      if (marked[j].x0 > x) uncovered(x, marked[j].x0, r);
      x = marked[j].x1;
    }
  }
}

// What phase two, going down, cannot know of the column below a pixel: where a column's marked
// pixels end downwards, at the bottom of a run of marked pixels down the column, the nearest
// marked run below it. Kept only at those pixels, so that no array the size of the picture is
// written for it.
struct RunsBelowBottoms {
  // At each bottom, the rows from the bottom up and each from the left: the run of the nearest
  // marked pixel below it (kNoRun for none).
  std::vector<std::int32_t> below;
  std::vector<std::size_t> rowFirst;  // per row, the index of its first bottom in below
  // Per column, the nearest marked run at or below the top row.
  std::vector<std::int32_t> belowTopRow;
};

// Phase one, from the bottom row up: the nearest run below is carried per column, set where the
// column's marked pixels end upwards and read where they begin.
RunsBelowBottoms runsBelowBottoms(const std::vector<RegionRun>& marked, const RunsByRow& rows,
                                  int width, int height) {
  RunsBelowBottoms bottoms;
  std::vector<std::int32_t>& last = bottoms.belowTopRow;
  last.assign(static_cast<std::size_t>(width), kNoRun);
  bottoms.rowFirst.resize(static_cast<std::size_t>(height));
  for (int y = height - 1; y >= -1; --y) {
    forEachUncovered(marked, rows.of(y + 1), rows.of(y), [&last](int c0, int c1, std::size_t r) {
      std::fill(last.begin() + c0, last.begin() + c1, static_cast<std::int32_t>(r));
    });
    if (y < 0) break;
    bottoms.rowFirst[static_cast<std::size_t>(y)] = bottoms.below.size();
    forEachUncovered(marked, rows.of(y), rows.of(y + 1), [&](int c0, int c1, std::size_t) {
      bottoms.below.insert(bottoms.below.end(), last.begin() + c0, last.begin() + c1);
    });
  }
  return bottoms;
}

// A parabola of the lower envelope: its column q, g = f(q) + q^2, and where it starts to be the
// lowest, z = zNumerator / zDenominator with a positive denominator (unused for the first: it
// reaches to minus infinity).
struct Parabola {
  int q = 0;
  std::int64_t g = 0;
  std::int64_t zNumerator = 0;
  std::int64_t zDenominator = 1;
};

// The per-row work space of phase two, made once.
struct Envelope {
  explicit Envelope(int width)
      : dy(static_cast<std::size_t>(width)),
        siteRun(static_cast<std::size_t>(width)),
        aboveRun(static_cast<std::size_t>(width), kNoRun),
        aboveRow(static_cast<std::size_t>(width), kNowhereAbove),
        belowRow(static_cast<std::size_t>(width)),
        hull(static_cast<std::size_t>(width)) {
    for (auto& row : nearest)
      row.resize(static_cast<std::size_t>(width));
  }
  std::vector<int> dy;                // the column distances of the row
  std::vector<std::int32_t> siteRun;  // and the runs they lead to, kNoRun for none
  // Per column: the nearest marked run above the row and its row, and the nearest one at or
  // below it and its row, so far.
  std::vector<std::int32_t> aboveRun;
  std::vector<int> aboveRow;
  std::vector<std::int32_t> belowRun;
  std::vector<int> belowRow;
  std::vector<Parabola> hull;  // the lower envelope, from the left
  // The nearest runs and the stretches within reach of the last three rows, row y at y % 3.
  std::vector<std::int32_t> nearest[3];
  std::vector<Stretch> withinReach[3];
};

// The row of a run below, far below the picture for none.
int rowBelow(const std::vector<RegionRun>& marked, std::int32_t r) {
  return r == kNoRun ? kNowhereBelow : marked[static_cast<std::size_t>(r)].y;
}

// Phase two, from the top row down, on the way from row y - 1 to row y: the columns change
// their nearest runs only where row y - 1 holds a marked pixel and row y none, and there the
// nearest above is that pixel and the nearest below is the one phase one kept.
void moveDown(const std::vector<RegionRun>& marked, const RunsByRow& rows,
              const RunsBelowBottoms& bottoms, int y, Envelope& e) {
  std::size_t bottom = bottoms.rowFirst[static_cast<std::size_t>(y) - 1];
  forEachUncovered(marked, rows.of(y - 1), rows.of(y), [&](int c0, int c1, std::size_t r) {
    for (auto c = static_cast<std::size_t>(c0); c < static_cast<std::size_t>(c1); ++c, ++bottom) {
      e.aboveRun[c] = static_cast<std::int32_t>(r);
      e.aboveRow[c] = y - 1;
      e.belowRun[c] = bottoms.below[bottom];
      e.belowRow[c] = rowBelow(marked, e.belowRun[c]);
    }
  });
}

// The nearest marked row of each column, above or below, for row y into the work space.
// Columns [from, to) hold no marked pixel of row y.
void columnDistances(int y, int from, int to, int reach, Envelope& e) {
  for (auto c = static_cast<std::size_t>(from); c < static_cast<std::size_t>(to); ++c) {
    const int up = y - e.aboveRow[c];
    const int down = e.belowRow[c] - y;
    // The one above when both are as near.
    const bool fromBelow = down < up;
    const int dy = fromBelow ? down : up;
    // A column whose mark lies beyond reach cannot give any pixel a distance within reach.
    const bool within = dy <= reach;
    e.siteRun[c] = within ? (fromBelow ? e.belowRun[c] : e.aboveRun[c]) : kNoRun;
    e.dy[c] = dy;
  }
}

// The same for the whole row: a marked pixel of the row is its own nearest, at distance 0, and
// only the ends of its run are needed (see rowPass).
void rowColumnDistances(const std::vector<RegionRun>& marked, RowRuns own, int y, int width,
                        int reach, Envelope& e) {
  int x = 0;
  for (std::size_t r = own.first; r < own.last; ++r) {
    const RegionRun& run = marked[r];
    columnDistances(y, x, run.x0, reach, e);
    for (const int end : {run.x0, run.x1 - 1}) {
      e.siteRun[static_cast<std::size_t>(end)] = static_cast<std::int32_t>(r);
      e.dy[static_cast<std::size_t>(end)] = 0;
    }
    x = run.x1;
  }
  columnDistances(y, x, width, reach, e);
}

// Floor of numerator / denominator for a positive denominator.
std::int64_t floorDivision(std::int64_t numerator, std::int64_t denominator) {
  return numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
}

// The last whole pixel x with x <= the start of parabola next, looked for from pixel from on
// (from - 1 when there is none). Most parabolas of an envelope are the lowest over one pixel or
// none, so the division is left to the longer ones.
std::int64_t lastPixelBefore(const Parabola& next, int from) {
  if (next.zNumerator < from * next.zDenominator) return from - 1;
  if (next.zNumerator < (from + std::int64_t{1}) * next.zDenominator) return from;
  return floorDivision(next.zNumerator, next.zDenominator);
}

// Then, for the same row: the lower envelope of the parabolas (x - q)^2 + f(q) over the columns q
// that have a marked pixel at all, into e.hull; gives the index of its last parabola, -1 for none.
int lowerEnvelope(const std::vector<RegionRun>& marked, RowRuns own, int width, Envelope& e) {
  int k = -1;
  auto add = [&e, &k](int q) {
    const std::int64_t dy = e.dy[static_cast<std::size_t>(q)];
    const std::int64_t g = dy * dy + std::int64_t{q} * q;
    // The new parabola starts to be lower at s = numerator / denominator; those that it covers
    // wholly leave the envelope.
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    while (k >= 0) {
      const Parabola& p = e.hull[static_cast<std::size_t>(k)];
      numerator = g - p.g;
      denominator = 2 * std::int64_t{q - p.q};
      if (k == 0 || numerator * p.zDenominator > p.zNumerator * denominator) break;
      --k;
    }
    e.hull[static_cast<std::size_t>(++k)] = {q, g, numerator, denominator};
  };
  auto addColumns = [&e, &add](int from, int to) {
    for (int q = from; q < to; ++q)
      if (e.siteRun[static_cast<std::size_t>(q)] != kNoRun) add(q);
  };
  // Inside a run of the row's own marked pixels only its two ends can be the lowest anywhere
  // else.
  int after = 0;  // the column after the last run
  for (std::size_t r = own.first; r < own.last; ++r) {
    addColumns(after, marked[r].x0);
    add(marked[r].x0);
    if (marked[r].x1 - 1 > marked[r].x0) add(marked[r].x1 - 1);
    after = marked[r].x1;
  }
  addColumns(after, width);
  return k;
}

// Pixels [from, to) of the row beyond reach: far, and no nearest run. Most of a row is far or lies
// deep inside copper, so these are plain fills.
void markFar(std::uint32_t* row, std::int32_t* nearest, int from, int to) {
  if (from >= to) return;
  std::fill(row + from, row + to, DistanceField::kFar);
  std::fill(nearest + from, nearest + to, kNoRun);
}

// And every pixel of the row takes the lowest parabola, and its run, or kFar where that is beyond
// reach: parabola q with column distance dy is within reach only up to radius[dy] columns from q.
// The row's own marked pixels are 0 and their own run.
void rowPass(const std::vector<RegionRun>& marked, RowRuns own, const std::vector<int>& radius,
             std::uint32_t* row, int width, Envelope& e, std::int32_t* nearest,
             std::vector<Stretch>& withinReach) {
  withinReach.clear();
  const int k = lowerEnvelope(marked, own, width, e);
  if (k < 0) {
    // No marked pixel in any column: the row is far.
    markFar(row, nearest, 0, width);
    return;
  }
  // Parabola j is the lowest over the whole pixels x with z(j) < x <= z(j + 1); at a tie the
  // one to the left.
  int from = 0;
  for (int j = 0; j <= k && from < width; ++j) {
    const std::size_t jj = static_cast<std::size_t>(j);
    const int to = j == k ? width - 1
                          : static_cast<int>(std::min<std::int64_t>(
                                lastPixelBefore(e.hull[jj + 1], from), width - 1));
    if (to < from) continue;
    const int q = e.hull[jj].q;
    const int dy = e.dy[static_cast<std::size_t>(q)];
    const int reach = radius[static_cast<std::size_t>(dy)];
    // Only [first, last] lies within reach; the rest of [from, to] is far.
    const int first = std::max(from, q - reach);
    const int last = std::min(to, q + reach);
    if (first > last) {
      markFar(row, nearest, from, to + 1);
    } else {
      markFar(row, nearest, from, first);
      const auto f = static_cast<std::uint32_t>(dy * dy);
      const std::int32_t run = e.siteRun[static_cast<std::size_t>(q)];
      for (int x = first; x <= last; ++x) {
        const auto dx = static_cast<std::uint32_t>(x - q);
        row[x] = dx * dx + f;
        nearest[x] = run;
      }
      markFar(row, nearest, last + 1, to + 1);
      if (!withinReach.empty() && withinReach.back().x1 == first)
        withinReach.back().x1 = last + 1;
      else
        withinReach.push_back({first, last + 1});
    }
    from = to + 1;
  }
  for (std::size_t r = own.first; r < own.last; ++r) {
    std::fill(row + marked[r].x0, row + marked[r].x1, 0);
    std::fill(nearest + marked[r].x0, nearest + marked[r].x1, static_cast<std::int32_t>(r));
  }
}

// The columns within reach of a parabola of column distance dy, for every dy up to rows:
// floor(sqrt(exact - dy^2)).
std::vector<int> radii(std::int64_t exact, int rows) {
  std::vector<int> radius(static_cast<std::size_t>(rows) + 1);
  for (int dy = 0; dy <= rows; ++dy) {
    const std::int64_t left = exact - std::int64_t{dy} * dy;
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(left)));
    while (r * r > left)
      --r;
    while ((r + 1) * (r + 1) <= left)
      ++r;
    radius[static_cast<std::size_t>(dy)] = static_cast<int>(r);
  }
  return radius;
}

// Hands row y to the visitor with the nearest runs of its neighbours.
void visitRow(const DistanceField& field, int y, const Envelope& e,
              const FinishedRowVisitor& visit) {
  FinishedRow finished{field, y, {}, {}, e.withinReach[static_cast<std::size_t>(y % 3)]};
  for (int d = -1; d <= 1; ++d)
    if (y + d >= 0 && y + d < field.height) {
      finished.squared[d + 1] = field.squared.data() + static_cast<std::size_t>(y + d) *
                                                           static_cast<std::size_t>(field.width);
      finished.nearestRun[d + 1] = e.nearest[static_cast<std::size_t>((y + d) % 3)].data();
    }
  visit(finished);
}

}  // namespace

std::uint32_t squaredLimit(double reach) {
  const float square = static_cast<float>(reach * reach);
  return square >= static_cast<float>(DistanceField::kFar)
             ? DistanceField::kFar
             : static_cast<std::uint32_t>(std::ceil(square));
}

DistanceField distanceToRuns(const std::vector<RegionRun>& marked, int width, int height,
                             double reach, const FinishedRowVisitor& visit) {
  // The column test compares whole rows: a mark more than floor(reach) rows off is beyond reach.
  const int rows = reach >= height ? height : static_cast<int>(reach);
  // Squared distances above this are beyond reach; a row's pixels are then no farther than
  // width - 1 from any column, which also keeps every distance within 32 bits.
  const double within = std::min(reach * reach, static_cast<double>(DistanceField::kFar - 1));
  const auto exact = std::min(static_cast<std::int64_t>(within),
                              std::int64_t{rows} * rows + std::int64_t{width - 1} * (width - 1));
  DistanceField field;
  field.width = width;
  field.height = height;
  // As large as a picture of this size, so it gets the pixel arrays' huge pages.
  field.squared =
      emptyPixelArray(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (width <= 0 || height <= 0) return field;
  const RunsByRow runs(marked, height);
  const RunsBelowBottoms bottoms = runsBelowBottoms(marked, runs, width, height);
  Envelope e(width);
  e.belowRun = bottoms.belowTopRow;
  for (std::size_t c = 0; c < e.belowRun.size(); ++c)
    e.belowRow[c] = rowBelow(marked, e.belowRun[c]);
  const std::vector<int> radius = radii(exact, rows);
  for (int y = 0; y < height; ++y) {
    if (y > 0) moveDown(marked, runs, bottoms, y, e);
    // Each row is appended as it comes, so the fresh array is touched once, in order.
    field.squared.resize(field.squared.size() + static_cast<std::size_t>(width));
    std::uint32_t* row =
        field.squared.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const RowRuns own = runs.of(y);
    rowColumnDistances(marked, own, y, width, rows, e);
    rowPass(marked, own, radius, row, width, e, e.nearest[static_cast<std::size_t>(y % 3)].data(),
            e.withinReach[static_cast<std::size_t>(y % 3)]);
    if (y > 0) visitRow(field, y - 1, e, visit);
  }
  visitRow(field, height - 1, e, visit);
  return field;
}

}  // namespace talvoren
