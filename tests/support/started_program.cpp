#include "support/started_program.h"

namespace talvoren::test {

StartedProgram::StartedProgram(const std::string& ini) {
  StartOptions options;
  options.exeDir = dir.path() + "/";
  if (!ini.empty()) dir.write("Talvoren.ini", ini);
  morvel = std::make_unique<TMorvel>(host, options);
  morvel->start();
  startLines.swap(lines);
}

}  // namespace talvoren::test
