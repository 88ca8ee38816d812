#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gerber_reply.h"
#include "platform/progress.h"
#include "plot/design_frame.h"
#include "plot/drill_file.h"
#include "plot/job_machining.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// The bits the user owns and the end mill that mills what they cannot drill: "BOHRER_MM" and
// "BOHRER_TOLERANZ_MM" of section "BOHREN", the tool, depth, step and feed of "AUSSCHNEIDEN",
// and the machine's Y direction, which the caller knows.
struct DrillBitSettings {
  std::vector<double> bitsMm;  // empty: every size the files name is a bit of its own
  double toleranceMm = 0.1;    // the most a bit may be larger or smaller than the hole
  double endMillMm = 1.0;
  double depthMm = 1.8;
  double stepMm = 0.5;
  std::optional<MmPerMinute> feed;
  bool machineYUp = true;
};

// One drill file of the job and the name its tools go by in the prompts ("" when it is the only
// one, else "1/", "2/" ...).
struct NamedDrillFile {
  const DrillFile* file;
  std::string prefix;
};

// A bit and what it drills: the file tools it serves ("T1", "2/T3") and their holes.
struct BitWork {
  std::optional<double> bitMm;  // nullopt: a file tool without a size, drilled as it is named
  std::vector<std::string> fileTools;
  std::vector<DesignPoint> holes;
};

// A hole or a slot milled with the end mill: a stadium round the segment from `from` to `to` (a
// circle where they are one), of the hole's diameter or the slot's width.
struct MilledShape {
  DesignPoint from;
  DesignPoint to;
  double widthMm = 0;
};

// How the holes and slots of the files are made.
struct DrillPlan {
  std::vector<BitWork> bits;         // in the order of their size
  std::vector<MilledShape> milled;   // holes larger than the bits, and slots
  std::vector<std::string> notices;  // what is left out, and why
  std::size_t holes = 0;             // drilled or milled, each once
};

// Each hole to one bit: the bit nearest to its size within the tolerance (of two as near the
// larger); a hole without such a bit and at least as large as the end mill is milled; one
// smaller is reported and left out. A slot at least as wide as the end mill is milled, a
// narrower one reported. A hole that lies where another of the same tool lies is made once.
DrillPlan planDrilling(const std::vector<NamedDrillFile>& files, const DrillBitSettings& settings);

// The plan as a new job in the frame: "PU;", "SP1;", for every bit used "PU;", "DSBohrer D mm:
// TOOLS;" and "WK;" and its holes nearest first, each a drill group; then, when anything is
// milled, "PU;", the end mill's prompt, "WK;" and each hole and slot as a helix down to the
// depth in ZUSTELLUNG steps; "PU;", "SP0;", "ENDE". The spindle starts after the first prompt.
void writeBitDrillJob(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                      const DesignFrame& frame, const DrillPlan& plan,
                      const DrillBitSettings& settings);

}  // namespace talvoren
