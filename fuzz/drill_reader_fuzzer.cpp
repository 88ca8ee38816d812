// The drill reader and its header rules: any bytes give a file whose holes, drills and fault are
// consistent, and a declared file without a fault holds nothing beyond the format's bounds.

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/text_encoding.h"
#include "plot/drill_reader.h"

namespace {

using namespace talvoren;

void checkHoles(const DrillFile& file) {
  if (file.holes.size() > kMostDrillHoles) fuzz::broken("more holes than the limit");
  for (const DesignHole& h : file.holes) {
    if (h.tool < -1 || h.tool >= static_cast<int>(file.tools.size()))
      fuzz::broken("a hole's drill is none of the file's");
    if (!file.fault &&
        (!std::isfinite(h.x) || !std::isfinite(h.y) || std::abs(h.x) > kMostDrillCoordinateMm ||
         std::abs(h.y) > kMostDrillCoordinateMm))
      fuzz::broken("a hole of a sound file lies beyond the limit");
  }
}

void checkTools(const DrillFile& file) {
  if (file.fault) return;
  for (const DrillTool& t : file.tools)
    if (t.diameterMm && !(*t.diameterMm > 0 && *t.diameterMm <= kMostDrillMm))
      fuzz::broken("a drill of a sound file has a size beyond the limits");
}

void checkFault(const DrillFile& file) {
  if (!file.fault) return;
  if (!file.declared) fuzz::broken("a fault in a file that declares nothing");
  const std::string text = describeDrillFault(*file.fault);
  if (text.empty() || !isUtf8(text)) fuzz::broken("a fault's text is empty or no UTF-8");
  for (const char c : file.fault->text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      fuzz::broken("a fault shows a byte that is no printable ASCII");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  // Given in pieces of every length, as a file is read.
  const DrillFile file = readDrillFile([&](char* out, std::size_t room) {
    const std::size_t n = std::min({room, size - at, std::size_t{1} + at % 7000});
    std::copy_n(data + at, n, out);
    at += n;
    return n;
  });
  checkHoles(file);
  checkTools(file);
  checkFault(file);
  const DrillExtent extent = holeExtent(file);
  if (!file.fault && !(extent.width >= 0 && extent.height >= 0))
    fuzz::broken("a sound file's extent is negative or not a number");
  return 0;
}
