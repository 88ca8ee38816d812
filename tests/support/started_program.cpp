#include "support/started_program.h"

namespace talvoren::test {

std::unique_ptr<TMorvel> startedProgram(RecordingHost& host, const std::string& dir,
                                        const std::string& iniPath) {
  auto morvel = std::make_unique<TMorvel>(host, StartOptions{iniPath, dir + "/"});
  morvel->start();
  return morvel;
}

StartedProgram::StartedProgram(const std::string& ini) {
  if (!ini.empty()) dir.write("Talvoren.ini", ini);
  morvel = startedProgram(host, dir.path(), dir.file("Talvoren.ini"));
  startLines.swap(lines);
}

}  // namespace talvoren::test
