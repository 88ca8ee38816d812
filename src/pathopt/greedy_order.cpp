#include "pathopt/greedy_order.h"

#include "pathopt/start_index.h"

namespace talvoren {

std::vector<std::size_t> greedyOrder(const PathModel& model, const JobGroup& group,
                                     std::optional<PlotPoint>& current) {
  // The orders in the index are positions in group.paths, which is in job order.
  std::vector<StartIndex::Start> starts;
  starts.reserve(group.paths.size());
  for (std::size_t k = 0; k < group.paths.size(); ++k)
    if (const auto& start = model.paths[group.paths[k]].start) starts.push_back({*start, k});
  StartIndex index(starts);

  std::vector<bool> taken(group.paths.size(), false);
  std::vector<std::size_t> order;
  order.reserve(group.paths.size());
  auto take = [&](std::size_t k) {
    taken[k] = true;
    order.push_back(group.paths[k]);
    current = model.paths[group.paths[k]].finish;
  };

  // The greedy rounds, while a start qualifies.
  while (current) {
    const auto next = index.nearest(*current);
    if (!next) break;
    index.remove(*next);
    take(*next);
  }
  // The paths the rounds never reached, in job order.
  for (std::size_t k = 0; k < group.paths.size(); ++k)
    if (!taken[k]) take(k);
  return order;
}

}  // namespace talvoren
