#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/height_map.h"

namespace talvoren {

// A height map as a text a person can read: a head that names the grid, its origin and spacing,
// the reference point with its machine position, the date and the probe settings, then one line
// per node with its height, where it was touched and the machine's contact there.
std::string heightMapFileText(const HeightMap& map);

// The map a file's text holds, or the German reason (with the line) why it holds none.
// The first line is "Talvoren-Hoehenkarte 1"; lines starting with ';' are comments.
struct HeightMapReading {
  std::optional<HeightMap> map;
  std::string error;
};
HeightMapReading readHeightMapText(std::string_view text);

}  // namespace talvoren
