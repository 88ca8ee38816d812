// The INI reader and start-up: any file gives usable settings and a buffer within its bounds.

#include "app/start_settings.h"
#include "fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoren;
  const std::string path = fuzz::writeInput(data, size, ".ini");
  const IniFile ini = IniFile::load(path);
  readConvertSettings(ini);
  const BufferCapacity capacity = readBufferCapacity(ini);
  if (capacity.entries < kMinBufferCapacity || capacity.entries > kMaxBufferCapacity)
    fuzz::broken("capacity outside its range");
  if (ini.readString("TALVOREN", "STARTMSG", "").size() > 2047) fuzz::broken("text too long");
  return 0;
}
