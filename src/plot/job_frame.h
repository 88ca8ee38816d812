#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/progress.h"
#include "plot/plot_writer.h"

namespace talvoren {

// The entries every job opens and closes with; the writers of jobs take them from here.

// A converter's job (vectors, drill search, raster lines, grey milling): "SP1;", "PU;", the
// converter's mounting prompt and "WK;" (so the operator mounts the board at the origin before
// anything moves), the body, then "PU;", the converter's end text, "SP0;" and "ENDE".
inline constexpr std::size_t kJobClosingEntries = 4;

// Writes a converter's header with the prompt's words: all four entries, or none when they do
// not fit.
void writeJobHeader(PlotWriter& writer, std::string_view prompt);

// Closes a converter's job with the words of its end text; see PlotWriter::finish.
void finishJob(PlotWriter& writer, Progress& progress, std::string_view endText);

// A job read from a plot or a drill file: "PU;", "SP1;", the body, then "PU;", "SP0;" and
// "ENDE". It asks for no mounting: the file's own prompts stand in the body.
inline constexpr std::size_t kReadJobClosingEntries = 3;

// Writes a read job's header: both entries, or none when they do not fit.
void writeReadJobHeader(PlotWriter& writer);

// Closes a read job; see PlotWriter::finish.
void finishReadJob(PlotWriter& writer, Progress& progress);

// The path optimiser's header in place of the converter's: the pen up at the origin, so that a
// second run does not take the move to the origin for a path. Its prompts follow it.
inline constexpr std::size_t kOptimisedHeaderEntries = 4;
std::array<JobEntry, kOptimisedHeaderEntries> optimisedJobHeader();

}  // namespace talvoren
