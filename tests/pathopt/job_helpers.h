#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "plot/plot_buffer.h"
#include "support/job_entries.h"

namespace talvoren::test {

// The move entry to (x, y).
std::string PA(std::int64_t x, std::int64_t y);

// The paths of a job as the optimiser moves them (a move outside a path and its non-empty
// entries up to the next "PU"), each with the text of the operator prompt in front
// of it ("" before the first one). The job header (a mounting prompt, or the optimiser's
// "SP1;", "PU;", "PA0,0;", "PU;") holds no path.
struct PromptedPath {
  std::string prompt;
  std::vector<std::string> entries;
  friend auto operator<=>(const PromptedPath&, const PromptedPath&) = default;
};
std::vector<PromptedPath> promptedPaths(const PlotBuffer& buffer);
void PrintTo(const PromptedPath& path, std::ostream* out);

// Points TMPDIR at a directory for the life of the object.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& dir);
  ~ScopedTmpDir();
  ScopedTmpDir(const ScopedTmpDir&) = delete;
  ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

 private:
  bool had_ = false;
  std::string previous_;
};

}  // namespace talvoren::test
