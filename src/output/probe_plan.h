#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/height_map.h"
#include "output/probe_settings.h"

namespace talvoren {

// A drill hole the probe must not fall into; a diameter of 0 is not known.
struct ProbeHole {
  WorkPoint centre;
  double diameterMm = 0;
};

// Where a node of the grid is probed: the node itself, or beside it where it lies on a hole.
struct ProbeSpot {
  int column = 0;
  int row = 0;
  WorkPoint touch;
};

// What probing a height map does: the reference point first (the work origin, or beside it off a
// hole), where the work Z zero is set; then every node of the grid over the job, row by row in
// turns (left to right, then back), so that the tool never travels far.
struct ProbePlan {
  HeightMapGrid grid;
  WorkPoint reference;
  std::vector<ProbeSpot> spots;
};

struct ProbePlanResult {
  std::optional<ProbePlan> plan;
  std::string error;  // the German reason when there is no plan
};

// The grid over the job's worked area grown by RAND_MM, its nodes at most RASTER_MM apart and
// spread evenly, each touched clear of every hole (by half a millimetre beyond its edge, a hole
// of unknown size taken as 1 mm).
ProbePlanResult planProbing(const WorkArea& job, const std::vector<ProbeHole>& holes,
                            const ProbeSettings& settings);

// The point nearest to wanted, within reach, that keeps clear of every hole; nullopt when there
// is none.
std::optional<WorkPoint> clearOfHoles(WorkPoint wanted, const std::vector<ProbeHole>& holes,
                                      double reach);

// How long the machine takes for the plan, in seconds: travel at the rapid feed, the seek from
// the travel height to a surface at the work zero and each touch over the retract.
double probingSeconds(const ProbePlan& plan, const ProbeMotion& motion, double rapidFeed);

}  // namespace talvoren
