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

// The per-row work space of phase two, made once.
struct Envelope {
  explicit Envelope(int width)
      : f(static_cast<std::size_t>(width)),
        siteRun(static_cast<std::size_t>(width)),
        below(static_cast<std::size_t>(width), kNoRun),
        belowRow(static_cast<std::size_t>(width), kNowhereBelow),
        v(static_cast<std::size_t>(width)),
        zNumerator(static_cast<std::size_t>(width)),
        zDenominator(static_cast<std::size_t>(width)) {
    for (auto& row : nearest)
      row.resize(static_cast<std::size_t>(width));
  }
  std::vector<std::int64_t> f;        // the squared column distances of the row
  std::vector<std::int32_t> siteRun;  // and the runs they lead to, kNoRun for none
  // Per column: the nearest marked run below, so far, and its row (far outside the picture for
  // none).
  std::vector<std::int32_t> below;
  std::vector<int> belowRow;
  std::vector<int> v;  // columns of the parabolas in the envelope
  // Where each parabola starts to be the lowest, as a fraction with a positive denominator
  // (entry 0 unused: the first parabola reaches to minus infinity).
  std::vector<std::int64_t> zNumerator;
  std::vector<std::int64_t> zDenominator;
  // The nearest runs of the last three rows, row y in nearest[y % 3].
  std::vector<std::int32_t> nearest[3];
};

// The marked runs of one row: [first, last) of the runs.
struct RowRuns {
  std::size_t first = 0;
  std::size_t last = 0;
};

// Phase two, from the bottom row up: the nearest marked row of each column, above or below, for
// row y into the work space; the rows below are done, so only this row's values are kept.
// Columns [from, to) hold no marked pixel of row y.
void columnDistances(const std::vector<int>& rowOfRun, const std::uint32_t* row, int y, int from,
                     int to, int reach, Envelope& e) {
  for (auto c = static_cast<std::size_t>(from); c < static_cast<std::size_t>(to); ++c) {
    const auto above = static_cast<std::int32_t>(row[c]);
    const int up = y - rowOfRun[static_cast<std::size_t>(above + 1)];
    const int down = e.belowRow[c] - y;
    // The one above when both are as near.
    const bool fromBelow = down < up;
    const int dy = fromBelow ? down : up;
    // A column whose mark lies beyond reach cannot give any pixel a distance within reach.
    const bool within = dy <= reach;
    e.siteRun[c] = within ? (fromBelow ? e.below[c] : above) : kNoRun;
    e.f[c] = within ? std::int64_t{dy} * dy : 0;
  }
}

// The same for the whole row: a marked pixel of the row is its own nearest, at distance 0, but
// inside a run of them only the run's two ends can be the lowest anywhere else, so the others
// stay out of the envelope.
void rowColumnDistances(const std::vector<RegionRun>& marked, RowRuns own,
                        const std::vector<int>& rowOfRun, const std::uint32_t* row, int y,
                        int width, int reach, Envelope& e) {
  int x = 0;
  for (std::size_t r = own.first; r < own.last; ++r) {
    const RegionRun& run = marked[r];
    columnDistances(rowOfRun, row, y, x, run.x0, reach, e);
    std::fill(e.siteRun.begin() + run.x0, e.siteRun.begin() + run.x1, kNoRun);
    for (const int end : {run.x0, run.x1 - 1}) {
      e.siteRun[static_cast<std::size_t>(end)] = static_cast<std::int32_t>(r);
      e.f[static_cast<std::size_t>(end)] = 0;
    }
    x = run.x1;
  }
  columnDistances(rowOfRun, row, y, x, width, reach, e);
}

// Floor of numerator / denominator for a positive denominator.
std::int64_t floorDivision(std::int64_t numerator, std::int64_t denominator) {
  return numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
}

// Then, for the same row: the lower envelope of the parabolas (x - q)^2 + f(q) over the columns q
// that have a marked pixel at all; then every pixel takes the lowest, and its run, or kFar where
// that is farther than exact. The row's own marked pixels are 0 and their own run; inside a run
// of them only its two ends can be lowest anywhere else, so the others stay out of the envelope.
void rowPass(const std::vector<RegionRun>& marked, RowRuns own, std::int64_t exact,
             std::uint32_t* row, int width, Envelope& e, std::int32_t* nearest) {
  for (std::size_t r = own.first; r < own.last; ++r)
    if (marked[r].x1 - marked[r].x0 > 2)
      std::fill(e.siteRun.begin() + marked[r].x0 + 1, e.siteRun.begin() + marked[r].x1 - 1, kNoRun);
  int k = -1;
  for (int q = 0; q < width; ++q) {
    if (e.siteRun[static_cast<std::size_t>(q)] == kNoRun) continue;
    const std::int64_t fq = e.f[static_cast<std::size_t>(q)] + std::int64_t{q} * q;
    if (k < 0) {
      k = 0;
      e.v[0] = q;
      continue;
    }
    // The new parabola starts to be lower at s = numerator / denominator; those that it covers
    // wholly leave the envelope.
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    for (;;) {
      const int p = e.v[static_cast<std::size_t>(k)];
      numerator = fq - (e.f[static_cast<std::size_t>(p)] + std::int64_t{p} * p);
      denominator = 2 * std::int64_t{q - p};
      if (k == 0 || numerator * e.zDenominator[static_cast<std::size_t>(k)] >
                        e.zNumerator[static_cast<std::size_t>(k)] * denominator)
        break;
      --k;
    }
    ++k;
    e.v[static_cast<std::size_t>(k)] = q;
    e.zNumerator[static_cast<std::size_t>(k)] = numerator;
    e.zDenominator[static_cast<std::size_t>(k)] = denominator;
  }
  if (k < 0) {
    // No marked pixel in any column: the row is far.
    std::fill(row, row + width, DistanceField::kFar);
    std::fill(nearest, nearest + width, kNoRun);
    return;
  }
  // Parabola j is the lowest over the whole pixels x with z(j) < x <= z(j + 1); at a tie the
  // one to the left.
  std::int64_t from = 0;
  for (int j = 0; j <= k; ++j) {
    const std::size_t jj = static_cast<std::size_t>(j);
    const std::int64_t to =
        j == k ? width - 1
               : std::min<std::int64_t>(floorDivision(e.zNumerator[jj + 1], e.zDenominator[jj + 1]),
                                        width - 1);
    const int q = e.v[jj];
    const std::int64_t fq = e.f[static_cast<std::size_t>(q)];
    const std::int32_t run = e.siteRun[static_cast<std::size_t>(q)];
    for (std::int64_t x = from; x <= to; ++x) {
      const std::int64_t d = (x - q) * (x - q) + fq;
      row[x] = d > exact ? DistanceField::kFar : static_cast<std::uint32_t>(d);
      nearest[x] = d > exact ? kNoRun : run;
    }
    from = std::max(from, to + 1);
  }
  for (std::size_t r = own.first; r < own.last; ++r) {
    std::fill(row + marked[r].x0, row + marked[r].x1, 0);
    std::fill(nearest + marked[r].x0, nearest + marked[r].x1, static_cast<std::int32_t>(r));
  }
}

// Hands row y to the visitor with the nearest runs of its neighbours.
void visitRow(const DistanceField& field, int y, const Envelope& e,
              const FinishedRowVisitor& visit) {
  FinishedRow finished{field, y};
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
  // Squared distances above this are beyond reach.
  const std::int64_t exact = reach * reach >= static_cast<double>(DistanceField::kFar - 1)
                                 ? DistanceField::kFar - 1
                                 : static_cast<std::int64_t>(reach * reach);
  DistanceField field;
  field.width = width;
  field.height = height;
  // As large as a picture of this size, so it gets the pixel arrays' huge pages.
  field.squared =
      emptyPixelArray(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (width <= 0 || height <= 0) return field;
  nearestRunsAbove(marked, field);
  Envelope e(width);
  // The row of each run, shifted by one so that kNoRun finds a row far above the picture.
  std::vector<int> rowOfRun(marked.size() + 1, kNowhereAbove);
  for (std::size_t i = 0; i < marked.size(); ++i)
    rowOfRun[i + 1] = marked[i].y;
  std::size_t r = marked.size();  // the runs of the rows below y are behind r
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowEnd = r;
    while (r > 0 && marked[r - 1].y == y)
      --r;
    for (std::size_t i = r; i < rowEnd; ++i) {
      std::fill(e.below.begin() + marked[i].x0, e.below.begin() + marked[i].x1,
                static_cast<std::int32_t>(i));
      std::fill(e.belowRow.begin() + marked[i].x0, e.belowRow.begin() + marked[i].x1, y);
    }
    std::uint32_t* row =
        field.squared.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    rowColumnDistances(marked, {r, rowEnd}, rowOfRun, row, y, width, rows, e);
    rowPass(marked, {r, rowEnd}, exact, row, width, e,
            e.nearest[static_cast<std::size_t>(y % 3)].data());
    if (y + 1 < height) visitRow(field, y + 1, e, visit);
  }
  visitRow(field, 0, e, visit);
  return field;
}

}  // namespace talvoren
