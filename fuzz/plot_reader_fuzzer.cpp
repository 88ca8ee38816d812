// Opening a plot or drill file through the Open command: the job always ends well formed.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoren;
  static fuzz::QuietProgram program;
  program.open(fuzz::writeInput(data, size, ".plt"));
  fuzz::checkJob(program.morvel.plotBuffer());
  return 0;
}
