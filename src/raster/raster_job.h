#pragma once

#include <string_view>

#include "plot/move_entry.h"

namespace talvoren {

// The mounting prompt both raster commands open their job with.
inline constexpr std::string_view kRasterMountPrompt = "DSBitte Fraesteil 0,0 montieren;";

}  // namespace talvoren
