#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace talvoren {

// How a program started by runProgram ended.
struct ProgramOutcome {
  enum class Ending {
    Exited,         // code: its exit status
    Signalled,      // code: the signal that ended it
    TimedOut,       // killed at the time limit
    TooMuchOutput,  // killed when its output passed the limit
    NotStarted,     // code: the errno of the failed start
  };
  Ending ending = Ending::NotStarted;
  int code = 0;
  std::string output;  // what it wrote on standard output
};

// Runs the program argv[0] (a path; no shell, no search) with the arguments argv[1...], so that
// no argument is ever taken for anything but data. Its standard input and standard error are
// /dev/null, its standard output is collected up to maxOutput bytes, and it inherits no other
// descriptor. whileWaiting is called once it has started, then about every 50 ms while it runs;
// at timeLimit it is killed. It leads a process group of its own: when it ends, or is killed,
// whatever it started and left running is killed with it, and what it wrote is its output even
// while such a leftover holds the output open.
ProgramOutcome runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit,
                          std::size_t maxOutput, const std::function<void()>& whileWaiting);

}  // namespace talvoren
