#include "vector/isolation_order.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

namespace talvoren {

namespace {

// A point where a cut may be entered: the cut, and the index of the point in it.
struct Entry {
  PixelPoint at;
  std::uint32_t cut = 0;
  std::uint32_t point = 0;
};

std::int64_t squaredDistance(PixelPoint a, PixelPoint b) {
  const std::int64_t dx = a.x - b.x;
  const std::int64_t dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// True when a is the better of two entries at the same distance.
bool before(const Entry& a, const Entry& b) {
  return a.cut != b.cut ? a.cut < b.cut : a.point < b.point;
}

struct Candidate {
  Entry entry;
  std::int64_t squared = 0;  // its squared distance
};

bool nearer(const Candidate& a, const Candidate& b) {
  return a.squared != b.squared ? a.squared < b.squared : before(a.entry, b.entry);
}

// Keeps the best entry of each cut, of at most count cuts, nearest first.
void offer(std::vector<Candidate>& best, std::size_t count, const Candidate& c) {
  auto same = std::find_if(best.begin(), best.end(),
                           [&](const Candidate& b) { return b.entry.cut == c.entry.cut; });
  if (same != best.end()) {
    if (!nearer(c, *same)) return;
    *same = c;
  } else if (best.size() < count) {
    best.push_back(c);
  } else if (nearer(c, best.back())) {
    best.back() = c;
  } else {
    return;
  }
  std::sort(best.begin(), best.end(), nearer);
}

bool closed(const CutPath& cut) {
  return cut.size() > 2 && cut.front() == cut.back();
}

// The entry points in square cells of the picture, each cell's entries side by side. The
// entries of cuts already taken are dropped from a cell when a search passes it.
class EntryGrid {
 public:
  static constexpr int kCell = 32;

  EntryGrid(const std::vector<CutPath>& cuts, int width, int height)
      : width_(width),
        columns_(std::max(1, (width + kCell - 1) / kCell)),
        rows_(std::max(1, (height + kCell - 1) / kCell)),
        start_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0),
        marked_((static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 63) / 64, 0) {
    forEachEntry(cuts, [&](const Entry& e) {
      ++start_[cellOf(e.at) + 1];
      mark(e.at, true);
    });
    for (std::size_t c = 1; c < start_.size(); ++c)
      start_[c] += start_[c - 1];
    live_.assign(start_.begin(), start_.end() - 1);
    entries_.resize(start_.back());
    forEachEntry(cuts, [&](const Entry& e) { entries_[live_[cellOf(e.at)]++] = e; });
    for (std::size_t c = 0; c + 1 < start_.size(); ++c)
      live_[c] -= start_[c];  // from here on: how many entries of the cell are still live
  }

  // The entries nearest to p, one for each of up to `count` cuts not taken, nearest first; no
  // farther than `useful` says is worth a look, given the squared distance of the nearest.
  template <typename Useful>
  void nearestCuts(PixelPoint p, std::size_t count, const std::vector<bool>& taken,
                   const Useful& useful, std::vector<Candidate>& out) {
    out.clear();
    const int cx = std::clamp(p.x / kCell, 0, columns_ - 1);
    const int cy = std::clamp(p.y / kCell, 0, rows_ - 1);
    const int farthest = std::max(columns_, rows_);
    for (int ring = 0; ring <= farthest; ++ring) {
      // Every point of a cell `ring` cells away lies at least (ring - 1) cells from p.
      const double nearestInRing = static_cast<double>(ring - 1) * kCell;
      if (ring > 0 && !out.empty() &&
          ((out.size() == count &&
            nearestInRing * nearestInRing > static_cast<double>(out.back().squared)) ||
           nearestInRing > useful(out.front().squared)))
        break;
      forEachCellOfRing(cx, cy, ring, [&](std::size_t cell) {
        for (const Entry& e : liveEntries(cell, taken))
          offer(out, count, Candidate{e, squaredDistance(p, e.at)});
      });
    }
  }

  // True when an entry of a cut not taken may lie at p (one of a taken cut may too).
  bool mayHoldEntry(PixelPoint p) const {
    const std::size_t i = indexOf(p);
    return ((marked_[i / 64] >> (i % 64)) & 1) != 0;
  }
  // The best entry of a cut not taken at p; nullopt when there is none, which unmarks p.
  std::optional<Entry> entryAt(PixelPoint p, const std::vector<bool>& taken) {
    std::optional<Entry> best;
    for (const Entry& e : liveEntries(cellOf(p), taken))
      if (e.at == p && (!best || before(e, *best))) best = e;
    if (!best) mark(p, false);
    return best;
  }

 private:
  template <typename Visit>
  static void forEachEntry(const std::vector<CutPath>& cuts, const Visit& visit) {
    for (std::size_t c = 0; c < cuts.size(); ++c) {
      const CutPath& cut = cuts[c];
      const std::size_t points =
          closed(cut) ? cut.size() - 1 : std::min<std::size_t>(1, cut.size());
      for (std::size_t i = 0; i < points; ++i)
        visit(Entry{cut[i], static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(i)});
    }
  }

  std::size_t indexOf(PixelPoint p) const {
    return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(p.x);
  }
  void mark(PixelPoint p, bool on) {
    const std::size_t i = indexOf(p);
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    marked_[i / 64] = on ? marked_[i / 64] | bit : marked_[i / 64] & ~bit;
  }

  std::size_t cellOf(PixelPoint p) const {
    const int cx = std::clamp(p.x / kCell, 0, columns_ - 1);
    const int cy = std::clamp(p.y / kCell, 0, rows_ - 1);
    return static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(cx);
  }

  // The cells at Chebyshev distance ring from (cx, cy) that lie in the grid.
  template <typename Visit>
  void forEachCellOfRing(int cx, int cy, int ring, const Visit& visit) const {
    const int y0 = std::max(0, cy - ring);
    const int y1 = std::min(rows_ - 1, cy + ring);
    for (int y = y0; y <= y1; ++y) {
      const bool edgeRow = y == cy - ring || y == cy + ring;
      const int step = edgeRow || ring == 0 ? 1 : 2 * ring;
      for (int x = cx - ring; x <= cx + ring; x += step)
        if (x >= 0 && x < columns_)
          visit(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(x));
    }
  }

  // The cell's entries of cuts not taken, the others moved behind them for good.
  std::span<const Entry> liveEntries(std::size_t cell, const std::vector<bool>& taken) {
    Entry* first = entries_.data() + start_[cell];
    std::size_t& count = live_[cell];
    for (std::size_t i = 0; i < count;)
      if (taken[first[i].cut])
        std::swap(first[i], first[--count]);
      else
        ++i;
    return {first, count};
  }

  int width_;
  int columns_;
  int rows_;
  std::vector<std::size_t> start_;  // per cell, where its entries begin; one more at the end
  std::vector<std::size_t> live_;
  std::vector<Entry> entries_;
  // A bit a pixel: set where an entry lay when the last search there looked, so that a search
  // through the pixels asks the cells only where one may lie.
  std::vector<std::uint64_t> marked_;
};

// The closed ring turned to start at its point `at`, or the open cut as it is.
CutPath enteredAt(CutPath cut, std::uint32_t at) {
  if (at == 0 || !closed(cut)) return cut;
  cut.pop_back();
  std::rotate(cut.begin(), cut.begin() + at, cut.end());
  cut.push_back(cut.front());
  return cut;
}

// Calls visit for every pixel whose square the line between the centres of a and b passes
// through, both pixels beside a corner it passes exactly; false as soon as visit is.
template <typename Visit>
bool everyPixelAlong(PixelPoint a, PixelPoint b, const Visit& visit) {
  const int sx = b.x > a.x ? 1 : -1;
  const int sy = b.y > a.y ? 1 : -1;
  const std::int64_t nx = std::abs(b.x - a.x);
  const std::int64_t ny = std::abs(b.y - a.y);
  int x = a.x;
  int y = a.y;
  if (!visit(x, y)) return false;
  for (std::int64_t ix = 0, iy = 0; ix < nx || iy < ny;) {
    // Which pixel border the line meets next: at (ix + 1/2) / nx of the way across, or
    // (iy + 1/2) / ny down.
    const std::int64_t side = (1 + 2 * ix) * ny - (1 + 2 * iy) * nx;
    if (side == 0) {
      if (!visit(x + sx, y) || !visit(x, y + sy)) return false;
      x += sx;
      y += sy;
      ++ix;
      ++iy;
    } else if (side < 0) {
      x += sx;
      ++ix;
    } else {
      y += sy;
      ++iy;
    }
    if (!visit(x, y)) return false;
  }
  return true;
}

bool mayStep(PixelPoint a, PixelPoint b, const StepRule& rule) {
  return everyPixelAlong(a, b,
                         [&](int x, int y) { return rule.field.at(x, y) >= rule.clearSquared; });
}

// The line from the start through the pixels of chain, straightened where the tool may go
// straight: each line of it as the rule lets it cut. chain: 4-neighbours, every pixel clear.
std::vector<PixelPoint> straightened(const std::vector<PixelPoint>& chain, const StepRule& rule) {
  std::vector<PixelPoint> lines{chain.front()};
  for (std::size_t i = 1; i < chain.size();) {
    std::size_t j = i;
    while (j + 1 < chain.size() && mayStep(lines.back(), chain[j + 1], rule))
      ++j;
    lines.push_back(chain[j]);
    i = j + 1;
  }
  return lines;
}

double lengthOf(const std::vector<PixelPoint>& line) {
  double length = 0;
  for (std::size_t i = 1; i < line.size(); ++i)
    length += std::sqrt(static_cast<double>(squaredDistance(line[i - 1], line[i])));
  return length;
}

// The way round the copper to the nearest entry of a cut not taken: a search through the pixels
// the tool may cross with the tool down, from pixel to side neighbour (so that each step's line
// keeps to the two pixels it joins), in a square window around the start.
class DetourSearch {
 public:
  static constexpr int kReach = 400;  // the window's pixels either way of the start
  static constexpr std::size_t kMostVisits = 200000;

  DetourSearch() : seen_(kCells, 0), parent_(kCells, 0) {}

  struct Found {
    Entry entry;
    std::vector<PixelPoint> line;  // from the start to the entry
  };

  // The entry at most maxSteps side steps away, with the line there; nullopt when there is none.
  std::optional<Found> nearest(PixelPoint from, int maxSteps, const StepRule& rule, EntryGrid& grid,
                               const std::vector<bool>& taken) {
    if (rule.field.at(from.x, from.y) < rule.clearSquared) return std::nullopt;
    nextRound();
    window_ = {std::max(0, from.x - kReach), std::max(0, from.y - kReach),
               std::min(rule.field.width - 1, from.x + kReach),
               std::min(rule.field.height - 1, from.y + kReach)};
    queue_.clear();
    seen_[cellOf(from, from)] = round_;
    queue_.push_back(from);
    const int steps = std::min(maxSteps, kReach);
    for (std::size_t head = 0, layerEnd = 1, layer = 0; head < queue_.size(); ++head) {
      if (head == layerEnd) {
        if (++layer > static_cast<std::size_t>(steps) || queue_.size() > kMostVisits) break;
        layerEnd = queue_.size();
      }
      const PixelPoint p = queue_[head];
      if (grid.mayHoldEntry(p))
        if (const std::optional<Entry> entry = grid.entryAt(p, taken))
          return Found{*entry, straightened(chainTo(from, cellOf(from, p)), rule)};
      visitNeighbours(from, p, rule);
    }
    return std::nullopt;
  }

 private:
  static constexpr int kSide = 2 * kReach + 1;
  static constexpr std::size_t kCells = static_cast<std::size_t>(kSide) * kSide;

  // The part of the picture the search may enter, corners included.
  struct Window {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  static std::uint32_t cellOf(PixelPoint from, PixelPoint p) {
    return static_cast<std::uint32_t>((p.y - from.y + kReach) * kSide + (p.x - from.x + kReach));
  }
  static PixelPoint pixelOf(PixelPoint from, std::uint32_t cell) {
    const int c = static_cast<int>(cell);
    return {from.x - kReach + c % kSide, from.y - kReach + c / kSide};
  }

  void nextRound() {
    if (++round_ != 0) return;
    std::fill(seen_.begin(), seen_.end(), 0);
    round_ = 1;
  }

  void visitNeighbours(PixelPoint from, PixelPoint p, const StepRule& rule) {
    const std::uint32_t cell = cellOf(from, p);
    const auto visit = [&](PixelPoint n, std::uint32_t next) {
      if (seen_[next] == round_ || rule.field.at(n.x, n.y) < rule.clearSquared) return;
      seen_[next] = round_;
      parent_[next] = cell;
      queue_.push_back(n);
    };
    if (p.x < window_.x1) visit({p.x + 1, p.y}, cell + 1);
    if (p.x > window_.x0) visit({p.x - 1, p.y}, cell - 1);
    if (p.y < window_.y1) visit({p.x, p.y + 1}, cell + kSide);
    if (p.y > window_.y0) visit({p.x, p.y - 1}, cell - kSide);
  }

  std::vector<PixelPoint> chainTo(PixelPoint from, std::uint32_t cell) const {
    std::vector<PixelPoint> chain;
    const std::uint32_t start = cellOf(from, from);
    for (; cell != start; cell = parent_[cell])
      chain.push_back(pixelOf(from, cell));
    chain.push_back(from);
    std::reverse(chain.begin(), chain.end());
    return chain;
  }

  std::uint32_t round_ = 0;
  Window window_;
  std::vector<std::uint32_t> seen_;  // the round a pixel was reached in
  std::vector<std::uint32_t> parent_;
  std::vector<PixelPoint> queue_;
};

// How many of the nearest cuts are weighed against each other at every choice.
constexpr std::size_t kWeighed = 8;

// The seconds it takes to go to the candidate: cut across, or lifted.
double stepSeconds(const StepRule& rule, const Candidate& c, bool joined) {
  const double mm = std::sqrt(static_cast<double>(c.squared)) / rule.pixelsPerMm;
  return joined ? mm * rule.costs.cutPerMm : rule.costs.lift + mm * rule.costs.travelPerMm;
}

// The farthest in pixels the tool may cut across and still be quicker than a lift to the nearest
// cut, given its squared distance; without a rule, that distance itself.
double worthCutting(const std::optional<StepRule>& rule, std::int64_t nearestSquared) {
  const double nearest = std::sqrt(static_cast<double>(nearestSquared));
  if (!rule || rule->costs.cutPerMm <= 0) return nearest;
  return (rule->costs.lift * rule->pixelsPerMm + nearest * rule->costs.travelPerMm) /
         rule->costs.cutPerMm;
}

// Where the tool goes next from the end of a cut, and the lines it cuts to get there; none when
// it is lifted to the nearest.
struct Choice {
  Entry entry;
  std::vector<PixelPoint> step;
};

Choice quickestFrom(PixelPoint at, const std::vector<Candidate>& nearest, const StepRule& rule,
                    DetourSearch& detours, EntryGrid& grid, const std::vector<bool>& taken) {
  Choice choice{nearest[0].entry, {}};
  double quickest = stepSeconds(rule, nearest[0], false);
  for (const Candidate& c : nearest) {
    const double across = stepSeconds(rule, c, true);
    if (across < quickest && mayStep(at, c.entry.at, rule)) {
      quickest = across;
      choice = {c.entry, {at, c.entry.at}};
    }
  }
  if (!choice.step.empty()) return choice;
  // Copper in the way of every straight step: round it, if that is still quicker than a lift.
  const double reach =
      std::min(worthCutting(rule, nearest[0].squared), static_cast<double>(DetourSearch::kReach));
  if (auto found = detours.nearest(at, static_cast<int>(reach), rule, grid, taken);
      found && lengthOf(found->line) < reach)
    choice = {found->entry, std::move(found->line)};
  return choice;
}

}  // namespace

std::vector<CutPath> millingOrder(std::vector<CutPath> cuts, PixelPoint from, int width, int height,
                                  const std::optional<StepRule>& rule) {
  EntryGrid grid(cuts, width, height);
  std::vector<bool> taken(cuts.size(), false);
  std::vector<CutPath> paths;
  std::vector<Candidate> nearest;
  std::optional<DetourSearch> detours;
  if (rule) detours.emplace();
  const auto useful = [&](std::int64_t squared) { return worthCutting(rule, squared); };
  for (PixelPoint at = from;; at = paths.back().back()) {
    // From the end of a cut the tool may stay down; from the origin it is up.
    const bool down = rule && !paths.empty();
    grid.nearestCuts(at, down ? kWeighed : 1, taken, useful, nearest);
    if (nearest.empty()) break;
    Choice next = down ? quickestFrom(at, nearest, *rule, *detours, grid, taken)
                       : Choice{nearest[0].entry, {}};
    taken[next.entry.cut] = true;
    CutPath cut = enteredAt(std::move(cuts[next.entry.cut]), next.entry.point);
    if (next.step.empty()) {
      paths.push_back(std::move(cut));
      continue;
    }
    CutPath& path = paths.back();
    path.insert(path.end(), next.step.begin() + 1, next.step.end() - 1);
    path.insert(path.end(), cut.begin() + (path.back() == cut.front() ? 1 : 0), cut.end());
  }
  // A cut without points has no place to be entered at: it is left out, as there is nothing
  // to mill.
  return paths;
}

}  // namespace talvoren
