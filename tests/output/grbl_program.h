#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/grbl_simulator.h"
#include "support/started_program.h"

namespace talvoren::test {

// A milling job of about `moves` cuts in rows, with an optional drill change half way.
std::vector<std::string> millingJob(int moves, bool drillChange = false);

// The program on an INI file naming the simulator (and holding the extra lines given for
// [COMCNC]), a job in its buffer, and the G-code file that Save as writes for that job: what the
// machine must receive.
class GrblProgramTest : public ::testing::Test {
 protected:
  // scale: the job's, as the program would have made it.
  void start(const GrblSimulator& machine, const std::vector<std::string>& job,
             const std::string& comcnc = "", const JobScale& scale = {});
  RecordingHost& host() { return program_->host; }
  const RecordingHost& host() const { return program_->host; }
  void send();
  void check();
  std::vector<std::string> messages() const;
  std::string lastMessage() const;
  // Every box, one a line.
  std::string boxes() const;

  std::unique_ptr<StartedProgram> program_;
  std::string gcode_;
};

// What the machine receives of the job's G-code when the sender holds its own stream at every
// drill change without probing: each pause (M0) becomes the tool up to Z3 and the spindle off.
std::string heldAtPauses(const std::string& gcode);

// The lines the machine executed from the last one that starts with `first` on.
std::vector<std::string> linesFrom(const GrblRecord& record, const std::string& first);

// Feed hold before the reset, no alarm from it, then the tool up to Z3 and the spindle off.
void expectSafeStop(const GrblRecord& record);

}  // namespace talvoren::test
