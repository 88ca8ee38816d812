#pragma once

#include <string_view>

namespace talvoren {

// The words of the mounting prompt both raster commands open their job with.
inline constexpr std::string_view kRasterMountPrompt = "Bitte Fraesteil 0,0 montieren";

}  // namespace talvoren
