/*
 * Reads the text lines that come from GRBL and examines the G-code lines that go to it. The
 * functions keep no state and answer from their arguments alone. Replies may arrive garbled, so a
 * line that misses its expected form ends as Other or nullopt, and a bad position inside a good
 * status report is left out without losing the rest. Status and probe reports share parseAxes, so
 * the same limits on the number and size of coordinates hold for both.
 */
#include "output/grbl_protocol.h"

#include <cmath>

#include "platform/decimal.h"

namespace talvoren {

namespace {

constexpr std::size_t kMostAxes = 6;  // X Y Z and A B C

std::optional<std::vector<double>> parseAxes(std::string_view text) {
  std::vector<double> axes;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::optional<double> value = parseFiniteDouble(text.substr(0, comma));
    // The count is tested before the value is added, so a seventh axis refuses the whole text
    // instead of being cut off.
    if (!value || std::abs(*value) > kGrblLargestPosition || axes.size() == kMostAxes)
      return std::nullopt;
    axes.push_back(*value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (axes.size() < 3) return std::nullopt;
  return axes;
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "Idle", "Hold:0", "Door:3": a word of letters, then at most a colon and one digit.
bool isStateWord(std::string_view state) {
  // "Hold:0" passes, while "Hold:", "Hold:12" and a report that starts with a digit do not.
  std::size_t letters = 0;
  while (letters < state.size() && isLetter(state[letters]))
    ++letters;
  if (letters == 0) return false;
  const std::string_view rest = state.substr(letters);
  return rest.empty() || (rest.size() == 2 && rest[0] == ':' && rest[1] >= '0' && rest[1] <= '9');
}

// Reads the field into slot when it is the position of that name; one that cannot be shown is
// named in refused.
void readPosition(std::string_view field, std::string_view name,
                  std::optional<std::vector<double>>& slot, std::string& refused) {
  if (!field.starts_with(name)) return;
  slot = parseAxes(field.substr(name.size()));
  // Only the first refusal is kept. When a field is repeated, the later one overwrites the slot,
  // and a bad repeat empties it.
  if (!slot && refused.empty()) refused = std::string(field);
}

}  // namespace

// "G1 X1.5 (cut) ;end" counts 6, for G1X1.5. The first ')' closes a comment whatever was opened
// inside it, and an unclosed '(' swallows the rest of the line.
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

// The pause has to stand alone: "m0 (Bohrer)" matches, "M0 S0" and "N10 M0" do not. Only blanks
// are dropped, so a tab or '\r' also prevents a match.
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
  // The test comes before the decrement, so the search starts at the line before index, and index
  // 0 ends at once without wrapping round.
  for (std::size_t i = index; i-- > 0;) {
    const std::string_view line = lines[i];
    if (!line.starts_with(kOpen)) {
      // The message belongs to the pause only when nothing but comments lie between them.
      if (!line.empty() && line.front() != '(') return {};
      continue;
    }
    std::string_view text = line.substr(kOpen.size());
    // Searching from the end keeps parentheses inside the message; without a closing one, the rest
    // of the line is taken.
    if (const std::size_t close = text.rfind(')'); close != std::string_view::npos)
      text = text.substr(0, close);
    while (!text.empty() && text.front() == ' ')
      text.remove_prefix(1);
    return std::string(text);
  }
  return {};
}

// The order matters: the "[GC:" and "[PRB:" forms have to be tried before the general "[...]",
// which would match them too. An error or alarm whose number cannot be read, such as "error:x",
// falls through to Other.
GrblReply classifyGrblReply(std::string_view line) {
  if (line == "ok") return {GrblReplyKind::Ok};
  if (line.starts_with("error:")) {
    if (const auto code = parseDecimal<int>(line.substr(6))) return {GrblReplyKind::Error, *code};
  }
  if (line.starts_with("ALARM:")) {
    if (const auto code = parseDecimal<int>(line.substr(6))) return {GrblReplyKind::Alarm, *code};
  }
  // starts_with also rules out an empty line, on which back() would be undefined.
  if (line.starts_with("<") && line.back() == '>') return {GrblReplyKind::Status};
  if (line.starts_with("Grbl ")) return {GrblReplyKind::Banner};
  if (line.starts_with("[GC:") && line.back() == ']') return {GrblReplyKind::ParserState};
  if (line.starts_with("[PRB:") && line.back() == ']') return {GrblReplyKind::ProbeReport};
  if (line.starts_with("[") && line.back() == ']') return {GrblReplyKind::Message};
  if (line.starts_with(">") && (line.ends_with(":ok") || line.find(":error:") != line.npos))
    return {GrblReplyKind::Message};
  return {};
}

std::optional<GrblStatus> parseGrblStatus(std::string_view report) {
  if (report.size() < 2 || report.front() != '<' || report.back() != '>') return std::nullopt;
  std::string_view body = report.substr(1, report.size() - 2);
  std::size_t bar = body.find('|');
  GrblStatus status;
  status.state = std::string(body.substr(0, bar));
  if (!isStateWord(status.state)) return std::nullopt;
  while (bar != std::string_view::npos) {
    body.remove_prefix(bar + 1);
    bar = body.find('|');
    const std::string_view field = body.substr(0, bar);
    // Each field is offered to all three readers, and its prefix lets at most one of them take it.
    readPosition(field, "MPos:", status.machinePosition, status.refusedField);
    readPosition(field, "WPos:", status.workPosition, status.refusedField);
    readPosition(field, "WCO:", status.workOffset, status.refusedField);
  }
  return status;
}

std::optional<GrblProbeReport> parseGrblProbe(std::string_view line) {
  constexpr std::string_view kOpen = "[PRB:";
  if (!line.starts_with(kOpen) || (!line.ends_with(":0]") && !line.ends_with(":1]")))
    return std::nullopt;
  // The 3 is the length of ":0]" or ":1]", so "[PRB:1.000,2.000,-3.500:1]" leaves
  // "1.000,2.000,-3.500".
  const std::string_view axes = line.substr(kOpen.size(), line.size() - kOpen.size() - 3);
  std::optional<std::vector<double>> position = parseAxes(axes);
  if (!position) return std::nullopt;
  return GrblProbeReport{std::move(*position), line[line.size() - 2] == '1'};
}

std::vector<std::string> splitGcodeLines(const std::string& gcode) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  // Blank lines inside the job are kept, so an index still matches the line's place in the text:
  // "a\n\nb\n" gives "a", "" and "b".
  while (begin < gcode.size()) {
    std::size_t end = gcode.find('\n', begin);
    if (end == std::string::npos) end = gcode.size();
    lines.emplace_back(gcode, begin, end - begin);
    begin = end + 1;
  }
  return lines;
}

}  // namespace talvoren
