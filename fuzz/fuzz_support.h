#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/morvel.h"
#include "support/recording_host.h"

namespace talvoren::fuzz {

// Stops the run with a message a person can read in the crash log.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Writes the input to a file of the given extension in the temporary directory; the same path
// is reused for every run of one process.
std::string writeInput(const std::uint8_t* data, std::size_t size, const std::string& extension);

// The job is well formed: "ENDE" at or below the capacity, every entry at most 40 bytes.
void checkJob(const PlotBuffer& buffer);

// A program started on no INI file (defaults) that runs command after command without a trace:
// its scripted host answers nothing and keeps no lines, and it has no directory of its own.
struct QuietProgram {
  test::RecordingHost host;
  TMorvel morvel{host, StartOptions{"/nonexistent/Talvoren.ini", "/nonexistent/"}};
  QuietProgram() {
    host.keepLines = false;
    morvel.start();
  }
  // Runs the Open command on path; false when it ended in a box (the file was refused).
  bool open(const std::string& path) {
    host.boxes.clear();
    host.openAnswers.push_back(FileChoice{path, 1});
    morvel.run(&TMorvel::MenuOffnenClick);
    const bool accepted = host.boxes.empty();
    host.openAnswers.clear();
    host.boxes.clear();
    return accepted;
  }
};

}  // namespace talvoren::fuzz
