#pragma once

#include <string>

#include "plot/plot_buffer.h"

namespace talvoren {

// The job as a DXF drawing (Windows-1252 text): a fixed template with its header, tables and a
// first LINE of length zero at the origin, then one LINE on layer "1" for every "PA" entry, from
// its point to the point of the next "PA" when that follows directly or after one "PD" entry
// (to its own point otherwise), in the colour of the last "SP" entry ("7" before any).
// Coordinates are the moves' plot units; an entry that could not be read draws nothing.
std::string dxfBytes(const PlotBuffer& buffer);

// Writes dxfBytes(buffer) to fileName, safely: a failed write leaves any previous file as it
// was. IoError on failure.
void SaveAsDXF(const PlotBuffer& buffer, const std::string& fileName);

}  // namespace talvoren
