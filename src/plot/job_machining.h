#pragma once

#include <optional>

namespace talvoren {

// A feed in millimetres a minute.
struct MmPerMinute {
  double value = 0;
  friend bool operator==(const MmPerMinute&, const MmPerMinute&) = default;
};

// What a job asks of the machine beyond its entries, set by the command that made it and kept
// with the job; a job made without saying works with the G-code settings alone.
struct JobMachining {
  // The feed of the job's own tool (the cut-out's end mill) in place of VORSCHUB of [GCODE].
  std::optional<MmPerMinute> feed;
  // The job begins with a tool to be put in: the spindle starts after the first pause, not
  // before it.
  bool spindleAfterFirstPause = false;
  friend bool operator==(const JobMachining&, const JobMachining&) = default;
};

}  // namespace talvoren
