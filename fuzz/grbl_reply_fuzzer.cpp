// Reading what a GRBL machine (or the noise on its line) sends, and writing numbers as G-code:
// every line is told apart without fault, a status report keeps only positions that can be shown
// (finite, at most a kilometre, 3 to 6 axes), and the number formatter writes any double, also
// the bytes of the input taken as doubles, as a number that reads back to it.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "output/gcode_writer.h"
#include "output/grbl_protocol.h"

namespace {

using namespace talvoren;

bool isNumberText(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  return true;
}

void checkNumber(double value) {
  const std::string text = gcodeNumber(value);
  if (std::isnan(value)) {
    if (text != "nan" && text != "-nan") fuzz::broken("nan not written as nan");
    return;
  }
  if (std::isinf(value)) {
    if (text != (value > 0 ? "inf" : "-inf")) fuzz::broken("inf not written as inf");
    return;
  }
  if (!isNumberText(text)) fuzz::broken("a number written with other characters");
  const double back = std::strtod(text.c_str(), nullptr);
  // Four decimals, or the double's own precision where that is coarser.
  const double tolerance = 0.00005 + std::abs(value) * 1e-15;
  if (!(std::abs(back - value) <= tolerance)) fuzz::broken("a number that does not read back");
}

void checkPosition(const std::optional<std::vector<double>>& axes) {
  if (!axes) return;
  if (axes->size() < 3 || axes->size() > 6) fuzz::broken("a position of too few or many axes");
  for (const double v : *axes) {
    if (!std::isfinite(v) || std::abs(v) > kGrblLargestPosition)
      fuzz::broken("a position that cannot be shown");
    checkNumber(v);
  }
}

void checkLine(std::string_view line) {
  const GrblReply reply = classifyGrblReply(line);
  if (reply.kind == GrblReplyKind::Ok && line != "ok") fuzz::broken("ok that is not ok");
  if (reply.kind == GrblReplyKind::Error && !line.starts_with("error:"))
    fuzz::broken("an error that is none");
  const std::optional<GrblStatus> status = parseGrblStatus(line);
  if (!status) return;
  if (!line.starts_with('<') || !line.ends_with('>')) fuzz::broken("a report without <>");
  if (status->state.empty()) fuzz::broken("a report without a state");
  if (!status->refusedField.empty() && line.find(status->refusedField) == std::string_view::npos)
    fuzz::broken("a refused field that is not in the report");
  checkPosition(status->machinePosition);
  checkPosition(status->workPosition);
  checkPosition(status->workOffset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkLine(text);
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    std::string_view line = text.substr(begin, end - begin);
    if (line.ends_with('\r')) line.remove_suffix(1);
    checkLine(line);
    begin = end + 1;
  }
  for (std::size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data + at, sizeof value);
    checkNumber(value);
  }
  return 0;
}
