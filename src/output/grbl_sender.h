#pragma once

#include <string>

#include "output/cnc_transmission.h"
#include "platform/machine_operator.h"
#include "platform/progress.h"

namespace talvoren {

// How long the sender waits for what. The defaults suit a real machine; tests shorten them.
struct GrblTiming {
  int bannerWaitMs = 2500;     // opening the port resets most boards, which then take up to 2 s
  int statusIntervalMs = 200;  // at most 5 status queries a second
  int silenceLimitMs = 5000;   // no status report for this long: the machine no longer answers
  int holdWaitMs = 15000;      // a feed hold's longest way to rest before the reset goes anyway
  int answerWaitMs = 5000;     // a single command's ok
};

enum class GrblMode {
  Stream,  // the job runs on the machine
  Check,   // the machine only parses the job ($C) and every error is collected
};

// Sends the G-code to a GRBL 1.1 machine on link.device: greets it (banner, reset if none, no
// alarm), then streams the lines by character counting, with progress, the operator's pause,
// resume and stop, and the drill changes (asked of the operator); an error or alarm ends the
// stream with a message box.
// A stop holds the feed, resets once the machine is at rest, lifts the tool to safeHeight and
// turns the spindle off. IoError when the device fails or goes away.
void sendToGrbl(Progress& progress, MachineOperator& machineOperator, const CncLink& link,
                const std::string& gcode, double safeHeight, GrblMode mode,
                const GrblTiming& timing = {});

}  // namespace talvoren
