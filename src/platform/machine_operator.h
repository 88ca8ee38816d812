#pragma once

#include <cstddef>
#include <string>

namespace talvoren {

// What a machine that answers reports while a job streams to it.
struct MachineStatus {
  std::size_t acknowledged = 0;  // lines the machine has taken (points probed, while probing)
  std::size_t total = 0;         // lines of the job (points to probe)
  bool points = false;           // probing a height map: the counts are points
  std::string state;             // the machine's own word: "Run", "Hold:0", "Idle", ...
  bool hasPosition = false;
  double x = 0, y = 0, z = 0;  // work position in mm when the machine tells it, else machine's
};

// What the operator asked of a running transmission.
enum class MachineRequest { None, Pause, Resume, Stop };

// The operator at a machine that answers: sees its status, pauses, resumes and stops it, and
// confirms drill changes. Without an operator (the defaults) nothing is asked and nobody can
// confirm a drill change.
class MachineOperator {
 public:
  virtual ~MachineOperator() = default;

  // The progress and the machine's state, at most a few times a second; hidden when the
  // transmission ends.
  virtual void showMachineStatus(const MachineStatus&) {}
  virtual void hideMachineStatus() {}
  // The operator's latest request, once.
  virtual MachineRequest takeMachineRequest() { return MachineRequest::None; }
  // Whether someone can answer a drill change; asked before a job with one is sent.
  virtual bool canConfirmToolChange() { return false; }
  // Shows the change's text and waits; true to go on, false to stop the job.
  virtual bool confirmToolChange(const std::string&) { return false; }
  // After a probe raised an alarm the machine is locked with the tool where it stopped: asks
  // whether to unlock it ($X) and lift the tool; true to do so.
  virtual bool confirmUnlock(const std::string&) { return false; }
};

}  // namespace talvoren
