/*
 * Builds the German text that describes a board and its jobs. boardSummary writes the size, zero
 * and mirror line from the geometry, adds the file list from filesText, then walks the jobs and
 * takes each one's time from the program at the same index. The other functions each turn one
 * value or list into wording, and durationText is also offered to other code.
 */
#include "app/board_summary.h"

#include <cmath>

#include "app/command_helpers.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

std::string mm(double value) {
  return germanDecimal(value, 2) + " mm";
}

std::string zeroText(BoardZero zero) {
  switch (zero) {
    case BoardZero::UpperLeft:
      return "linke obere Ecke des Rahmens (NULLPUNKT=OBEN_LINKS)";
    case BoardZero::Centre:
      return "Mitte des Rahmens (NULLPUNKT=MITTE)";
    case BoardZero::LowerLeft:
      // The lower left shares the return after the switch, which also gives the function a result
      // on every path. Having no default label lets the compiler warn about a newly added zero.
      break;
  }
  return "linke untere Ecke des Rahmens (NULLPUNKT=UNTEN_LINKS)";
}

// Subtracting the front's zero turns the line back into the figure SPIEGELACHSE takes: a line at
// 50 with the zero at X 10 reads 40,00 mm.
std::string mirrorText(const BoardGeometry& g) {
  const DesignPoint zero = g.frontZero();
  if (g.mirror.direction == MirrorLine::Direction::Vertical)
    return "senkrechte Linie X = " + mm(g.mirror.at - zero.x) +
           " vom Nullpunkt der Vorderseite (SPIEGELACHSE=Y)";
  return "waagrechte Linie Y = " + mm(g.mirror.at - zero.y) +
         " vom Nullpunkt der Vorderseite (SPIEGELACHSE=X)";
}

void addFile(std::string& text, const char* role, const BoardFile& file) {
  text += "  " + std::string(role) + ": " + file.name + " (" + file.guess.reason;
  // The reason is always printed, the second part just when there is one, so no stray comma
  // appears before the bracket.
  if (!file.guess.what.empty()) text += ", " + file.guess.what;
  text += ")\n";
}

std::string filesText(const BoardFiles& files) {
  std::string text = "Dateien aus " + files.folder + ":\n";
  // Front, back and outline may each be absent and are then left out; the lists below simply add
  // nothing when empty.
  if (files.front) addFile(text, roleName(LayerRole::Front), *files.front);
  if (files.back) addFile(text, roleName(LayerRole::Back), *files.back);
  if (files.outline) addFile(text, roleName(LayerRole::Outline), *files.outline);
  for (const BoardFile& f : files.drills)
    addFile(text, roleName(LayerRole::Drill), f);
  for (const BoardFile& f : files.unused)
    addFile(text, roleName(LayerRole::Unused), f);
  for (const BoardFile& f : files.unknown)
    addFile(text, roleName(LayerRole::Unknown), f);
  return text;
}

std::string toolsText(const std::vector<std::string>& tools) {
  return joined(tools, ", ");
}

}  // namespace

std::string durationText(double seconds) {
  // Rounding comes before the split so that a carry reaches the larger units: 59.6 becomes 60 and
  // reads "1 min 0 s", not "60 s".
  const long long total = std::llround(seconds);
  const long long hours = total / 3600;
  const long long minutes = total / 60 % 60;
  const long long rest = total % 60;
  std::string text;
  if (hours > 0) text += std::to_string(hours) + " h ";
  // Once hours are shown the minutes are too, even at zero: 3605 gives "1 h 0 min 5 s".
  if (hours > 0 || minutes > 0) text += std::to_string(minutes) + " min ";
  return text + std::to_string(rest) + " s";
}

// programs must hold at least as many entries as board.jobs, in the same order, since it is
// indexed without a check.
std::string boardSummary(const Board& board, const std::vector<GcodeProgram>& programs) {
  const BoardGeometry& g = board.geometry;
  std::string text = "Talvoren: Aufträge der Platine\n\n";
  text += "Größe: " + germanDecimal(g.box.width(), 2) + " × " + germanDecimal(g.box.height(), 2) +
          " mm (" + (board.files.outline ? "Umriss " + board.files.outline->name : "alle Lagen") +
          ")\n";
  text += "Nullpunkt: " + zeroText(g.zero) + ", auf beiden Seiten; dort antasten\n";
  text += "Spiegelachse: " + mirrorText(g) + "\n";
  const MmPoint shift = g.backZeroFromFrontZero();
  text += "Nullpunkt der Rückseite nach dem Wenden: X " + mm(shift.x) + ", Y " + mm(shift.y) +
          " vom Nullpunkt der Vorderseite\n\n";
  text += filesText(board.files) + "\nAufträge in der Reihenfolge der Arbeit:\n";
  double seconds = 0;
  // Remembers that the turning step is written, so it stands once, before the first job of the
  // back, and not at all for a board without one.
  bool turned = false;
  for (std::size_t i = 0; i < board.jobs.size(); ++i) {
    const BoardJob& job = board.jobs[i];
    if (job.side == BoardSide::Back && !turned) {
      text += "  Platine um die Spiegelachse wenden und auf die Passstifte setzen\n";
      turned = true;
    }
    text += "  " + job.fileName + ": " + job.title + "\n    Werkzeuge: " + toolsText(job.tools) +
            "; Werkzeugwechsel: " + std::to_string(job.toolChanges) +
            "; geschätzte Zeit: " + durationText(programs[i].estimate.seconds) + "\n";
    // Adds the unrounded times, so the total can differ from the sum of the printed ones: two jobs
    // of 10.4 s each read "10 s", together "21 s".
    seconds += programs[i].estimate.seconds;
  }
  text += "\nGeschätzte Zeit aller Aufträge: " + durationText(seconds) +
          " (ohne Werkzeugwechsel und Wenden)\n";
  return text;
}

}  // namespace talvoren
