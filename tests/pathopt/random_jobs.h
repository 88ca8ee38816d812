#pragma once

#include <cstddef>
#include <cstdint>

#include "plot/plot_buffer.h"

namespace talvoren::test {

// A converter-style milling job of random paths: each "PU;", a start, "PD;" and up to three
// short moves (a drill group when there are none), framed by a mounting header and a trailer.
struct RandomJobOptions {
  std::size_t paths = 1000;
  // Starts crowd in pad rows and small clusters, as on a real board; else uniform.
  bool clustered = false;
  // Coordinates lie in [0, extent); a small extent gives many equal rounded distances and
  // starts at the same point.
  std::int64_t extent = 24000;
  // Per cent of coordinates made negative (the distance folds them), and of starts made
  // unreadable.
  int negativePercent = 0;
  int unreadablePercent = 0;
  std::uint32_t seed = 1;
  std::size_t capacity = 50000;
};

PlotBuffer randomJob(const RandomJobOptions& options);

}  // namespace talvoren::test
