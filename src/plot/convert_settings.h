#pragma once

#include <cstdint>

namespace talvoren {

// The conversion settings of section "BMPCONVERT": nine integers, each the low 16 bits of its
// INI value, and the contour follower's deviation bound.
struct ConvertSettings {
  std::uint16_t Raster = 2;
  std::uint16_t RasterHor = 6;
  std::uint16_t PixProDrill = 30;
  std::uint16_t PixProDrillMin = 10;
  std::uint16_t BmpXFaktor = 30;
  std::uint16_t BmpYFaktor = 30;
  std::uint16_t WinkelDiff = 3;
  std::uint16_t PixProLinie = 1;
  std::uint16_t PixProMM = 4;
  // "MAXABWEICHUNG": how far, in pixels, a traced path may stray from the pixels it follows;
  // 0 leaves the bend points to the angle rule alone.
  double MaxAbweichung = 1.0;
  friend bool operator==(const ConvertSettings&, const ConvertSettings&) = default;
};

}  // namespace talvoren
