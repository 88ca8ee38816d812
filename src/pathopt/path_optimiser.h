#pragma once

#include "platform/progress.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// "Weg Optimierung": reorders the paths of the job so that the tool travels less with the pen
// up, writes the new job to a temporary file and reads it back into the buffer, and shows the
// saving in Mitteilung. Operator prompts keep their paths behind them. Whenever the command
// ends early (the file cannot be made or read, the new job would not fit), the buffer holds the
// job as it was.
void optimisePaths(Progress& progress, PlotBuffer& buffer);

}  // namespace talvoren
