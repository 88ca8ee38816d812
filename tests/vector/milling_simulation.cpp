/*
 * Simulates milling a job and measures what the tool did to the copper and what it left standing.
 * cutsOfJob turns entries into cuts in pixels, MilledGrid sweeps the tool along them, and its
 * queries compare the milled cells with the numbered areas from copperAreasOf. UnmilledBoard does
 * a similar check on whole pixels, built from a grid that has already been milled. The grid and
 * the copper areas must come from pictures of the same size, since cells are mapped to pixels by
 * dividing by the scale. Connected regions are found with the same union-find throughout, and its
 * roots are read only once all joins are done.
 */
#include "milling_simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>

namespace talvoren::test {

namespace {

// Reads "PA120,-40;" as x = 120, y = -40. The prefix test comes first, so back() is not called on
// an empty entry. x and y are written only when both numbers parse; "PA;" and "PA,5;" return
// false.
bool parseMove(const std::string& e, double& x, double& y) {
  if (!e.starts_with("PA") || e.back() != ';') return false;
  const std::size_t comma = e.find(',');
  if (comma == std::string::npos) return false;
  long long px = 0;
  long long py = 0;
  if (std::from_chars(e.data() + 2, e.data() + comma, px).ec != std::errc()) return false;
  if (std::from_chars(e.data() + comma + 1, e.data() + e.size() - 1, py).ec != std::errc())
    return false;
  x = static_cast<double>(px);
  y = static_cast<double>(py);
  return true;
}

// Union-find over indexes, with path halving; 32-bit, as the fine grids are large.
struct Sets {
  // Every index starts as its own root. Indexes are stored in 32 bits, so n must fit in them.
  explicit Sets(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0u); }
  std::uint32_t find(std::size_t i) {
    std::uint32_t j = static_cast<std::uint32_t>(i);
    while (parent[j] != j)
      j = parent[j] = parent[parent[j]];
    return j;
  }
  // The root of a goes under the root of b, so a root found earlier may stop being one after a
  // later join.
  void join(std::size_t a, std::size_t b) { parent[find(a)] = find(b); }
  std::vector<std::uint32_t> parent;
};

// 0xC0 masks the two top bits of a channel, which are both clear only below 64: 0x3F3F3F is dark,
// 0x400000 is not. Bits above the low 24 do not count.
bool dark(Color c) {
  return (c & 0xC0C0C0u) == 0;
}

}  // namespace

std::vector<Cut> cutsOfJob(const std::vector<std::string>& entries, double xFactor,
                           double yFactor) {
  std::vector<Cut> cuts;
  bool down = false;
  Spot last;
  for (const std::string& e : entries) {
    double x = 0;
    double y = 0;
    if (e.starts_with("PD")) {
      down = true;
      // "PD;" carries no position, so the cut starts at the last move's point, or at (0, 0) before
      // any move. A plunge without a following move stays a cut of one point.
      cuts.push_back({last});
    } else if (e.starts_with("PU")) {
      down = false;
    } else if (parseMove(e, x, y)) {
      // The factors are plot units per pixel: 400 with a factor of 40 is pixel 10. Moves with the
      // tool up are kept too, as they set where the next cut starts.
      last = {x / xFactor, y / yFactor};
      if (down) cuts.back().push_back(last);
    }
  }
  return cuts;
}

CopperAreas copperAreasOf(const Picture& picture) {
  CopperAreas c;
  c.width = picture.width();
  c.height = picture.height();
  const std::size_t n = static_cast<std::size_t>(c.width * c.height);
  Sets sets(n);
  auto index = [&](int x, int y) { return static_cast<std::size_t>(y * c.width + x); };
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (!dark(picture.pixel(x, y))) continue;
      // The neighbours already visited: left, and the three above.
      const int before[4][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
      for (const auto& b : before)
        if (dark(picture.pixel(x + b[0], y + b[1])))
          sets.join(index(x, y), index(x + b[0], y + b[1]));
    }
  c.area.assign(n, 0);
  // Area numbers by root, 0 while not yet given. Numbering needs a second pass: the two arms of a
  // U look separate until the row that links them, and numbering them on the way would give one
  // area two numbers.
  std::vector<int> number(n, 0);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (!dark(picture.pixel(x, y))) continue;
      int& id = number[sets.find(index(x, y))];
      if (id == 0) id = ++c.count;
      c.area[index(x, y)] = id;
    }
  return c;
}

// milled_ is sized from w_ and h_, so these must stay declared before it in the class.
MilledGrid::MilledGrid(int pictureWidth, int pictureHeight, int scale)
    : w_(pictureWidth * scale),
      h_(pictureHeight * scale),
      scale_(scale),
      milled_(static_cast<std::size_t>(w_ * h_), 0) {}

// Adds to what is already milled, so several calls with different radii build up on one grid. A
// cut of one point mills a plain disc, and an empty cut nothing.
void MilledGrid::mill(const std::vector<Cut>& cuts, double radius) {
  for (const Cut& cut : cuts) {
    if (cut.size() == 1) millSegment(cut[0], cut[0], radius);
    for (std::size_t i = 1; i < cut.size(); ++i)
      millSegment(cut[i - 1], cut[i], radius);
  }
}

// Every cell whose centre lies within radius of the segment: the cells of the segment's box
// grown by the radius, each tested by its distance to the segment.
void MilledGrid::millSegment(Spot a, Spot b, double radius) {
  const double s = scale_;
  // Pixel (x, y) covers [x - 0.5, x + 0.5); cell (cx, cy) has its centre at
  // ((cx + 0.5) / s - 0.5, (cy + 0.5) / s - 0.5) in pixel coordinates.
  auto cellOf = [&](double p) { return static_cast<int>(std::floor((p + 0.5) * s)); };
  // One spare cell on each side covers rounding, as the distance test decides anyway. Clamping to
  // the grid leaves an empty range for a segment wholly outside it.
  const int x0 = std::max(cellOf(std::min(a.x, b.x) - radius) - 1, 0);
  const int x1 = std::min(cellOf(std::max(a.x, b.x) + radius) + 1, w_ - 1);
  const int y0 = std::max(cellOf(std::min(a.y, b.y) - radius) - 1, 0);
  const int y1 = std::min(cellOf(std::max(a.y, b.y) + radius) + 1, h_ - 1);
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double r2 = radius * radius;
  for (int cy = y0; cy <= y1; ++cy)
    for (int cx = x0; cx <= x1; ++cx) {
      const double px = (cx + 0.5) / s - 0.5;
      const double py = (cy + 0.5) / s - 0.5;
      // t is the place along the segment nearest to the cell's centre. Clamping it gives the sweep
      // round ends: from (0, 0) to (4, 0), the point (6, 1) has t = 1.5, becomes 1 and is measured
      // from the end point. A segment of no length uses t = 0, which avoids dividing by zero.
      double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = a.x + t * dx - px;
      const double ey = a.y + t * dy - py;
      if (ex * ex + ey * ey <= r2) milled_[static_cast<std::size_t>(cy * w_ + cx)] = 1;
    }
}

std::vector<std::pair<int, int>> MilledGrid::copperCutTooDeep(const CopperAreas& copper) const {
  std::vector<std::pair<int, int>> found;
  const double s = scale_;
  for (int y = 0; y < copper.height; ++y)
    for (int x = 0; x < copper.width; ++x) {
      if (copper.at(x, y) == 0) continue;
      bool deep = false;
      // One deep cell is enough to report the pixel, so both loops stop at the first.
      for (int fy = 0; fy < scale_ && !deep; ++fy)
        for (int fx = 0; fx < scale_ && !deep; ++fx) {
          if (!milled(x * scale_ + fx, y * scale_ + fy)) continue;
          // The cell's centre within its pixel, 0..1 from the pixel's top-left corner.
          const double u = (fx + 0.5) / s;
          const double v = (fy + 0.5) / s;
          // Ground beyond the eight neighbours is at least one pixel away, so 1 stands for "none
          // close by" and counts as deep.
          double nearest = 1;
          for (int ny = -1; ny <= 1; ++ny)
            for (int nx = -1; nx <= 1; ++nx) {
              const int qx = x + nx;
              const int qy = y + ny;
              // Outside the picture counts as ground here, so copper at the border can be milled
              // up to half a pixel from that side.
              const bool ground = qx < 0 || qy < 0 || qx >= copper.width || qy >= copper.height ||
                                  copper.at(qx, qy) == 0;
              if (!ground) continue;
              // The gap to the neighbour's square, 0 along an axis they share. At scale 4 with
              // ground only on the left, fx = 1 gives u = 0.375 and passes, while fx = 2 gives
              // 0.625 and is too deep.
              const double gx = nx < 0 ? u : (nx > 0 ? 1 - u : 0);
              const double gy = ny < 0 ? v : (ny > 0 ? 1 - v : 0);
              nearest = std::min(nearest, std::hypot(gx, gy));
            }
          deep = nearest > 0.5;
        }
      if (deep) found.push_back({x, y});
    }
  return found;
}

// Searches a window around each milled copper cell, so the result is capped at kWindow: 12 means
// that deep or deeper. Unlike in copperCutTooDeep, the outside of the picture is not ground here.
double MilledGrid::deepestCopperCut(const CopperAreas& copper) const {
  constexpr int kWindow = 12;
  double deepest = 0;
  const double s = scale_;
  for (int cy = 0; cy < h_; ++cy)
    for (int cx = 0; cx < w_; ++cx) {
      if (!milled(cx, cy) || copper.at(cx / scale_, cy / scale_) == 0) continue;
      const double px = (cx + 0.5) / s - 0.5;
      const double py = (cy + 0.5) / s - 0.5;
      const int x = cx / scale_;
      const int y = cy / scale_;
      double nearest = kWindow;
      for (int qy = std::max(y - kWindow, 0); qy <= std::min(y + kWindow, copper.height - 1); ++qy)
        for (int qx = std::max(x - kWindow, 0); qx <= std::min(x + kWindow, copper.width - 1);
             ++qx) {
          if (copper.at(qx, qy) != 0) continue;
          // The distance to the pixel's square, not its centre: px = 5.25 and qx = 3 give 2.25 -
          // 0.5 = 1.75. It is 0 where the cell lies within the square's span.
          const double gx = std::max(std::fabs(px - qx) - 0.5, 0.0);
          const double gy = std::max(std::fabs(py - qy) - 0.5, 0.0);
          nearest = std::min(nearest, std::hypot(gx, gy));
        }
      deepest = std::max(deepest, nearest);
    }
  return deepest;
}

// Joins the board pixels into regions first, then collects which copper areas each region touches,
// and last stores the root of each board pixel. The grid must have scale 1, since pixel
// coordinates are passed to milled() as cells.
UnmilledBoard::UnmilledBoard(const CopperAreas& copper, const MilledGrid& pixels)
    : width_(copper.width),
      root_(static_cast<std::size_t>(copper.width) * static_cast<std::size_t>(copper.height),
            UINT32_MAX) {
  const int w = copper.width;
  const int h = copper.height;
  auto index = [w](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
  };
  // The bounds are tested first, so the neighbour loops below may ask for pixels beyond the
  // border.
  auto board = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && copper.at(x, y) == 0 && !pixels.milled(x, y);
  };
  Sets sets(root_.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!board(x, y)) continue;
      const int before[4][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
      for (const auto& b : before)
        if (board(x + b[0], y + b[1])) sets.join(index(x, y), index(x + b[0], y + b[1]));
    }
  // Every region beside an unmilled copper pixel, with its area.
  std::vector<std::pair<std::uint32_t, int>> touches;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (copper.at(x, y) == 0 || pixels.milled(x, y)) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (board(x + dx, y + dy))
            touches.push_back({sets.find(index(x + dx, y + dy)), copper.at(x, y)});
    }
  // Sorting brings the pairs of one region together and unique() drops repeats, so the length of a
  // run is the number of different areas that region touches.
  std::sort(touches.begin(), touches.end());
  touches.erase(std::unique(touches.begin(), touches.end()), touches.end());
  joinsAreas_.assign(root_.size(), 0);
  for (std::size_t i = 0; i < touches.size();) {
    std::size_t j = i;
    while (j < touches.size() && touches[j].first == touches[i].first)
      ++j;
    if (j - i > 1) {
      // A region touching areas 2, 5 and 7 has a run of 3 and adds 2 joins.
      joins_ += static_cast<int>(j - i) - 1;
      joinsAreas_[touches[i].first] = 1;
      const std::uint32_t r = touches[i].first;
      // A root is itself a pixel index of the region, so it serves as the sample pixel: 23 in a
      // picture 10 wide is (3, 2).
      joiningPixels_.push_back({static_cast<int>(r % static_cast<std::uint32_t>(w)),
                                static_cast<int>(r / static_cast<std::uint32_t>(w))});
    }
    i = j;
  }
  // Copper and milled pixels keep UINT32_MAX, which region() passes on as "none".
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (board(x, y)) root_[index(x, y)] = sets.find(index(x, y));
}

bool UnmilledBoard::joining(int x, int y) const {
  // UINT32_MAX must be ruled out before the lookup, as it is no index into joinsAreas_.
  const std::uint32_t r = region(x, y);
  return r != UINT32_MAX && joinsAreas_[r] != 0;
}

// Does no bounds check: x and y must lie inside the picture.
std::uint32_t UnmilledBoard::region(int x, int y) const {
  return root_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x)];
}

// Joins unmilled cells whether copper or not, then lists the areas found in each set. Cells that
// meet only at a corner stay apart, unlike the pixels in UnmilledBoard.
std::set<std::pair<int, int>> MilledGrid::connectedPairs(const CopperAreas& copper) const {
  // One set for every unmilled cell and one for the world outside the picture.
  const std::size_t outside = milled_.size();
  Sets sets(outside + 1);
  for (int cy = 0; cy < h_; ++cy)
    for (int cx = 0; cx < w_; ++cx) {
      if (milled(cx, cy)) continue;
      const std::size_t i = static_cast<std::size_t>(cy * w_ + cx);
      // Looking right and down is enough, as each shared side is seen from its left or upper cell.
      if (cx + 1 < w_ && !milled(cx + 1, cy)) sets.join(i, i + 1);
      if (cy + 1 < h_ && !milled(cx, cy + 1)) sets.join(i, i + static_cast<std::size_t>(w_));
      // All unmilled border cells share one set, so two areas that both reach the border unmilled
      // count as connected.
      if (cx == 0 || cy == 0 || cx == w_ - 1 || cy == h_ - 1) sets.join(i, outside);
    }
  // The copper areas that each set of unmilled cells touches.
  std::map<std::uint32_t, std::set<int>> members;
  for (int cy = 0; cy < h_; ++cy)
    for (int cx = 0; cx < w_; ++cx) {
      if (milled(cx, cy)) continue;
      const int a = copper.at(cx / scale_, cy / scale_);
      if (a != 0) members[sets.find(static_cast<std::size_t>(cy * w_ + cx))].insert(a);
    }
  // A std::set runs in ascending order, so each pair comes out with the smaller number first: {1,
  // 3, 4} gives (1, 3), (1, 4) and (3, 4).
  std::set<std::pair<int, int>> pairs;
  for (const auto& [root, m] : members)
    for (auto i = m.begin(); i != m.end(); ++i)
      for (auto j = std::next(i); j != m.end(); ++j)
        pairs.insert({*i, *j});
  return pairs;
}

std::set<std::pair<int, int>> markedPairs(const Picture& picture, const CopperAreas& copper,
                                          Color mark, int reach) {
  std::set<std::pair<int, int>> pairs;
  std::set<int> near;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != mark) continue;
      // Cleared for each marked pixel, since both areas must be near the same one. The search is a
      // square, 5 x 5 pixels for a reach of 2, so corners count as within reach.
      near.clear();
      for (int ny = std::max(y - reach, 0); ny <= std::min(y + reach, copper.height - 1); ++ny)
        for (int nx = std::max(x - reach, 0); nx <= std::min(x + reach, copper.width - 1); ++nx)
          if (copper.at(nx, ny) != 0) near.insert(copper.at(nx, ny));
      for (auto i = near.begin(); i != near.end(); ++i)
        for (auto j = std::next(i); j != near.end(); ++j)
          pairs.insert({*i, *j});
    }
  return pairs;
}

// Returns 0 for a spot on copper. Values up to window are exact, because a pixel outside the
// searched box starts at least window away; best caps the result at window + 1.
double distanceToCopperEdge(const CopperAreas& copper, Spot s, int window) {
  double best = window + 1;
  const int cx = static_cast<int>(std::lround(s.x));
  const int cy = static_cast<int>(std::lround(s.y));
  for (int y = std::max(cy - window, 0); y <= std::min(cy + window, copper.height - 1); ++y)
    for (int x = std::max(cx - window, 0); x <= std::min(cx + window, copper.width - 1); ++x) {
      if (copper.at(x, y) == 0) continue;
      const double gx = std::max(std::fabs(s.x - x) - 0.5, 0.0);
      const double gy = std::max(std::fabs(s.y - y) - 0.5, 0.0);
      best = std::min(best, std::hypot(gx, gy));
    }
  return best;
}

// Sums the cross products of successive points. No closing edge is added, so the last point must
// repeat the first. The unit square (0, 0), (1, 0), (1, 1), (0, 1), (0, 0) gives 2, or -2 with
// yUp.
double signedAreaInMachine(const Cut& cut, bool yUp) {
  double twice = 0;
  for (std::size_t i = 0; i + 1 < cut.size(); ++i) {
    const double y0 = yUp ? -cut[i].y : cut[i].y;
    const double y1 = yUp ? -cut[i + 1].y : cut[i + 1].y;
    twice += cut[i].x * y1 - cut[i + 1].x * y0;
  }
  return twice;
}

bool insideCut(const Cut& cut, Spot s) {
  bool inside = false;
  for (std::size_t i = 0; i + 1 < cut.size(); ++i) {
    const Spot a = cut[i];
    const Spot b = cut[i + 1];
    // Counts the edges crossed by a ray towards larger x. Using the same strict comparison for
    // both ends counts a corner passed from one edge to the next once, and skips level edges, for
    // which the division would be by zero.
    if ((a.y > s.y) != (b.y > s.y) && s.x < a.x + (s.y - a.y) / (b.y - a.y) * (b.x - a.x))
      inside = !inside;
  }
  return inside;
}

}  // namespace talvoren::test
