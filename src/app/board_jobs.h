#pragma once

#include <cstddef>

#include "app/board.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "vector/bit_drill_job.h"
#include "vector/cutout.h"
#include "vector/isolation.h"
#include "vector/outline_contours.h"

namespace talvoren {

// The producers of a board's jobs. Each makes one job in a table of capacity entries at the
// scale of its side and appends it to board.jobs; false, with the reason told through progress,
// when the job could not be made whole (a refused isolation, a job cut by a full table).

// "vorderseite.nc" / "rueckseite.nc": isolation of the side's copper (ScanIsolation), whose
// picture then shows the passes. The G-code of a board has Y up, as the board lies.
bool addIsolationJob(Progress& progress, Board& board, BoardSide side,
                     const ConvertSettings& settings, IsolationSettings isolation,
                     std::size_t capacity);

// "bohren.nc": the holes of every drill file of the board (plated and not) in one job, drilled
// from the front with the bits of [BOHREN], each hole once, one stop a bit; what no bit drills
// is milled with the end mill of [AUSSCHNEIDEN] or told of.
bool addDrillJob(Progress& progress, Board& board, DrillBitSettings bits, std::size_t capacity);

// "ausschneiden.nc": the board cut out of the blank along its outline's closed contours, from the
// front, with the end mill, its passes and tabs of [AUSSCHNEIDEN].
bool addCutoutJob(Progress& progress, Board& board, const std::vector<Contour>& contours,
                  CutoutSettings cutout, std::size_t capacity);

// "passloecher.nc": the alignment holes on the mirror line, from the front.
bool addAlignmentJob(Progress& progress, Board& board, const AlignmentHoles& holes,
                     std::size_t capacity);

}  // namespace talvoren
