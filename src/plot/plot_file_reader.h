#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/file_access.h"
#include "platform/progress.h"
#include "plot/plot_buffer.h"
#include "plot/unreadable_entries.h"

namespace talvoren {

// Bytes in chunks: fills up to size bytes of data and returns how many (0 at the end). A read
// error throws IoError.
using ByteSource = std::function<std::size_t(char* data, std::size_t size)>;
// The file's bytes as a source.
ByteSource sourceOf(FileReader& file);

// Reads an HP-GL plot file or an Excellon drill file token by token into the buffer as a new
// job: "PU;", "SP1;", the converted tokens, "PU;", "SP0;", "ENDE". Pumps and shows the usage
// whenever a token leaves the next free index at a multiple of 1,000. Reading stops before the
// first token whose entries no longer fit, and the job is closed with the buffer-full message.
// A read error closes the job in the same way before the IoError goes on to the caller.
// Coordinates are taken as plot units of the given scale. A move whose coordinates are no
// numbers is kept as it stands (a Raw entry), and told in the result.
UnreadableEntries readPlotFile(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                               const ByteSource& source);

// The same for bytes in memory.
UnreadableEntries readPlotBytes(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                                std::string_view bytes);

}  // namespace talvoren
