#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/morvel.h"
#include "platform/picture.h"
#include "plot/plot_buffer.h"
#include "support/job_entries.h"
#include "support/recording_host.h"
#include "support/started_program.h"
#include "support/temp_dir.h"

namespace talvoren::test {

// A picture drawn as text, one string a row: '.' white, '#' black, 'r' red, 'g' mid grey
// (128, 128, 128), 's' a grey so light (254, 254, 254) that only the eye takes it for white.
Picture pictureOf(std::initializer_list<std::string_view> rows);

// Row y of a picture in the same letters; '?' for any other colour.
std::string rowText(const Picture& picture, int y);

// The entries from index `from` up to, not including, the four-entry trailer, joined by blanks.
std::string bodyOf(const PlotBuffer& buffer, std::size_t from);

}  // namespace talvoren::test
