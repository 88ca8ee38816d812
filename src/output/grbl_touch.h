#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/grbl_sender.h"
#include "output/grbl_session.h"

namespace talvoren {

// Touching the blank with the probe on GRBL, one command at a time (send and wait): every probe
// needs its own answer and its own "[PRB:...]".

// Where the probe touched in machine coordinates (the average of the touches), and the machine Z
// the tool rests at afterwards, the retract above the last touch.
struct Touch {
  MachinePoint contact;
  double restingZ = 0;
};

// The touch, or the fault that stopped it.
struct TouchResult {
  std::optional<Touch> touch;
  ProbeFault fault;
};

// Up to travelZ (work Z), across to p, down at the seek feed to the motion's deepest point until
// the probe touches, then for each repeat back up by the retract (in machine coordinates, from
// the contact, since the machine coasts past it) and down again at the touch feed over twice the
// retract; at last up by the retract. A height counts only from a "[PRB:...:1]" that this very
// probe line brought: an alarm (4: in contact before it began, 5: no contact), a report with flag
// 0, a missing report, an error, a late answer or a reset is a fault.
TouchResult touchAt(GrblSession& session, WorkPoint p, double travelZ, const ProbeMotion& motion);

// Sets the work Z zero (of the coordinate system in use) so that the touch's contact lies at
// heightThere: from where the tool rests, which is known exactly, not from where it stopped.
std::optional<ProbeFault> setZeroAt(GrblSession& session, const Touch& touch, double heightThere);

// The tool up to work Z z, and once it is there (GRBL answers a dwell only when every move
// before it is done) nullopt; else the fault.
std::optional<ProbeFault> liftTo(GrblSession& session, double z);

// After a fault of probing: the safe stop (tool up where the position holds); a probe alarm
// leaves the machine locked, and the operator is asked whether to unlock it and lift the tool.
// How the machine was left, as the stop's text begins with what ("Abtasten abgebrochen: ...").
std::string stopAfterProbeFault(GrblSession& session, MachineOperator& machineOperator,
                                const ProbeFault& fault, double safeHeight, const char* what);

// The sender's hold at the job's drill changes (see ToolChange).
GrblSession::Hold toolChangeHold(GrblSession& session, Progress& progress,
                                 MachineOperator& machineOperator,
                                 const std::vector<std::string>& lines, const ToolChange& change,
                                 double safeHeight);

}  // namespace talvoren
