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

enum class GrblReplyKind { Ok, Error, Alarm, Status, Banner, Other };
struct GrblReply {
  GrblReplyKind kind = GrblReplyKind::Other;
  int code = 0;  // N of error:N and ALARM:N
};
// What a line from GRBL (without its line end) is.
GrblReply classifyGrblReply(std::string_view line);

// A status report "<State|MPos:x,y,z|WCO:...|...>"; the fields after the state may be missing.
struct GrblStatus {
  std::string state;  // with its sub-state: "Hold:0"
  std::optional<std::vector<double>> machinePosition;
  std::optional<std::vector<double>> workPosition;
  std::optional<std::vector<double>> workOffset;
};
std::optional<GrblStatus> parseGrblStatus(std::string_view report);

// The job as lines without their '\n'; a final line end gives no empty last line.
std::vector<std::string> splitGcodeLines(const std::string& gcode);

}  // namespace talvoren
