/*
 * Works out the order of a job's paths by repeated full searches, as a yardstick for the fast
 * order. In each round referenceRounds() measures every start from the current position, and
 * writePath() writes the nearest path, takes over its last move as the new position and blanks its
 * moves, which keeps the path out of later rounds.
 */
#include "reference_rounds.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "pathopt/vektor_distanz.h"
#include "support/job_entries.h"

namespace talvoren::test {

namespace {

// "PA"x","y";" with two decimal numbers within 32 bits, as the plain rounds read a line.
std::optional<PlotPoint> pointOf(std::string_view text) {
  if (!text.starts_with("PA") || !text.ends_with(';')) return std::nullopt;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::int32_t x = 0;
  std::int32_t y = 0;
  const char* xEnd = text.data() + comma;
  const char* yEnd = text.data() + text.size() - 1;
  const auto rx = std::from_chars(text.data() + 2, xEnd, x);
  const auto ry = std::from_chars(xEnd + 1, yEnd, y);
  // Each number must end exactly at its comma or semicolon: in "PA3x,4;" reading stops at the x,
  // so there is no point.
  if (rx.ec != std::errc() || rx.ptr != xEnd || ry.ec != std::errc() || ry.ptr != yEnd)
    return std::nullopt;
  return PlotPoint{x, y};
}

}  // namespace

std::int64_t VektorDistanz(std::string_view a, std::string_view b) {
  const auto pa = pointOf(a);
  const auto pb = pointOf(b);
  if (!pa || !pb) return 0;
  return roundedDistance(*pa, *pb);
}

namespace {

// Reads entry i - 1, so i must be at least 1.
bool isStart(const PlotBuffer& buffer, std::size_t i) {
  return entryText(buffer, i).starts_with("PA") && entryText(buffer, i - 1).starts_with("PU");
}

void line(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

void writePath(std::string& out, PlotBuffer& buffer, std::size_t i, std::string& current) {
  line(out, "PU;");
  for (; !buffer.isEnd(i) && !entryText(buffer, i).starts_with("PU"); ++i) {
    const std::string text = entryText(buffer, i);
    if (text.empty()) continue;
    line(out, text);
    if (text.starts_with("PA")) {
      // If the last move is unreadable, every later distance is 0 and the rounds end.
      current = text;
      setEntry(buffer, i, "");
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
    // Can stand for "none", since the search begins at 1.
    std::size_t chosen = 0;
    for (std::size_t i = 1; !buffer.isEnd(i); ++i) {
      if (!isStart(buffer, i)) continue;
      const std::int64_t d = VektorDistanz(entryText(buffer, i), current);
      // Strictly less, so the first of equal starts wins; above 0, so unreadable starts and those
      // at the current position wait for the last loop.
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
