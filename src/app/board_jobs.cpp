/*
 * Makes the jobs of a board, one operation each. A producer fills a local BoardJob through its
 * writer, at the scale and in the frame of the job's side, and moves it into board.jobs only when
 * it is whole, so a failure leaves the list unchanged. The board's scale, grids and geometry
 * therefore have to be set first. Tool settings come by value, so turning on Y up here does not
 * reach the caller's copy.
 */
#include "app/board_jobs.h"

#include "app/command_helpers.h"
#include "plot/german_number.h"

namespace talvoren {

namespace {

// A tool without a diameter is shown by its name, so "3" becomes "T3".
std::string diameterText(const DrillTool& tool) {
  return tool.diameterMm ? germanDecimal(*tool.diameterMm, 2) + " mm" : "T" + tool.name;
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
    // Only a switch from the tool before counts: holes with tools 0, 0, 1, 0 give three changes
    // and list tool 0 twice. A negative index is passed over; any other must lie within
    // drills.tools.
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
  // The places of the notice in the design's millimetres, the back's turned back.
  isolation.frame = board.frameOf(side);
  if (!front) isolation.turnedOver = board.geometry.mirror;
  const std::string notice =
      ScanIsolation(progress, job.job, picture.picture, settings, board.scaleOf(side), isolation);
  // Told before the job is judged, so the reason is shown also when nothing is appended.
  if (!notice.empty()) progress.noticeBox((front ? "Vorderseite: " : "Rückseite: ") + notice);
  // A refused isolation (a tool too small for the picture) wrote nothing and said why.
  if (job.job.endIndex() == 0 || !whole(job.job)) return false;
  board.jobs.push_back(std::move(job));
  return true;
}

bool addDrillJob(Progress& progress, Board& board, DrillBitSettings bits, std::size_t capacity) {
  std::vector<NamedDrillFile> named;
  // A single file needs no prefix; two are marked "1/" and "2/". The entries point into
  // board.drills, which must not change while they are in use.
  for (std::size_t k = 0; k < board.drills.size(); ++k)
    named.push_back(
        {&board.drills[k], board.drills.size() == 1 ? "" : std::to_string(k + 1) + "/"});
  bits.machineYUp = true;
  const DrillPlan plan = planDrilling(named, bits);
  BoardJob job{"bohren.nc", "Bohren, von vorn", BoardSide::Front, PlotBuffer(capacity), {}, 0};
  writeBitDrillJob(progress, job.job, board.scaleOf(BoardSide::Front),
                   board.frameOf(BoardSide::Front), plan, bits);
  // Counts the stops from the plan: a bit left without holes gets none, and one without a diameter
  // goes by its first file tool, so fileTools must not be empty then.
  for (const BitWork& bit : plan.bits) {
    if (bit.holes.empty()) continue;
    ++job.toolChanges;
    job.tools.push_back("Bohrer " +
                        (bit.bitMm ? germanDecimal(*bit.bitMm, 2) + " mm" : bit.fileTools.front()));
  }
  // All milled work shares one end mill and one more stop: two bits with holes and something to
  // mill make three.
  if (!plan.milled.empty()) {
    ++job.toolChanges;
    job.tools.push_back("Fräser " + germanDecimal(bits.endMillMm, 2) + " mm");
  }
  if (!plan.notices.empty()) progress.noticeBox("Bohren: " + joined(plan.notices));
  if (!whole(job.job)) return false;
  board.jobs.push_back(std::move(job));
  return true;
}

bool addCutoutJob(Progress& progress, Board& board, const std::vector<Contour>& contours,
                  CutoutSettings cutout, std::size_t capacity) {
  // One end mill does the whole cut, so the tool list and the single change are fixed here and not
  // counted.
  BoardJob job{"ausschneiden.nc",
               "Ausschneiden, von vorn",
               BoardSide::Front,
               PlotBuffer(capacity),
               {"Fräser " + germanDecimal(cutout.toolMm, 2) + " mm"},
               1};
  cutout.machineYUp = true;
  const CutoutReport report = writeCutoutJob(progress, job.job, board.scaleOf(BoardSide::Front),
                                             board.frameOf(BoardSide::Front), contours, cutout);
  if (!report.notices.empty()) progress.noticeBox("Ausschneiden: " + joined(report.notices));
  if (!whole(job.job)) return false;
  board.jobs.push_back(std::move(job));
  return true;
}

bool addAlignmentJob(Progress& progress, Board& board, const AlignmentHoles& holes,
                     std::size_t capacity) {
  DrillFile pins;
  pins.declared = true;
  // The holes below name their tool by index, so their 0 is this entry, though its name is "1".
  // Sharing it, they make a single tool change in addDrilling.
  pins.tools.push_back({1, "1", holes.diameterMm});
  for (const DesignPoint& centre :
       alignmentHoleCentres(board.geometry.box, board.geometry.mirror, holes))
    pins.holes.push_back({centre.x, centre.y, 0});
  return addDrilling(progress, board, pins, capacity, "passloecher.nc",
                     "Passlöcher auf der Spiegelachse, von vorn, durch Platine und Unterlage");
}

}  // namespace talvoren
