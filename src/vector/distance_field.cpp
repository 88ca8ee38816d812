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

// Phase one, from the top row down: for every pixel the run holding the nearest marked pixel
// above it or at it in its own column, kept in the field's own array until phase two replaces
// it row by row with the distance (kNoRun reads as kFar there). Each row is appended whole, so
// the fresh array is written once and never filled beforehand.
void nearestRunsAbove(const std::vector<RegionRun>& marked, DistanceField& field) {
  std::vector<std::uint32_t> last(static_cast<std::size_t>(field.width),
                                  static_cast<std::uint32_t>(kNoRun));
  std::size_t r = 0;
  for (int y = 0; y < field.height; ++y) {
    for (; r < marked.size() && marked[r].y == y; ++r)
      std::fill(last.begin() + marked[r].x0, last.begin() + marked[r].x1,
                static_cast<std::uint32_t>(r));
    field.squared.insert(field.squared.end(), last.begin(), last.end());
  }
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
        below(static_cast<std::size_t>(width)),
        hull(static_cast<std::size_t>(width)) {
    for (auto& row : nearest)
      row.resize(static_cast<std::size_t>(width));
  }
  std::vector<int> dy;                // the column distances of the row
  std::vector<std::int32_t> siteRun;  // and the runs they lead to, kNoRun for none
  // Per column: the nearest marked run below, so far.
  std::vector<std::int32_t> below;
  std::vector<Parabola> hull;  // the lower envelope, from the left
  // The nearest runs and the stretches within reach of the last three rows, row y at y % 3.
  std::vector<std::int32_t> nearest[3];
  std::vector<Stretch> withinReach[3];
};

// The marked runs of one row: [first, last) of the runs.
struct RowRuns {
  std::size_t first = 0;
  std::size_t last = 0;
};

// The row of run r in rowOfRun, which is shifted by one so that kNoRun has a row too.
int rowOf(const std::vector<int>& rowOfRun, std::int32_t r) {
  return rowOfRun[static_cast<std::size_t>(std::int64_t{r} + 1)];
}

// Phase two, from the bottom row up: the nearest marked row of each column, above or below, for
// row y into the work space; the rows below are done, so only this row's values are kept.
// Columns [from, to) hold no marked pixel of row y.
void columnDistances(const std::vector<int>& rowOfRun, const std::uint32_t* row, int y, int from,
                     int to, int reach, Envelope& e) {
  for (auto c = static_cast<std::size_t>(from); c < static_cast<std::size_t>(to); ++c) {
    const auto above = static_cast<std::int32_t>(row[c]);
    const int up = y - rowOf(rowOfRun, above);
    const int down = rowOf(rowOfRun, e.below[c]) - y;
    // The one above when both are as near.
    const bool fromBelow = down < up;
    const int dy = fromBelow ? down : up;
    // A column whose mark lies beyond reach cannot give any pixel a distance within reach.
    const bool within = dy <= reach;
    e.siteRun[c] = within ? (fromBelow ? e.below[c] : above) : kNoRun;
    e.dy[c] = dy;
  }
}

// The same for the whole row: a marked pixel of the row is its own nearest, at distance 0, and
// only the ends of its run are needed (see rowPass).
void rowColumnDistances(const std::vector<RegionRun>& marked, RowRuns own,
                        const std::vector<int>& rowOfRun, const std::uint32_t* row, int y,
                        int width, int reach, Envelope& e) {
  int x = 0;
  for (std::size_t r = own.first; r < own.last; ++r) {
    const RegionRun& run = marked[r];
    columnDistances(rowOfRun, row, y, x, run.x0, reach, e);
    for (const int end : {run.x0, run.x1 - 1}) {
      e.siteRun[static_cast<std::size_t>(end)] = static_cast<std::int32_t>(r);
      e.dy[static_cast<std::size_t>(end)] = 0;
    }
    x = run.x1;
  }
  columnDistances(rowOfRun, row, y, x, width, reach, e);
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

// Pixels [from, to) of the row beyond reach: far, and no nearest run. Most of a row is, or lies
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
  FinishedRow finished{field, y, {}, e.withinReach[static_cast<std::size_t>(y % 3)]};
  for (int d = -1; d <= 1; ++d)
    if (y + d >= 0 && y + d < field.height)
      finished.nearestRun[d + 1] = e.nearest[static_cast<std::size_t>((y + d) % 3)].data();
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
  nearestRunsAbove(marked, field);
  Envelope e(width);
  const std::vector<int> radius = radii(exact, rows);
  // The row of each run, shifted by one: kNoRun finds a row far above the picture, and the run
  // after the last, which stands for none below, a row far below it.
  std::vector<int> rowOfRun(marked.size() + 2, kNowhereAbove);
  for (std::size_t i = 0; i < marked.size(); ++i)
    rowOfRun[i + 1] = marked[i].y;
  rowOfRun.back() = kNowhereBelow;
  std::fill(e.below.begin(), e.below.end(), static_cast<std::int32_t>(marked.size()));
  std::size_t r = marked.size();  // the runs of the rows below y are behind r
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowEnd = r;
    while (r > 0 && marked[r - 1].y == y)
      --r;
    for (std::size_t i = r; i < rowEnd; ++i) {
      std::fill(e.below.begin() + marked[i].x0, e.below.begin() + marked[i].x1,
                static_cast<std::int32_t>(i));
    }
    std::uint32_t* row =
        field.squared.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    rowColumnDistances(marked, {r, rowEnd}, rowOfRun, row, y, width, rows, e);
    rowPass(marked, {r, rowEnd}, radius, row, width, e,
            e.nearest[static_cast<std::size_t>(y % 3)].data(),
            e.withinReach[static_cast<std::size_t>(y % 3)]);
    if (y + 1 < height) visitRow(field, y + 1, e, visit);
  }
  visitRow(field, 0, e, visit);
  return field;
}

}  // namespace talvoren
