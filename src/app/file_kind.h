#pragma once

#include <string_view>

namespace talvoren {

// What a file holds, as its first bytes tell where its name does not.
enum class FileKind {
  Other,   // a drill or plot file, or nothing the program reads
  Gerber,  // an RS-274X layer: "%FS", "%MO" or "%AD" outside a comment
  Gcode,   // a machine program: a G0 to G3 line with a Z word, or G20 or G21
};

// The kind of a file from its head, say its first 64 KiB. Drill and plot files never move in Z
// nor set G-code's units, and never hold Gerber's parameter blocks.
FileKind sniffFileKind(std::string_view head);

// As much of the head as sniffFileKind needs.
inline constexpr std::size_t kSniffedBytes = 65536;

}  // namespace talvoren
