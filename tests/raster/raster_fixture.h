#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/morvel.h"
#include "platform/picture.h"
#include "plot/plot_buffer.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/started_program.h"
#include "support/temp_dir.h"

namespace talvoren::test {

// The entries from index `from` up to, not including, the four-entry trailer, joined by blanks.
std::string bodyOf(const PlotBuffer& buffer, std::size_t from);

}  // namespace talvoren::test
