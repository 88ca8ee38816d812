/*
 * Builds move entries, splits a job into its paths for comparison and redirects TMPDIR for a
 * while, all for tests. The splitting walks the entries once, carries the latest prompt along and
 * leaves out the job's last entry.
 */
#include "job_helpers.h"

#include <cstdlib>
#include <ostream>

namespace talvoren::test {

std::string PA(std::int64_t x, std::int64_t y) {
  return "PA" + std::to_string(x) + "," + std::to_string(y) + ";";
}

std::vector<PromptedPath> promptedPaths(const PlotBuffer& buffer) {
  const std::vector<std::string> e = entriesOf(buffer);
  std::vector<PromptedPath> paths;
  std::string prompt;
  const bool header = e.size() > 4 && e[0].starts_with("SP") && e[1].starts_with("PU") &&
                      ((e[2].starts_with("DS") && e[3].starts_with("WK")) || e[2] == "PA0,0;");
  for (std::size_t i = header ? 4 : 1; i + 1 < e.size(); ++i) {
    if (e[i].starts_with("DS") && e[i + 1].starts_with("WK")) prompt = e[i];
    if (!e[i].starts_with("PA")) continue;
    PromptedPath path{prompt, {}};
    // Advances the outer loop's i, so it stops on the closing "PU" and the outer step passes over
    // that. A prompt inside a path counts as one of its entries.
    for (; i + 1 < e.size() && !e[i].starts_with("PU"); ++i)
      if (!e[i].empty()) path.entries.push_back(e[i]);
    paths.push_back(path);
  }
  return paths;
}

void PrintTo(const PromptedPath& path, std::ostream* out) {
  *out << '[' << path.prompt << ']';
  for (const std::string& e : path.entries)
    *out << ' ' << e;
}

ScopedTmpDir::ScopedTmpDir(const std::string& dir) {
  if (const char* old = std::getenv("TMPDIR")) {
    had_ = true;
    // Copied, because setenv() below may invalidate the pointer from getenv().
    previous_ = old;
  }
  ::setenv("TMPDIR", dir.c_str(), 1);
}

ScopedTmpDir::~ScopedTmpDir() {
  if (had_) {
    ::setenv("TMPDIR", previous_.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace talvoren::test
