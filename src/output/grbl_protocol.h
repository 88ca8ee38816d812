#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoren {

// The bytes GRBL acts on at once, wherever they stand; they are never buffered or answered.
constexpr char kGrblStatusQuery = '?';
constexpr char kGrblFeedHold = '!';
constexpr char kGrblCycleStart = '~';
constexpr char kGrblSoftReset = 0x18;
// Bytes of unanswered lines, each with its '\n', that GRBL's 128-byte receive buffer takes safely.
constexpr std::size_t kGrblBufferLimit = 127;
// GRBL's line buffer holds 79 characters and refuses a line that fills it (error:11).
constexpr std::size_t kGrblMaxLineLength = 78;

// The characters of a line that GRBL keeps: without blanks and comments.
std::size_t grblCountedLength(std::string_view line);

// A line that pauses the program (M0, M00): the machine holds until cycle start.
bool isGrblProgramPause(std::string_view line);

// The text of the "(MSG, ...)" comment nearest before line index, or empty.
std::string pauseMessageBefore(const std::vector<std::string>& lines, std::size_t index);

// What a line from GRBL is. Ok and Error answer a line; the rest are pushed without being asked
// for a line: Status (a "<...>" report), Banner (after every reset), ParserState (the "[GC:...]"
// that "$G" prints before its ok), ProbeReport (the "[PRB:...]" of a probe cycle), Message (any
// other "[...]", and the ">...:ok" echo of a start-up line). Other is anything GRBL never sends:
// noise, or an answer spoilt on the way.
enum class GrblReplyKind {
  Ok,
  Error,
  Alarm,
  Status,
  Banner,
  ParserState,
  ProbeReport,
  Message,
  Other
};
struct GrblReply {
  GrblReplyKind kind = GrblReplyKind::Other;
  int code = 0;  // N of error:N and ALARM:N
};
// What a line from GRBL (without its line end) is.
GrblReply classifyGrblReply(std::string_view line);

// The largest coordinate a status report may carry, in mm (or inches): no machine this program
// drives travels a kilometre, and a report beyond it is noise.
constexpr double kGrblLargestPosition = 1e6;

// A status report "<State|MPos:x,y,z|WCO:...|...>"; the fields after the state may be missing or
// in any order, and fields other than the positions are passed over.
struct GrblStatus {
  std::string state;  // with its sub-state: "Hold:0"
  std::optional<std::vector<double>> machinePosition;
  std::optional<std::vector<double>> workPosition;
  std::optional<std::vector<double>> workOffset;
  // The first position field that could not be shown, left out of the report; empty if none.
  std::string refusedField;
};
// The report, or nullopt when it is none or its state is not a word (with an optional
// ":digit"). A position with fewer than 3 or more than 6 axes, or one that is not a number, not
// finite or beyond kGrblLargestPosition, is refused: left out, and named in refusedField.
std::optional<GrblStatus> parseGrblStatus(std::string_view report);

// What a probe cycle (G38.2, G38.3) reports, "[PRB:x,y,z:f]": a position in machine
// coordinates and f, 1 for a contact. Without contact the position is not where the probe
// touched: after ALARM:5 it is the previous probe's, after G38.3 the end of the travel.
struct GrblProbeReport {
  std::vector<double> position;
  bool contact = false;
};
// The report, or nullopt when the line is none or its position or flag cannot be read (as a
// status report's position).
std::optional<GrblProbeReport> parseGrblProbe(std::string_view line);

// The job as lines without their '\n'; a final line end gives no empty last line.
std::vector<std::string> splitGcodeLines(const std::string& gcode);

}  // namespace talvoren
