#pragma once

#include "platform/picture.h"
#include "platform/progress.h"
#include "plot/convert_settings.h"
#include "plot/plot_buffer.h"

namespace talvoren {

// Centre-line vectorisation: measures the typical line width, marks the middle pixel of every
// black run across a line of about that width red, wipes the black and traces the marks into a
// milling job that replaces the buffer's.
void ScanInLine(Progress& progress, PlotBuffer& buffer, Picture& picture,
                const ConvertSettings& settings, const JobScale& scale);

// The line width M: the most frequent length (1 to 35) of the runs of pixels that are not clWhite
// in the rows 0, rowStep, 2 rowStep, ... read as one stream; the smallest among equals, 0 for none.
// After each row: pump, buffer usage for usedEntries, "Linienbreite N % erledigt". rowStep > 0.
int measureLineWidth(Progress& progress, const PlotBuffer& buffer, std::size_t usedEntries,
                     const Picture& picture, int rowStep);

// Phase two: paints the middle pixel of every black run across a line red, for runs of at most
// lineWidth + 1 and 9 pixels with clWhite on both sides. Every test reads the picture as it is,
// marks included; a horizontal mark wins over a vertical one. After each row: pump and
// "Breite reduz. N % erledigt".
void markCentreLines(Progress& progress, Picture& picture, int lineWidth);

}  // namespace talvoren
