#include "reference_rounds.h"

#include <string_view>

#include "pathopt/vektor_distanz.h"

namespace talvoren::test {

std::int64_t VektorDistanz(std::string_view a, std::string_view b) {
  const auto pa = readMoveEntry32(a);
  const auto pb = readMoveEntry32(b);
  if (!pa || !pb) return 0;
  return roundedDistance(*pa, *pb);
}

namespace {

bool isStart(const PlotBuffer& buffer, std::size_t i) {
  return buffer.at(i).starts_with("PA") && buffer.at(i - 1).starts_with("PU");
}

void line(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

void writePath(std::string& out, PlotBuffer& buffer, std::size_t i, std::string& current) {
  line(out, "PU;");
  for (; !buffer.isEnd(i) && !buffer.at(i).starts_with("PU"); ++i) {
    if (buffer.at(i).empty()) continue;
    line(out, buffer.at(i));
    if (buffer.at(i).starts_with("PA")) {
      current = std::string(buffer.at(i));
      buffer.set(i, "");
    }
  }
  line(out, "PU;");
}

}  // namespace

std::string referenceRounds(PlotBuffer buffer) {
  std::string out;
  for (std::string_view text : {"SP1;", "PU;", "PA0,0;", "PU;"})
    line(out, text);
  std::string current = "PA0,0;";
  for (;;) {
    std::int64_t best = 268435455;
    std::size_t chosen = 0;
    for (std::size_t i = 1; !buffer.isEnd(i); ++i) {
      if (!isStart(buffer, i)) continue;
      const std::int64_t d = VektorDistanz(buffer.at(i), current);
      if (d < best && d > 0) {
        best = d;
        chosen = i;
      }
    }
    if (chosen == 0) break;
    writePath(out, buffer, chosen, current);
  }
  for (std::size_t i = 1; !buffer.isEnd(i); ++i)
    if (isStart(buffer, i)) writePath(out, buffer, i, current);
  return out;
}

}  // namespace talvoren::test
