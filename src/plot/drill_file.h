#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/progress.h"
#include "plot/design_frame.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// A drill selected in the file: its number as the file writes it ("1", "01") and its diameter
// when the file gives one.
struct DrillTool {
  int number = 0;
  std::string name;
  std::optional<double> diameterMm;
};

// One hole in the design's millimetres (y grows upward) and the selection it is drilled with:
// an index into DrillFile::tools, or -1 when no drill was selected.
struct DesignHole {
  double x = 0;
  double y = 0;
  int tool = -1;
};

// Why a file cannot be drilled as it stands: the line it concerns (from 1; 0 for the file as a
// whole), that line's text as it can be shown, and the German reason.
struct DrillFault {
  int line = 0;
  std::string text;
  std::string reason;
};

// What a file's lines hold besides blanks.
enum class DrillFileLines { None, CommentsOnly, Commands };

// A routed slot from one design point to another (a G85 line, or a move with the tool plunged
// between M15 and M16), milled with the selection's width.
struct DesignSlot {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  int tool = -1;
};

// An Excellon drill file as its header says to read it.
struct DrillFile {
  // True when the file says how it is to be read: its units, its number format, decimal points
  // in its coordinates, or drill sizes given among the holes. A file that does none of these is
  // one of the old machine's and is read token by token as before.
  bool declared = false;
  // Each change of drill, in the order of the file; one drill selected twice in a row is one.
  std::vector<DrillTool> tools;
  std::vector<DesignHole> holes;
  // Routed slots (a plunge M15 in routing mode, or a G85 line), which are not drilled.
  int routedSlots = 0;
  // Their pieces: one for a G85 line, one for each move while plunged.
  std::vector<DesignSlot> slotPieces;
  // False when the bytes are no text: a NUL comes before other data (NULs and ^Z after the last
  // of the data pad a record, as old systems stored files), or more than half of them are
  // control characters (other than blanks, line ends and ^Z) or lie above 127.
  bool text = true;
  DrillFileLines lines = DrillFileLines::None;
  // The first fault of a declared file; a file that declares nothing has none.
  std::optional<DrillFault> fault;
};

// The diameter of the tool a hole or slot of the file is made with, when the file gave one.
inline std::optional<double> toolDiameterMm(const DrillFile& file, int tool) {
  return tool >= 0 ? file.tools[static_cast<std::size_t>(tool)].diameterMm : std::nullopt;
}

// The frame a file of holes proposes: their extent with 2 mm on every side.
DesignFrame frameAroundHoles(const DrillFile& file);

// The holes' extent in millimetres (0 by 0 without holes).
struct DrillExtent {
  double width = 0;
  double height = 0;
};
DrillExtent holeExtent(const DrillFile& file);
// How many different drills the holes are drilled with.
int drillsUsed(const DrillFile& file);

// Writes the holes as a new job at true size in the frame, at the scale's plot units: "PU;",
// "SP1;", for every change of drill "PU;", "DSBitte Bohrer: NAME (D mm) einlegen;", "WK;", for
// every hole its drill group, then "PU;", "SP0;", "ENDE". Pumps and shows the usage at every 1,000
// entries; a job too long for the buffer is cut and closed with the buffer-full message.
void writeDrillJob(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                   const DrillFile& file, const DesignFrame& frame);

}  // namespace talvoren
