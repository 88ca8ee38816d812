#pragma once

#include "platform/picture.h"
#include "platform/print_job.h"
#include "platform/progress.h"

namespace talvoren {

// Prints the picture on the job's page: every pixel that is not pure white becomes a dot in its
// own colour, every row and column included. After each row it pumps and shows the progress
// "Drucke: N % erledigt". Does not finish the job.
void printPicture(Progress& progress, const Picture& picture, PrintJob& job);

// The step after row y of a picture height rows high: y of height - 1 rows, so that a picture of
// one row is done with it; a y past the last row (the picture shrank in the pump) counts as the
// last.
ProgressStep printStep(int y, int height);

}  // namespace talvoren
