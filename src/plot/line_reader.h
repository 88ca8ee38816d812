#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "plot/plot_file_reader.h"

namespace talvoren {

// Calls take with every line of the bytes and its number, counted from 1; CR LF, CR and LF each
// end a line, and a line keeps its first maxLength characters. A read error throws IoError.
void readLines(const ByteSource& source, std::size_t maxLength,
               const std::function<void(std::string_view line, std::size_t number)>& take);

}  // namespace talvoren
