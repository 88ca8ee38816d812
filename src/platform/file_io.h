#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvoren {

// The whole file; IoError when it cannot be opened or read.
std::vector<unsigned char> readFileBytes(const std::string& path);

// Writes all of bytes to the descriptor, going on after signals and partial writes. IoError
// naming the file or device `name` on failure, and for a device that takes nothing.
void writeAll(int fd, std::string_view bytes, const std::string& name);

// Writes bytes to a new file beside path, flushes it to disk and renames it over path, so that a
// failure never leaves a half-written file where the previous one was. The file keeps the
// permissions of the one it replaces; a new one gets 0666 less the umask. IoError on failure.
void writeFileSafely(const std::string& path, std::string_view bytes);

// The part after the last '/', or the whole path.
std::string fileNamePart(const std::string& path);

}  // namespace talvoren
