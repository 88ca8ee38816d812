#include "pathopt/start_index.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "pathopt/vektor_distanz.h"

namespace talvoren {

namespace {

constexpr std::size_t kNoOrder = std::numeric_limits<std::size_t>::max();

std::uint64_t fold(std::int64_t v) {
  return static_cast<std::uint64_t>(std::llabs(v));
}

std::uint64_t gap(std::uint64_t v, std::uint64_t lo, std::uint64_t hi) {
  return v < lo ? lo - v : (v > hi ? v - hi : 0);
}

}  // namespace

// The best start so far. It begins at kFarthestStart with order 0, so a start at that distance
// never wins: the rounds take a start only when it is strictly nearer.
struct StartIndex::Best {
  std::uint64_t distance = kFarthestStart;
  std::size_t order = 0;
  bool found = false;

  bool beatenBy(std::uint64_t d, std::size_t o) const {
    return d < distance || (d == distance && o < order);
  }
};

StartIndex::StartIndex(const std::vector<Start>& starts) {
  nodes_.reserve(starts.size());
  std::size_t maxOrder = 0;
  for (const Start& s : starts) {
    Node n{};
    n.x = fold(s.point.x);
    n.y = fold(s.point.y);
    n.order = s.order;
    n.alive = true;
    nodes_.push_back(n);
    maxOrder = std::max(maxOrder, s.order);
  }
  build(0, nodes_.size());
  nodeOfOrder_.assign(starts.empty() ? 0 : maxOrder + 1, kNoOrder);
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    nodeOfOrder_[nodes_[i].order] = i;
}

void StartIndex::build(std::size_t lo, std::size_t hi) {
  if (lo >= hi) return;
  const auto begin = nodes_.begin() + static_cast<std::ptrdiff_t>(lo);
  const auto end = nodes_.begin() + static_cast<std::ptrdiff_t>(hi);
  // Phase one: the bounding box, and a split across its longer side (clustered boards stay
  // balanced that way).
  std::uint64_t minX = begin->x, maxX = begin->x, minY = begin->y, maxY = begin->y;
  for (auto it = begin; it != end; ++it) {
    minX = std::min(minX, it->x);
    maxX = std::max(maxX, it->x);
    minY = std::min(minY, it->y);
    maxY = std::max(maxY, it->y);
  }
  const std::uint8_t axis = (maxY - minY) > (maxX - minX) ? 1 : 0;
  const std::size_t mid = lo + (hi - lo) / 2;
  std::nth_element(begin, nodes_.begin() + static_cast<std::ptrdiff_t>(mid), end,
                   [axis](const Node& a, const Node& b) { return axis ? a.y < b.y : a.x < b.x; });
  Node& node = nodes_[mid];
  node.axis = axis;
  node.minX = minX;
  node.maxX = maxX;
  node.minY = minY;
  node.maxY = maxY;
  // Phase two: the two halves, then the counts over them.
  build(lo, mid);
  build(mid + 1, hi);
  refresh(lo, hi);
}

// Recomputes the alive count and lowest alive order of the node over [lo, hi) from its own
// start and its two children.
void StartIndex::refresh(std::size_t lo, std::size_t hi) {
  const std::size_t mid = lo + (hi - lo) / 2;
  Node& node = nodes_[mid];
  node.aliveCount = node.alive ? 1 : 0;
  node.minOrder = node.alive ? node.order : kNoOrder;
  auto add = [&](std::size_t clo, std::size_t chi) {
    if (clo >= chi) return;
    const Node& child = nodes_[clo + (chi - clo) / 2];
    node.aliveCount += child.aliveCount;
    node.minOrder = std::min(node.minOrder, child.minOrder);
  };
  add(lo, mid);
  add(mid + 1, hi);
}

void StartIndex::remove(std::size_t order) {
  const std::size_t target = nodeOfOrder_[order];
  nodes_[target].alive = false;
  // Walk down to the node, then refresh the subtrees on the way back up.
  struct Range {
    std::size_t lo, hi;
  };
  Range path[64];
  std::size_t depth = 0;
  std::size_t lo = 0, hi = nodes_.size();
  for (;;) {
    path[depth++] = {lo, hi};
    const std::size_t mid = lo + (hi - lo) / 2;
    if (mid == target) break;
    if (target < mid) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  while (depth > 0) {
    --depth;
    refresh(path[depth].lo, path[depth].hi);
  }
}

std::optional<std::size_t> StartIndex::nearest(PlotPoint from) const {
  Best best;
  search(0, nodes_.size(), fold(from.x), fold(from.y), best);
  if (!best.found) return std::nullopt;
  return best.order;
}

void StartIndex::search(std::size_t lo, std::size_t hi, std::uint64_t x, std::uint64_t y,
                        Best& best) const {
  if (lo >= hi) return;
  const std::size_t mid = lo + (hi - lo) / 2;
  const Node& node = nodes_[mid];
  if (node.aliveCount == 0) return;
  // No start in this subtree lies nearer than its box; skip it when the box cannot win.
  const std::uint64_t bx = gap(x, node.minX, node.maxX);
  const std::uint64_t by = gap(y, node.minY, node.maxY);
  if (!best.beatenBy(roundedSqrt(bx * bx + by * by), node.minOrder)) return;
  if (node.alive) {
    const std::uint64_t dx = x > node.x ? x - node.x : node.x - x;
    const std::uint64_t dy = y > node.y ? y - node.y : node.y - y;
    const std::uint64_t squared = dx * dx + dy * dy;
    // A start at the point itself (distance 0) is not taken.
    if (squared > 0) {
      const std::uint64_t d = roundedSqrt(squared);
      if (best.beatenBy(d, node.order)) best = {d, node.order, true};
    }
  }
  const bool nearSideFirst = node.axis ? y <= node.y : x <= node.x;
  if (nearSideFirst) {
    search(lo, mid, x, y, best);
    search(mid + 1, hi, x, y, best);
  } else {
    search(mid + 1, hi, x, y, best);
    search(lo, mid, x, y, best);
  }
}

}  // namespace talvoren
