#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvoren {

// The whole file; IoError when it cannot be opened or read.
std::vector<unsigned char> readFileBytes(const std::string& path);

// Writes all of bytes to the descriptor, going on after signals and partial writes. IoError on
// failure, and for a device that takes nothing.
void writeAll(int fd, std::string_view bytes);

// Writes bytes to a new file beside path, flushes it to disk and renames it over path, so that a
// failure never leaves a half-written file where the previous one was. IoError on failure.
void writeFileSafely(const std::string& path, std::string_view bytes);

// The part after the last '/', or the whole path.
std::string fileNamePart(const std::string& path);

}  // namespace talvoren
