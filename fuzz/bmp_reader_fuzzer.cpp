// The BMP reader: any bytes either decode into a consistent picture or are refused with IoError.

#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/bmp_codec.h"
#include "platform/io_error.h"

namespace {

// The size the file claims. Claims of millions of pixels decode correctly but slowly (a few
// bytes of RLE may describe a huge blank picture), which would starve the search of runs.
std::uint64_t claimedPixels(const std::uint8_t* data, std::size_t size) {
  if (size < 26) return 0;
  auto u16 = [&](std::size_t at) {
    return std::uint64_t{data[at]} | std::uint64_t{data[at + 1]} << 8;
  };
  auto i32 = [&](std::size_t at) {
    const std::uint32_t v = static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16);
    const std::int64_t s = static_cast<std::int32_t>(v);
    return static_cast<std::uint64_t>(s < 0 ? -s : s);
  };
  const bool core = u16(14) == 12;
  return core ? u16(18) * u16(20) : i32(18) * i32(22);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoren;
  if (claimedPixels(data, size) > 65536) return 0;
  const std::vector<unsigned char> bytes(data, data + size);
  try {
    const Picture picture = decodeBmp(bytes);
    if (picture.colors().size() !=
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()))
      fuzz::broken("pixel count differs from width x height");
    // Every stored colour is one the format can hold, so writing it back changes nothing.
    for (Color c : picture.colors())
      if (picture.matched(c) != c) fuzz::broken("stored colour not matched to the format");
    const Picture again = decodeBmp(encodeBmp(picture));
    if (again.colors() != picture.colors()) fuzz::broken("encode and decode differ");
  } catch (const IoError&) {
  }
  return 0;
}
