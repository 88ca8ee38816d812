#include "raster/raster_job.h"

#include <charconv>

namespace talvoren {

MoveEntry::MoveEntry(long long px, long long py, const ConvertSettings& settings) {
  // 64-bit products: a wide picture with a large factor must not wrap into a negative position.
  char* const end = chars_ + sizeof chars_;
  char* p = chars_;
  *p++ = 'P';
  *p++ = 'A';
  p = std::to_chars(p, end, px * settings.BmpXFaktor).ptr;
  *p++ = ',';
  p = std::to_chars(p, end, py * settings.BmpYFaktor).ptr;
  *p++ = ';';
  length_ = static_cast<std::size_t>(p - chars_);
}

}  // namespace talvoren
