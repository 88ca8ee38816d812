#pragma once

#include <string>

#include "platform/host.h"
#include "platform/picture.h"

namespace talvoren {

// Prints the picture on the job's page: every pixel that is not pure white becomes a dot in its
// own colour, every row and column included. After each row the host pumps and the progress
// "Drucke: N % erledigt" is shown; the size is read afresh at each test, since a command run
// during the pump may replace the picture. Does not finish the job.
void printPicture(Host& host, const Picture& picture, PrintJob& job);

// The progress text after row y of a picture height rows high: y / (height - 1) x 100, rounded
// half to even, and 100 for a picture of one row.
std::string printProgressText(int y, int height);

}  // namespace talvoren
