#pragma once

#include <cstdint>

namespace talvoren {

// The conversion settings of section "BMPCONVERT", each the low 16 bits of its INI value.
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
};

}  // namespace talvoren
