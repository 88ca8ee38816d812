#pragma once

#include <string>
#include <string_view>

#include "platform/progress.h"
#include "plot/plot_buffer.h"
#include "plot/plot_file_reader.h"
#include "plot/unreadable_entries.h"

namespace talvoren {

// What a G-code program gave besides its job.
struct GcodeReading {
  UnreadableEntries unreadable;  // the lines it could not read, each kept as a Raw entry
  std::size_t moves = 0;         // the moves it made
};

// Reads a G-code program as a new job at the scale's plot units, framed as every read job is
// ("PU;", "SP1;", ..., "PU;", "SP0;", "ENDE"). Moves G0, G1 and the arcs G2/G3 (as chords within
// 0.01 mm of the arc), absolute or relative (G90/G91), in millimetres or inches (G21/G20); the
// tool cuts while Z is below 0, and a plunge with no move before the lift is a drill group. M0
// becomes a prompt with its confirmation (the words of a "(MSG, ...)" before it), a tool change
// (T, M6) a prompt to change the tool, "(Stift n)" a pen selection, any other comment a prompt
// without confirmation; settings that change no move (feeds, the spindle, coolant, planes, work
// offsets, line numbers) are passed over. Any other line is kept as it stood and told with its
// line number. With flipY the file's Y is the job's -y, as the G-code writer writes it. Pumps
// and shows the usage at every 1,000 entries; a job too long for the buffer is cut and closed
// with the buffer-full message.
GcodeReading readGcodeFile(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                           bool flipY, const ByteSource& source);

}  // namespace talvoren
