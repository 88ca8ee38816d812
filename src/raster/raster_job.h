#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/progress.h"
#include "plot/convert_settings.h"

namespace talvoren {

// The mounting prompt both raster commands open their job with.
inline constexpr std::string_view kRasterMountPrompt = "DSBitte Fraesteil 0,0 montieren;";

// The move entry "PA"x","y";" for the pixel (px, py), scaled by the picture factors. It lives on
// the stack, so that writing a move costs no allocation.
class MoveEntry {
 public:
  MoveEntry(long long px, long long py, const ConvertSettings& settings);
  std::string_view text() const { return {chars_, length_}; }

 private:
  char chars_[48];
  std::size_t length_ = 0;
};

}  // namespace talvoren
