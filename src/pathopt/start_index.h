#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "plot/job_scale.h"

namespace talvoren {

// A search tree (k-d tree) over path starts that finds the start the greedy rounds take: the
// one with the smallest rounded distance above 0 and below kFarthestStart from a point, and
// of equal distances the one with the lowest order. Starts are removed as they are taken.
class StartIndex {
 public:
  // No start at this rounded distance or farther is ever taken.
  static constexpr std::uint64_t kFarthestStart = 268435455;

  struct Start {
    PlotPoint point;
    std::size_t order;  // lower orders win ties; each order at most once
  };

  explicit StartIndex(const std::vector<Start>& starts);

  std::optional<std::size_t> nearest(PlotPoint from) const;
  // Removes the start of this order; it must be present.
  void remove(std::size_t order);

 private:
  // The node of the subtree over the range [lo, hi) sits at the middle of that range.
  struct Node {
    std::uint64_t x, y;  // the start, folded into the first quadrant as the distance takes it
    std::size_t order;
    bool alive = true;
    std::uint8_t axis = 0;  // 0: split by x, 1: by y
    std::uint32_t aliveCount = 0;
    std::size_t minOrder = 0;              // the lowest order alive in the subtree
    std::uint64_t minX, maxX, minY, maxY;  // the subtree's bounding box
  };
  struct Best;

  void build(std::size_t lo, std::size_t hi);
  void refresh(std::size_t lo, std::size_t hi);
  void search(std::size_t lo, std::size_t hi, std::uint64_t x, std::uint64_t y, Best& best) const;

  std::vector<Node> nodes_;
  std::vector<std::size_t> nodeOfOrder_;
};

}  // namespace talvoren
