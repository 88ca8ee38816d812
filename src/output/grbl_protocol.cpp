#include "output/grbl_protocol.h"

#include <charconv>

#include "platform/decimal.h"

namespace talvoren {

namespace {

std::optional<std::vector<double>> parseAxes(std::string_view text) {
  std::vector<double> axes;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    double value = 0;
    const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
    if (result.ec != std::errc() || result.ptr != part.data() + part.size()) return std::nullopt;
    axes.push_back(value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (axes.size() < 3) return std::nullopt;
  return axes;
}

}  // namespace

std::size_t grblCountedLength(std::string_view line) {
  std::size_t count = 0;
  bool inComment = false;
  for (const char c : line) {
    if (inComment) {
      inComment = c != ')';
    } else if (c == '(') {
      inComment = true;
    } else if (c == ';') {
      break;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      ++count;
    }
  }
  return count;
}

bool isGrblProgramPause(std::string_view line) {
  std::string word;
  for (const char c : line) {
    if (c == '(' || c == ';') break;
    if (c != ' ') word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return word == "M0" || word == "M00";
}

std::string pauseMessageBefore(const std::vector<std::string>& lines, std::size_t index) {
  constexpr std::string_view kOpen = "(MSG,";
  for (std::size_t i = index; i-- > 0;) {
    const std::string_view line = lines[i];
    if (!line.starts_with(kOpen)) {
      // The message belongs to the pause only when nothing but comments lie between them.
      if (!line.empty() && line.front() != '(') return {};
      continue;
    }
    std::string_view text = line.substr(kOpen.size());
    if (const std::size_t close = text.rfind(')'); close != std::string_view::npos)
      text = text.substr(0, close);
    while (!text.empty() && text.front() == ' ')
      text.remove_prefix(1);
    return std::string(text);
  }
  return {};
}

GrblReply classifyGrblReply(std::string_view line) {
  if (line == "ok") return {GrblReplyKind::Ok};
  if (line.starts_with("error:")) {
    if (const auto code = parseDecimal<int>(line.substr(6))) return {GrblReplyKind::Error, *code};
  }
  if (line.starts_with("ALARM:")) {
    if (const auto code = parseDecimal<int>(line.substr(6))) return {GrblReplyKind::Alarm, *code};
  }
  if (line.starts_with("<") && line.back() == '>') return {GrblReplyKind::Status};
  if (line.starts_with("Grbl ")) return {GrblReplyKind::Banner};
  return {};
}

std::optional<GrblStatus> parseGrblStatus(std::string_view report) {
  if (report.size() < 2 || report.front() != '<' || report.back() != '>') return std::nullopt;
  std::string_view body = report.substr(1, report.size() - 2);
  GrblStatus status;
  bool first = true;
  while (!body.empty() || first) {
    const std::size_t bar = body.find('|');
    const std::string_view field = body.substr(0, bar);
    if (first) {
      if (field.empty()) return std::nullopt;
      status.state = std::string(field);
      first = false;
    } else if (field.starts_with("MPos:")) {
      status.machinePosition = parseAxes(field.substr(5));
    } else if (field.starts_with("WPos:")) {
      status.workPosition = parseAxes(field.substr(5));
    } else if (field.starts_with("WCO:")) {
      status.workOffset = parseAxes(field.substr(4));
    }
    if (bar == std::string_view::npos) break;
    body.remove_prefix(bar + 1);
  }
  return status;
}

std::vector<std::string> splitGcodeLines(const std::string& gcode) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < gcode.size()) {
    std::size_t end = gcode.find('\n', begin);
    if (end == std::string::npos) end = gcode.size();
    lines.emplace_back(gcode, begin, end - begin);
    begin = end + 1;
  }
  return lines;
}

}  // namespace talvoren
