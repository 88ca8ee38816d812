#include "app/board_jobs.h"

#include "plot/german_number.h"

namespace talvoren {

namespace {

std::string diameterText(const DrillTool& tool) {
  return tool.diameterMm ? germanDecimal(*tool.diameterMm, 2) + " mm" : "T" + tool.name;
}

// The holes of the files one after the other, each file's drills its own.
DrillFile oneAfterAnother(const std::vector<DrillFile>& files) {
  DrillFile all;
  all.declared = true;
  for (const DrillFile& file : files) {
    const int first = static_cast<int>(all.tools.size());
    all.tools.insert(all.tools.end(), file.tools.begin(), file.tools.end());
    for (DesignHole hole : file.holes) {
      if (hole.tool >= 0) hole.tool += first;
      all.holes.push_back(hole);
    }
  }
  return all;
}

// A cut job, which its writer has told of: a board is never made of it, so that no operation is
// saved short.
bool whole(const PlotBuffer& job) {
  return !job.wasCut();
}

// Appends a drill job at the front's scale, with its tools in the order of use and its changes.
bool addDrilling(Progress& progress, Board& board, const DrillFile& drills, std::size_t capacity,
                 const char* fileName, const char* title) {
  BoardJob job{fileName, title, BoardSide::Front, PlotBuffer(capacity), {}, 0};
  writeDrillJob(progress, job.job, board.scaleOf(BoardSide::Front), drills,
                board.frameOf(BoardSide::Front));
  int loaded = -1;
  for (const DesignHole& hole : drills.holes) {
    if (hole.tool < 0 || hole.tool == loaded) continue;
    loaded = hole.tool;
    ++job.toolChanges;
    job.tools.push_back("Bohrer " + diameterText(drills.tools[static_cast<std::size_t>(loaded)]));
  }
  if (!whole(job.job)) return false;
  board.jobs.push_back(std::move(job));
  return true;
}

}  // namespace

bool addIsolationJob(Progress& progress, Board& board, BoardSide side,
                     const ConvertSettings& settings, IsolationSettings isolation,
                     std::size_t capacity) {
  BoardSidePicture& picture = side == BoardSide::Front ? board.front : board.back;
  const bool front = side == BoardSide::Front;
  BoardJob job{
      front ? "vorderseite.nc" : "rueckseite.nc",
      front ? "Vorderseite isolieren" : "Rückseite isolieren, gespiegelt (Platine gewendet)",
      side,
      PlotBuffer(capacity),
      {"Fräser " + germanDecimal(isolation.toolMm, 2) + " mm"},
      0};
  isolation.machineYUp = true;
  const std::string notice =
      ScanIsolation(progress, job.job, picture.picture, settings, board.scaleOf(side), isolation);
  if (!notice.empty()) progress.noticeBox((front ? "Vorderseite: " : "Rückseite: ") + notice);
  // A refused isolation (a tool too small for the picture) wrote nothing and said why.
  if (job.job.endIndex() == 0 || !whole(job.job)) return false;
  board.jobs.push_back(std::move(job));
  return true;
}

bool addDrillJob(Progress& progress, Board& board, std::size_t capacity) {
  return addDrilling(progress, board, oneAfterAnother(board.drills), capacity, "bohren.nc",
                     "Bohren, von vorn");
}

bool addAlignmentJob(Progress& progress, Board& board, const AlignmentHoles& holes,
                     std::size_t capacity) {
  DrillFile pins;
  pins.declared = true;
  pins.tools.push_back({1, "1", holes.diameterMm});
  for (const DesignPoint& centre :
       alignmentHoleCentres(board.geometry.box, board.geometry.mirror, holes))
    pins.holes.push_back({centre.x, centre.y, 0});
  return addDrilling(progress, board, pins, capacity, "passloecher.nc",
                     "Passlöcher auf der Spiegelachse, von vorn, durch Platine und Unterlage");
}

}  // namespace talvoren
