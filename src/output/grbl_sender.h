#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/cnc_transmission.h"
#include "output/height_map.h"
#include "output/probe_settings.h"
#include "platform/machine_operator.h"
#include "platform/progress.h"

namespace talvoren {

// How long the sender waits for what. The defaults suit a real machine; tests shorten them.
struct GrblTiming {
  int bannerWaitMs = 2500;     // opening the port resets most boards, which then take up to 2 s
  int statusIntervalMs = 200;  // at most 5 status queries a second
  // How long the machine may go without a sign of progress (an answer, or a move its status
  // shows) while a line waits for its answer, and how long without a status report; also the
  // wait for a command's answer and for the banner after a soft reset. sendToGrbl takes it from
  // the link ("ANTWORTZEIT").
  int answerWaitMs = kDefaultAnswerWaitMs;
  int holdWaitMs = 15000;  // a feed hold's longest way to rest before the reset goes anyway
};

enum class GrblMode {
  Stream,  // the job runs on the machine
  Check,   // the machine only parses the job ($C) and every error is collected
};

// The sender's end of the line to the machine, and the clock its waits are measured on: the
// serial port and the steady clock in use, a scripted machine with a clock of its own in the fuzz
// target.
class GrblLink {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~GrblLink() = default;
  virtual void write(std::string_view bytes) = 0;
  // Appends what arrives within timeoutMs; false when nothing came. IoError when the line is gone.
  virtual bool readSome(std::string& out, int timeoutMs) = 0;
  virtual Clock::time_point now() const = 0;
};

// What the sender does at a drill change (a pause, M0, of the job) while it streams. GRBL, held at
// an M0, would take nothing until cycle start, so the pause never goes to the machine: the sender
// holds its own stream once the lines before it are done, lifts the tool to the safe height,
// turns the spindle off, moves to the change position, shows the change and waits for the
// operator; then, with a reprobe, touches the surface at its point and sets the work Z zero there
// so that the surface lies at its height (0 at the reference point of a height map).
struct ToolChange {
  std::optional<WorkPoint> position;  // "WECHSEL_X", "WECHSEL_Y"; none: where the tool is
  struct Reprobe {
    WorkPoint at;
    double heightMm = 0;
    ProbeMotion motion;
  };
  std::optional<Reprobe> reprobe;  // "NACHMESSEN"
};

// Sends the G-code to a GRBL 1.1 machine on link.device. The port is refused when another program
// holds it, and the stream does not begin when a line setting does not take (a box names it).
// Then talkToGrbl does the rest. IoError when the device cannot be opened; a device that fails
// or goes away during the conversation ends it with an error box that names the last line taken.
void sendToGrbl(Progress& progress, MachineOperator& machineOperator, const CncLink& link,
                const std::string& gcode, double safeHeight, GrblMode mode,
                const GrblTiming& timing = {}, const ToolChange& toolChange = {});

// The conversation with the machine on an open line; device names the line in messages. Greets
// it (banner, a soft reset if none comes, its state: not in alarm), then streams the lines by
// character counting, with progress, the operator's pause, resume and stop, and the drill changes
// (held by the sender as toolChange says). Lines go in batches, each closed by a "$G" whose
// "[GC:...]" report shows that every answer before it was counted, and the bytes of a batch count
// as unanswered until then: so neither a surplus nor a lost answer goes unnoticed, and the
// machine's buffer never holds more than 127 bytes. An error, an alarm, a reset, a surplus or
// unreadable answer, a machine that falls silent or a line without its answer in time ends the
// stream with a box. Every stop holds the feed, resets once the machine is at rest and, where its
// position still holds, lifts the tool to safeHeight and turns the spindle off; a check run is
// always left by a reset. A probe that raised an alarm (at a drill change) leaves the machine
// locked unless the operator has it unlocked and the tool lifted. False when the line failed (an
// IoError, reported in the error box).
bool talkToGrbl(Progress& progress, MachineOperator& machineOperator, GrblLink& link,
                const std::string& device, const std::vector<std::string>& lines, double safeHeight,
                GrblMode mode, const GrblTiming& timing, const ToolChange& toolChange = {});

}  // namespace talvoren
