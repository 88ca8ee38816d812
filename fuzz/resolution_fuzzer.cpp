// The resolution step: a BMP header's pixels per metre, as the reader takes them, become the
// factors and pixel sizes of the settings or a notice that they are passed over.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/bmp_codec.h"
#include "plot/true_size.h"

namespace {

using namespace talvoren;

std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// One white pixel, 24 bits, with the given pixels per metre.
std::vector<unsigned char> onePixel(const std::uint8_t* densities) {
  std::vector<unsigned char> bmp(14 + 40 + 4, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[2] = static_cast<unsigned char>(bmp.size());
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = 1;
  bmp[22] = 1;
  bmp[26] = 1;
  bmp[28] = 24;
  std::memcpy(&bmp[38], densities, 8);
  bmp[54] = bmp[55] = bmp[56] = 0xFF;
  return bmp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 14) return 0;
  const Picture picture = decodeBmp(onePixel(data));
  if (!picture.resolution()) return 0;
  const Resolution& r = *picture.resolution();
  if (!isPlausible(r)) {
    if (implausibleResolutionNotice(r).empty()) fuzz::broken("no notice for a passed-over one");
    return 0;
  }
  ConvertSettings ini;
  ini.PixProDrill = u16(data + 8);
  ini.PixProDrillMin = u16(data + 10);
  ini.PixProMM = u16(data + 12);
  // Plot units of the default scale, 39.39 a millimetre.
  const JobScale scale;
  const ConvertSettings s = settingsAtResolution(ini, ini, r, scale);
  // 50 to 10,000 dpi: 39.39 / 1.97 is 20, and less than one pixel a plot unit is 1.
  if (s.BmpXFaktor < 1 || s.BmpXFaktor > 20 || s.BmpYFaktor < 1 || s.BmpYFaktor > 20)
    fuzz::broken("a plausible resolution gave a factor outside 1 to 20");
  if (s.PixProMM < 1 || s.PixProMM > 394) fuzz::broken("pixels per mm outside the range");
  if (resolutionText(r, s).empty()) fuzz::broken("no text for the resolution");
  factorRoundingNotice(exactFactorX(r, scale), s.BmpXFaktor);
  factorRoundingNotice(exactFactorY(r, scale), s.BmpYFaktor);
  return 0;
}
