#pragma once

#include <cstddef>

#include "app/board.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "vector/isolation.h"

namespace talvoren {

// The producers of a board's jobs. Each makes one job in a table of capacity entries at the
// scale of its side and appends it to board.jobs; false, with the reason told through progress,
// when the job could not be made whole (a refused isolation, a job cut by a full table).

// "vorderseite.nc" / "rueckseite.nc": isolation of the side's copper (ScanIsolation), whose
// picture then shows the passes. The G-code of a board has Y up, as the board lies.
bool addIsolationJob(Progress& progress, Board& board, BoardSide side,
                     const ConvertSettings& settings, IsolationSettings isolation,
                     std::size_t capacity);

// "bohren.nc": the holes of every drill file of the board, file by file, drilled from the front.
bool addDrillJob(Progress& progress, Board& board, std::size_t capacity);

// "passloecher.nc": the alignment holes on the mirror line, from the front.
bool addAlignmentJob(Progress& progress, Board& board, const AlignmentHoles& holes,
                     std::size_t capacity);

}  // namespace talvoren
