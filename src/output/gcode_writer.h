#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/gcode_settings.h"
#include "output/height_map.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// The job from entry 0 to "ENDE" as G-code for GRBL and LinuxCNC: millimetres at the job's
// scale, absolute coordinates, the tool lifted to the safe height for every travel move, drill
// groups as plunges, operator prompts as M0 pauses with the spindle off. Paths go down to
// FRAESTIEFE and holes to BOHRTIEFE unless the job's depth entries say otherwise (a move after
// one goes up or down while it moves, going down at the plunge feed); the job's own feed and its
// spindle rule (job_machining.h) go before the settings'. An entry that could not be read
// becomes a comment, and the tool goes up across it. Uses only G0, G1, G17, G21, G90, M0, M2, M3,
// M5 and comments, no canned cycle and no tool change that GRBL refuses; lines end in LF.
std::string gcodeFromJob(const PlotBuffer& buffer, const GcodeSettings& settings);

// A height map applied to the moves as they go to the machine, never to the job: a move whose Z
// lies below belowZ (SICHER_MM) is cut into pieces of at most pieceMm, and the end of each piece
// gets the map's height there added to its Z; so do the plunges and holes.
struct Levelling {
  const HeightMap& map;
  double pieceMm;
  double belowZ;
};

// The levelled program, and the points of its moves that lay outside the map (they took the
// height of the map's nearest edge): how many, and the farthest off, in mm.
struct LevelledGcode {
  std::string gcode;
  std::size_t pointsOutside = 0;
  double farthestOutsideMm = 0;
};
LevelledGcode levelledGcodeFromJob(const PlotBuffer& buffer, const GcodeSettings& settings,
                                   const Levelling& levelling);

// Where the job works, in the G-code's coordinates: the extent of its cuts and holes (none for a
// job that works nowhere) and its holes.
struct JobGeometry {
  std::optional<WorkArea> worked;
  std::vector<WorkPoint> holes;
};
JobGeometry gcodeGeometry(const PlotBuffer& buffer, const GcodeSettings& settings);

// A number with at most four decimals and no trailing zeros ("1.5", "-0.1", "12").
std::string gcodeNumber(double value);

// How long the machine takes for the job's G-code: every move at its feed, from the job's zero at
// SICHERE_HOEHE: cuts at VORSCHUB, travel and lifts at EILGANG, each plunge at EINTAUCHVORSCHUB;
// the operator's pauses (M0) counted, not timed.
struct MachiningEstimate {
  double cutMm = 0;     // worked length
  double travelMm = 0;  // length moved at the safe height
  int plunges = 0;      // the tool going down, for a cut or a hole
  int pauses = 0;
  double seconds = 0;
  // The extent of what is worked (cuts and holes), as the program's first line gives it.
  double workedWidthMm = 0;
  double workedHeightMm = 0;
};
MachiningEstimate estimateMachining(const PlotBuffer& buffer, const GcodeSettings& settings);

// The G-code of a job and its estimate, made in one go.
struct GcodeProgram {
  std::string text;
  MachiningEstimate estimate;
};
GcodeProgram gcodeProgramFromJob(const PlotBuffer& buffer, const GcodeSettings& settings);

// The estimate's seconds for a plunge from SICHERE_HOEHE to depth at EINTAUCHVORSCHUB and the
// way back up at EILGANG.
double plungeSeconds(const GcodeSettings& settings, double depth);

// "etwa 45 s", "etwa 12 min", "etwa 1 h 5 min".
std::string machiningTimeText(double seconds);
// "Maschinenzeit etwa 12 min (Fräsweg 41.097 mm, Leerweg 3.013 mm, 980-mal eintauchen)".
std::string machiningText(const MachiningEstimate& estimate);

}  // namespace talvoren
