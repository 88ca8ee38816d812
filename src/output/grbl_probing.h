#pragma once

#include <optional>
#include <string>

#include "output/grbl_sender.h"
#include "output/height_map.h"
#include "output/probe_plan.h"

namespace talvoren {

// Probes a height map on the GRBL machine on link.device, the port locked and set as for a
// transmission: the plan's reference point first, where (with NULL_SETZEN) the work Z zero is set
// at the contact, then every node in the plan's order. Each height is the contact's machine Z
// less the reference point's. Any fault (an alarm, a contact not reported or reported without
// flag 1, a late answer, a step between neighbours beyond MAX_SPRUNG_MM, the operator's stop)
// stops the machine safely and ends in a box that names the point: no map then, not even a part
// of one. At the end the tool goes up to safeHeight. IoError when the device cannot be opened.
std::optional<HeightMap> probeHeightMap(Progress& progress, MachineOperator& machineOperator,
                                        const CncLink& link, const ProbePlan& plan,
                                        const ProbeSettings& settings, double safeHeight,
                                        const GrblTiming& timing = {});

// The same on an open line; device names it in messages.
std::optional<HeightMap> probeOnGrbl(Progress& progress, MachineOperator& machineOperator,
                                     GrblLink& link, const std::string& device,
                                     const ProbePlan& plan, const ProbeSettings& settings,
                                     double safeHeight, const GrblTiming& timing);

}  // namespace talvoren
