#include "vector/isolation_check.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <numeric>
#include <tuple>

namespace talvoren {

namespace {

// The band of a cut's line between the discs round its ends, with what every row of its sweep
// needs.
struct Band {
  Band(PixelPoint from, PixelPoint to, double radiusSquared)
      : a(from),
        dx(to.x - from.x),
        dy(to.y - from.y),
        lengthSquared(dx * dx + dy * dy),
        r2(radiusSquared),
        alongPerX(dx == 0 ? 0 : static_cast<double>(lengthSquared) / static_cast<double>(dx)),
        slopeAlong(dx == 0 ? 0 : static_cast<double>(dy) / static_cast<double>(dx)),
        slopeAcross(dy == 0 ? 0 : static_cast<double>(dx) / static_cast<double>(dy)),
        acrossPerX(dy == 0 ? 0
                           : std::sqrt(radiusSquared * static_cast<double>(lengthSquared)) /
                                 static_cast<double>(dy)) {}

  // Exactly whether the centre of pixel (x, y) lies in the band: in integers but for the one
  // comparison with the radius.
  bool covers(int x, int y) const {
    const std::int64_t px = x - a.x;
    const std::int64_t py = y - a.y;
    const std::int64_t along = px * dx + py * dy;
    if (along < 0 || along > lengthSquared) return false;
    const std::int64_t across = px * dy - py * dx;
    return static_cast<double>(across * across) <= r2 * static_cast<double>(lengthSquared);
  }

  // The x between which the row's pixel centres lie in the band: 0 <= (x - ax) dx + ey dy <=
  // length^2 along it and |(x - ax) dy - ey dx| <= r * length across it. Empty (lo > hi) when
  // the row misses it.
  void rowInterval(int y, double& lo, double& hi) const {
    const double ey = y - a.y;
    lo = -1e300;
    hi = 1e300;
    if (dx != 0) {
      const double t0 = a.x - ey * slopeAlong;
      const double t1 = t0 + alongPerX;
      lo = std::max(lo, std::min(t0, t1));
      hi = std::min(hi, std::max(t0, t1));
    } else if (ey * static_cast<double>(dy) < 0 ||
               ey * static_cast<double>(dy) > static_cast<double>(lengthSquared)) {
      lo = 1;
      hi = 0;
      return;
    }
    if (dy != 0) {
      const double c0 = a.x + ey * slopeAcross - acrossPerX;
      const double c1 = a.x + ey * slopeAcross + acrossPerX;
      lo = std::max(lo, std::min(c0, c1));
      hi = std::min(hi, std::max(c0, c1));
    } else if (ey * ey > r2) {
      lo = 1;
      hi = 0;
    }
  }

  PixelPoint a;
  std::int64_t dx;
  std::int64_t dy;
  std::int64_t lengthSquared;
  double r2;
  double alongPerX;
  double slopeAlong;
  double slopeAcross;
  double acrossPerX;
};

// Whether the rounding of a bound may have put it on the wrong side of a pixel centre.
bool nearWhole(double v) {
  return std::fabs(v - std::round(v)) < 1e-7;
}

}  // namespace

MilledPixels::MilledPixels(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      wordsPerRow_((static_cast<std::size_t>(width_) + 63) / 64),
      words_(wordsPerRow_ * static_cast<std::size_t>(height_), 0) {}

void MilledPixels::sweep(const CutPath& cut, double radius) {
  const double r2 = radius * radius;
  if (r2 != discRadiusSquared_) {
    // Per row offset dy, the largest dx with dx^2 + dy^2 <= r^2, exactly.
    discRadiusSquared_ = r2;
    discHalfWidths_.clear();
    for (int dy = 0; double(dy) * dy <= r2; ++dy) {
      int half = static_cast<int>(std::sqrt(std::max(r2 - double(dy) * dy, 0.0)));
      while (double(half + 1) * (half + 1) + double(dy) * dy <= r2)
        ++half;
      while (half > 0 && double(half) * half + double(dy) * dy > r2)
        --half;
      discHalfWidths_.push_back(half);
    }
  }
  for (const PixelPoint p : cut)
    sweepDisc(p);
  for (std::size_t i = 1; i < cut.size(); ++i)
    sweepBand(cut[i - 1], cut[i], r2);
}

void MilledPixels::sweepDisc(PixelPoint p) {
  const int reach = static_cast<int>(discHalfWidths_.size()) - 1;
  for (int y = std::max(p.y - reach, 0); y <= std::min(p.y + reach, height_ - 1); ++y) {
    const int half = discHalfWidths_[static_cast<std::size_t>(std::abs(y - p.y))];
    const int x0 = std::max(p.x - half, 0);
    const int x1 = std::min(p.x + half, width_ - 1);
    if (x0 <= x1) mill(y, x0, x1);
  }
}

void MilledPixels::sweepBand(PixelPoint a, PixelPoint b, double radiusSquared) {
  if (a == b) return;
  const Band band(a, b, radiusSquared);
  const double r = std::sqrt(radiusSquared);
  const int top = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) - r)));
  const int bottom = std::min(height_ - 1, static_cast<int>(std::floor(std::max(a.y, b.y) + r)));
  for (int y = top; y <= bottom; ++y) {
    double lo = 0;
    double hi = 0;
    band.rowInterval(y, lo, hi);
    if (lo > hi) continue;
    int x0 = static_cast<int>(std::max(std::ceil(lo), -1.0));
    int x1 = static_cast<int>(std::min(std::floor(hi), static_cast<double>(width_)));
    // The bounds are exact to far less than a pixel; only where one falls on a pixel centre
    // does the exact test decide.
    if (nearWhole(lo)) {
      while (x0 <= x1 && !band.covers(x0, y))
        ++x0;
      while (x0 - 1 >= 0 && band.covers(x0 - 1, y))
        --x0;
    }
    if (nearWhole(hi)) {
      while (x1 >= x0 && !band.covers(x1, y))
        --x1;
      while (x1 + 1 < width_ && band.covers(x1 + 1, y))
        ++x1;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    if (x0 <= x1) mill(y, x0, x1);
  }
}

void MilledPixels::mill(int y, int x0, int x1) {
  std::uint64_t* words = words_.data() + static_cast<std::size_t>(y) * wordsPerRow_;
  const auto first = static_cast<std::size_t>(x0) / 64;
  const auto last = static_cast<std::size_t>(x1) / 64;
  const std::uint64_t from = ~std::uint64_t{0} << (static_cast<unsigned>(x0) % 64);
  const std::uint64_t to = ~std::uint64_t{0} >> (63 - static_cast<unsigned>(x1) % 64);
  if (first == last) {
    words[first] |= from & to;
    return;
  }
  words[first] |= from;
  for (std::size_t i = first + 1; i < last; ++i)
    words[i] = ~std::uint64_t{0};
  words[last] |= to;
}

namespace {

// The first x from x on, below end, whose bit is 0 (unmilled) or 1 (milled): a word at a time.
int firstWithBit(const std::uint64_t* row, int x, int end, bool milled) {
  if (x >= end) return end;
  auto i = static_cast<std::size_t>(x) / 64;
  std::uint64_t word =
      (milled ? row[i] : ~row[i]) & (~std::uint64_t{0} << (static_cast<unsigned>(x) % 64));
  const auto lastWord = static_cast<std::size_t>(end - 1) / 64;
  while (word == 0) {
    if (++i > lastWord) return end;
    word = milled ? row[i] : ~row[i];
  }
  return std::min(end, static_cast<int>(i * 64) + std::countr_zero(word));
}

// Appends the unmilled stretches of [x0, x1) of row y as runs of the given region.
void addUnmilled(const std::uint64_t* row, int y, int x0, int x1, std::int32_t region,
                 std::vector<RegionRun>& runs) {
  for (int x = firstWithBit(row, x0, x1, false); x < x1;) {
    const int end = firstWithBit(row, x, x1, true);
    runs.push_back({y, x, end, region});
    x = firstWithBit(row, end, x1, false);
  }
}

// Runs in row order, found by row.
struct RowIndexed {
  RowIndexed(const std::vector<RegionRun>& r, int height) : runs(r), rows(r, height) {}
  std::size_t begin(int y) const { return rows.of(y).first; }
  std::size_t end(int y) const { return rows.of(y).last; }
  // Calls touch(j) for every run j of row y that touches [x0, x1) at a side or a corner: it
  // reaches into [x0 - 1, x1 + 1).
  template <typename Touch>
  void touching(int y, int x0, int x1, const Touch& touch) const {
    const std::size_t last = end(y);
    std::size_t j = begin(y);
    // Runs of a row are sorted and disjoint, so their ends grow too.
    j = static_cast<std::size_t>(
        std::partition_point(runs.begin() + static_cast<long>(j),
                             runs.begin() + static_cast<long>(last),
                             [x0](const RegionRun& run) { return run.x1 < x0; }) -
        runs.begin());
    for (; j < last && runs[j].x0 <= x1; ++j)
      touch(j);
  }
  // Calls touch(i, j) for every run i of row y of these runs and run j of row z of the others
  // (z within one row of y) that touch at a side or a corner: one walk along both rows.
  template <typename Touch>
  void touchingRow(int y, const RowIndexed& others, int z, const Touch& touch) const {
    std::size_t from = others.begin(z);
    const std::size_t otherEnd = others.end(z);
    for (std::size_t i = begin(y); i < end(y); ++i) {
      while (from < otherEnd && others.runs[from].x1 < runs[i].x0)
        ++from;
      for (std::size_t j = from; j < otherEnd && others.runs[j].x0 <= runs[i].x1; ++j)
        touch(i, j);
    }
  }
  const std::vector<RegionRun>& runs;
  RunsByRow rows;
};

// The unmilled board and the unmilled copper of every row, as runs: board runs (region 0) and
// copper pieces (their area's number).
void unmilledRuns(const std::vector<RegionRun>& copper, const MilledPixels& milled,
                  std::vector<RegionRun>& ground, std::vector<RegionRun>& pieces) {
  std::size_t c = 0;
  for (int y = 0; y < milled.height(); ++y) {
    const std::uint64_t* row = milled.row(y);
    while (c < copper.size() && copper[c].y < y)
      ++c;
    int x = 0;
    for (; c < copper.size() && copper[c].y == y; ++c) {
      addUnmilled(row, y, x, copper[c].x0, 0, ground);
      addUnmilled(row, y, copper[c].x0, copper[c].x1, copper[c].region, pieces);
      x = copper[c].x1;
    }
    addUnmilled(row, y, x, milled.width(), 0, ground);
  }
}

// A place where the territories of two areas meet inside a region: where the search from each
// area's edge through the region met the other's, and how many runs the two searches took.
struct Meeting {
  std::int32_t region;
  std::int32_t a;  // the smaller area
  std::int32_t b;
  int steps;
  PixelPoint at;
};

// Union-find over area numbers, reset after each region by the areas it touched.
struct AreaSets {
  explicit AreaSets(std::size_t areas) : parent(areas + 1) {
    std::iota(parent.begin(), parent.end(), 0);
  }
  std::int32_t find(std::int32_t i) {
    while (parent[static_cast<std::size_t>(i)] != i)
      i = parent[static_cast<std::size_t>(i)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    return i;
  }
  std::vector<std::int32_t> parent;
};

// The middle of where run [x0, x1) meets a run [u0, u1) of a neighbouring row.
int meetingX(const RegionRun& run, const RegionRun& other) {
  const int from = std::max(run.x0, other.x0 - 1);
  const int to = std::min(run.x1, other.x1 + 1);
  return std::clamp((from + to - 1) / 2, run.x0, run.x1 - 1);
}

// Phase three: in the regions that join areas, a search from every area's edge at once, run by
// run; where two areas' searches meet, their territories touch.
std::vector<Meeting> territoryMeetings(const std::vector<RegionRun>& ground,
                                       const RowIndexed& pieces, int height) {
  const RowIndexed rows(ground, height);
  std::vector<std::int32_t> label(ground.size(), 0);
  std::vector<int> steps(ground.size(), 0);
  std::vector<Meeting> meetings;
  std::deque<std::size_t> queue;
  std::vector<std::int32_t> areas;  // those a run touches, each once
  for (std::size_t i = 0; i < ground.size(); ++i) {
    const RegionRun& run = ground[i];
    areas.clear();
    for (int dy = -1; dy <= 1; ++dy)
      pieces.touching(run.y + dy, run.x0, run.x1, [&](std::size_t p) {
        const std::int32_t area = pieces.runs[p].region;
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
      });
    if (areas.empty()) continue;
    label[i] = areas[0];
    queue.push_back(i);
    for (std::size_t k = 1; k < areas.size(); ++k)
      meetings.push_back({run.region,
                          std::min(areas[0], areas[k]),
                          std::max(areas[0], areas[k]),
                          0,
                          {(run.x0 + run.x1 - 1) / 2, run.y}});
  }
  while (!queue.empty()) {
    const std::size_t i = queue.front();
    queue.pop_front();
    const RegionRun& run = ground[i];
    for (const int dy : {-1, 1})
      rows.touching(run.y + dy, run.x0, run.x1, [&](std::size_t j) {
        if (label[j] == 0) {
          label[j] = label[i];
          steps[j] = steps[i] + 1;
          queue.push_back(j);
        } else if (label[j] != label[i] && i < j) {
          meetings.push_back({run.region,
                              std::min(label[i], label[j]),
                              std::max(label[i], label[j]),
                              steps[i] + steps[j] + 1,
                              {meetingX(run, ground[j]), run.y}});
        }
      });
  }
  return meetings;
}

// Per region, the meetings of fewest steps that join its areas without a cycle are its shorts
// (the order of fewest steps makes each the narrowest join left).
void joinsOfRegions(ShortRegions& found, std::vector<Meeting> meetings, std::size_t areaCount) {
  // Of the meetings of one pair of areas with the fewest steps, the middle one: where two pads
  // lie side by side, every row of the gap between them meets with none.
  std::stable_sort(meetings.begin(), meetings.end(), [](const Meeting& m, const Meeting& n) {
    return std::tie(m.region, m.a, m.b, m.steps) < std::tie(n.region, n.a, n.b, n.steps);
  });
  std::vector<Meeting> narrowest;
  for (std::size_t i = 0; i < meetings.size();) {
    std::size_t j = i;
    while (j < meetings.size() && meetings[j].region == meetings[i].region &&
           meetings[j].a == meetings[i].a && meetings[j].b == meetings[i].b &&
           meetings[j].steps == meetings[i].steps)
      ++j;
    narrowest.push_back(meetings[(i + j - 1) / 2]);
    while (j < meetings.size() && meetings[j].region == meetings[i].region &&
           meetings[j].a == meetings[i].a && meetings[j].b == meetings[i].b)
      ++j;
    i = j;
  }
  std::stable_sort(narrowest.begin(), narrowest.end(), [](const Meeting& m, const Meeting& n) {
    return std::tie(m.region, m.steps) < std::tie(n.region, n.steps);
  });
  AreaSets sets(areaCount);
  std::vector<std::int32_t> touched;
  for (std::size_t i = 0; i < narrowest.size(); ++i) {
    const Meeting& m = narrowest[i];
    const std::int32_t ra = sets.find(m.a);
    const std::int32_t rb = sets.find(m.b);
    if (ra != rb) {
      sets.parent[static_cast<std::size_t>(ra)] = rb;
      found.shorts.push_back({m.at, m.a, m.b});
      found.regionOfShort.push_back(m.region);
    }
    touched.insert(touched.end(), {m.a, m.b});
    if (i + 1 == narrowest.size() || narrowest[i + 1].region != m.region) {
      for (const std::int32_t t : touched)
        sets.parent[static_cast<std::size_t>(t)] = t;
      touched.clear();
    }
  }
}

}  // namespace

ShortRegions findShorts(const std::vector<RegionRun>& copper, const MilledPixels& milled) {
  ShortRegions found;
  const int h = milled.height();
  // Phase one: the board the tool left, numbered by region, and the copper it left.
  std::vector<RegionRun> ground;
  std::vector<RegionRun> pieces;
  unmilledRuns(copper, milled, ground, pieces);
  const int regions = numberRegions(ground);
  std::int32_t areaCount = 0;
  for (const RegionRun& run : copper)
    areaCount = std::max(areaCount, run.region);

  // Phase two: the regions that touch two areas or more, from the first area each touches.
  const RowIndexed pieceRows(pieces, h);
  const RowIndexed groundRows(ground, h);
  std::vector<std::int32_t> firstArea(static_cast<std::size_t>(regions) + 1, 0);
  std::vector<std::uint8_t> joins(static_cast<std::size_t>(regions) + 1, 0);
  for (int y = 0; y < h; ++y)
    for (int dy = -1; dy <= 1; ++dy)
      groundRows.touchingRow(y, pieceRows, y + dy, [&](std::size_t g, std::size_t p) {
        const auto region = static_cast<std::size_t>(ground[g].region);
        if (firstArea[region] == 0) firstArea[region] = pieces[p].region;
        if (firstArea[region] != pieces[p].region) joins[region] = 1;
      });
  for (const RegionRun& run : ground)
    if (joins[static_cast<std::size_t>(run.region)] != 0) found.ground.push_back(run);

  joinsOfRegions(found, territoryMeetings(found.ground, pieceRows, h),
                 static_cast<std::size_t>(areaCount));
  return found;
}

void markShorts(Picture& picture, const ShortRegions& found, double radius, Color color) {
  const RowIndexed rows(found.ground, picture.height());
  const int reach = static_cast<int>(std::ceil(radius));
  const double r2 = radius * radius;
  for (std::size_t s = 0; s < found.shorts.size(); ++s) {
    const PixelPoint at = found.shorts[s].at;
    for (int y = std::max(at.y - reach, 0); y <= std::min(at.y + reach, picture.height() - 1); ++y)
      for (std::size_t j = rows.begin(y); j < rows.end(y); ++j) {
        const RegionRun& run = found.ground[j];
        if (run.region != found.regionOfShort[s]) continue;
        const double dy = y - at.y;
        for (int x = std::max(run.x0, at.x - reach); x < std::min(run.x1, at.x + reach + 1); ++x)
          if ((x - at.x) * (x - at.x) + dy * dy <= r2) picture.setPixel(x, y, color);
      }
  }
}

}  // namespace talvoren
