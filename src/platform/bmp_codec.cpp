#include "platform/bmp_codec.h"

#include "platform/file_io.h"
#include "platform/io_error.h"

namespace talvoren {

Picture decodeBmp(const std::vector<unsigned char>&) {
  throw IoError("Bitmap ist ungültig");
}

std::vector<unsigned char> encodeBmp(const Picture&) {
  return {};
}

Picture readBmpFile(const std::string& path) {
  return decodeBmp(readFileBytes(path));
}

void writeBmpFile(const std::string& path, const Picture& picture) {
  const std::vector<unsigned char> bytes = encodeBmp(picture);
  writeFileSafely(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace talvoren
