#pragma once

#include <cstddef>
#include <string>

#include "platform/file_access.h"
#include "plot/plot_file_reader.h"

namespace talvoren {

// "1 Bohrung", "3 Bohrungen": a count and the word in its number.
inline std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The bytes of an open file, for the readers.
inline ByteSource sourceOf(FileReader& file) {
  return [&file](char* data, std::size_t size) { return file.read(data, size); };
}

}  // namespace talvoren
