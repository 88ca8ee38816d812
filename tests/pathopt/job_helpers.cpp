#include "job_helpers.h"

#include <cstdlib>
#include <ostream>

namespace talvoren::test {

namespace {

bool begins(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::string PA(std::int64_t x, std::int64_t y) {
  return "PA" + std::to_string(x) + "," + std::to_string(y) + ";";
}

std::vector<PromptedPath> promptedPaths(const PlotBuffer& buffer) {
  const std::vector<std::string> e = entriesOf(buffer);
  std::vector<PromptedPath> paths;
  std::string prompt;
  const bool header = e.size() > 4 && begins(e[0], "SP") && begins(e[1], "PU") &&
                      ((begins(e[2], "DS") && begins(e[3], "WK")) || e[2] == "PA0,0;");
  for (std::size_t i = header ? 4 : 1; i + 1 < e.size(); ++i) {
    if (begins(e[i], "DS") && begins(e[i + 1], "WK")) prompt = e[i];
    if (!begins(e[i], "PA")) continue;
    PromptedPath path{prompt, {}};
    for (; i + 1 < e.size() && !begins(e[i], "PU"); ++i)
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
