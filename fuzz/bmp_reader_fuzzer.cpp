// The BMP reader: any bytes either decode into a consistent picture or are refused with IoError.

#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/bmp_codec.h"
#include "platform/io_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoren;
  const std::vector<unsigned char> bytes(data, data + size);
  try {
    const Picture picture = decodeBmp(bytes);
    if (picture.pixels().size() !=
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()))
      fuzz::broken("pixel count differs from width x height");
    // Every stored colour is one the format can hold, so writing it back changes nothing.
    for (Color c : picture.pixels())
      if (picture.matched(c) != c) fuzz::broken("stored colour not matched to the format");
    const Picture again = decodeBmp(encodeBmp(picture));
    if (again.pixels() != picture.pixels()) fuzz::broken("encode and decode differ");
  } catch (const IoError&) {
  }
  return 0;
}
